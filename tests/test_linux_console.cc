// ROWSY on a real Linux text console: this program is init in a small
// initramfs that qemu boots (scripts/console-test), on vgacon's VGA text
// mode. It runs /bin/rowsy on tty1 and reads the screen back from
// /dev/vcsa1 (every cell and attribute), the size with TIOCGWINSZ and the
// font with KDFONTOP; the count goes to the serial port.
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/reboot.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"

const char* closing_word() { return "console"; }

static int tty = -1;

static void power_off() {
    fflush(stdout);
    sync();
    reboot(LINUX_REBOOT_CMD_POWER_OFF);
}

static int dummy_console_case();

// Before the cases: the devices, the report on the serial port, and tty1
// as the controlling terminal, as a getty would leave it. A boot without a
// VGA (console_test=dummy) has the dummy console of a machine without a
// screen, and only its one case.
int run_program_if_asked(int, char**) {
    mount("devtmpfs", "/dev", "devtmpfs", 0, nullptr);
    mount("proc", "/proc", "proc", 0, nullptr);
    int serial = open("/dev/ttyS0", O_WRONLY | O_NOCTTY);
    dup2(serial, 1);
    dup2(serial, 2);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    atexit(power_off);
    setsid();
    tty = open("/dev/tty1", O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) printf("no tty1 to run on\n");
    setenv("TERM", "linux", 1);
    setenv("PATH", "/bin", 1);
    std::string command_line;
    if (FILE* f = fopen("/proc/cmdline", "r")) {
        char line[512];
        if (fgets(line, sizeof line, f)) command_line = line;
        fclose(f);
    }
    if (command_line.find("console_test=unconfigured") != std::string::npos)
        unlink("/etc/console-setup/cached_Test-Fixed16.psf.gz");
    return command_line.find("console_test=dummy") != std::string::npos ? dummy_console_case() : -1;
}

struct Screen {
    int rows = 0, columns = 0, cursor_row = -1, cursor_column = -1;
    std::vector<uint8_t> cells;  // character, attribute
    uint8_t character(int r, int c) const { return cells[size_t(r * columns + c) * 2]; }
    uint8_t attribute(int r, int c) const { return cells[size_t(r * columns + c) * 2 + 1]; }
    std::string row_text(int r) const {
        std::string s;
        for (int c = 0; c < columns; ++c) s += char(character(r, c));
        return s;
    }
};

static Screen read_screen() {
    Screen s;
    int fd = open("/dev/vcsa1", O_RDONLY);
    uint8_t head[4] = {};
    if (fd < 0 || read(fd, head, 4) != 4) return s;
    s.rows = head[0];
    s.columns = head[1];
    s.cursor_column = head[2];
    s.cursor_row = head[3];
    s.cells.resize(size_t(s.rows * s.columns) * 2);
    if (read(fd, s.cells.data(), s.cells.size()) != ssize_t(s.cells.size())) s.cells.clear();
    close(fd);
    return s;
}

static int size_rows() {
    struct winsize w = {};
    ioctl(tty, TIOCGWINSZ, &w);
    return w.ws_row;
}

struct Font {
    int height = 0, width = 0, count = 0;
    std::vector<uint8_t> data;  // 32 rows a glyph
};

static Font read_font() {
    static uint8_t buffer[512 * 32 * 4];
    struct console_font_op op = {};
    op.op = KD_FONT_OP_GET;
    op.width = 32;
    op.height = 32;
    op.charcount = 512;
    op.data = buffer;
    Font f;
    if (ioctl(tty, KDFONTOP, &op) != 0) return f;
    f.height = int(op.height);
    f.width = int(op.width);
    f.count = int(op.charcount);
    f.data.assign(buffer, buffer + f.count * 32 * ((f.width + 7) / 8));
    return f;
}

// The font console-setup saved, unpacked beside it: its glyphs as the
// kernel gives them back, each in 32 rows.
static std::vector<uint8_t> configured_font() {
    std::vector<uint8_t> glyphs(256 * 32, 0);
    FILE* f = fopen("/fonts/Test-Fixed16.psf", "rb");
    if (!f) return {};
    uint8_t header[4];
    bool whole = fread(header, 1, 4, f) == 4;
    for (int g = 0; whole && g < 256; ++g) whole = fread(&glyphs[g * 32], 1, 16, f) == 16;
    fclose(f);
    if (!whole) return {};
    return glyphs;
}

struct Run {
    int status = -1;
    std::string errors;
};

// A program of /bin with these arguments, on tty1 in our foreground, its
// standard error kept; LANG set when given, in DIR when given.
static Run run_program(const char* name, std::vector<const char*> arguments, const char* lang = nullptr,
                       const char* dir = nullptr) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    std::string path = std::string("/bin/") + name;
    pid_t child = fork();
    if (child == 0) {
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(pipe_ends[1], 2);
        close(pipe_ends[0]);
        if (lang) setenv("LANG", lang, 1);
        if (dir && chdir(dir) != 0) _exit(126);
        arguments.insert(arguments.begin(), name);
        arguments.push_back(nullptr);
        execv(path.c_str(), const_cast<char**>(arguments.data()));
        _exit(127);
    }
    close(pipe_ends[1]);
    Run run;
    char buffer[512];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) run.errors.append(buffer, size_t(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

static Run run_rowsy(std::vector<const char*> arguments) { return run_program("rowsy", arguments); }

static std::string file_bytes(const char* name) {
    std::string bytes;
    int fd = open(name, O_RDONLY);
    char buffer[4096];
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(got));
    if (fd >= 0) close(fd);
    return bytes;
}

static void say(const char* text) { write(tty, text, strlen(text)); }

// The console as it booted: vgacon's 25 x 80, or a framebuffer's pixels over
// the 16-line font (1024 x 768: 48 x 128); the tall font gives twice the rows.
static Font boot_font;
static int boot_rows, boot_columns;

TEST(a_25_row_console_becomes_50_rows_with_its_text_kept) {
    boot_font = read_font();
    CHECK_EQ(16, boot_font.height);
    struct winsize w = {};
    ioctl(tty, TIOCGWINSZ, &w);
    boot_rows = w.ws_row;
    boot_columns = w.ws_col;
    int tall_rows = boot_rows * 2;
    // A waiting-for-caller screen: colours, the last row written, the cursor at a row's start.
    say("\x1b[H\x1b[2J\x1b[1;33;44m WAITING FOR CALLER \x1b[0m\r\n\x1b[31mline two\x1b[0m\r\n");
    std::string last_row = "\x1b[" + std::to_string(boot_rows) + ";1H\x1b[7mthe last row\x1b[0m\x1b[12;1H";
    say(last_row.c_str());
    Screen before = read_screen();
    CHECK_EQ(boot_rows, before.rows);
    CHECK(boot_rows >= 25);
    CHECK(boot_columns >= 80);
    CHECK_EQ(0x1E, +before.attribute(0, 1));  // bright yellow on blue, as written
    Run run = run_rowsy({});
    CHECK_EQ(0, run.status);
    CHECK_EQ(std::string(), run.errors);
    CHECK_EQ(tall_rows, size_rows());
    Screen after = read_screen();
    CHECK_EQ(tall_rows, after.rows);
    CHECK_EQ(boot_columns, after.columns);
    if (after.rows != tall_rows || after.columns != before.columns) return;
    bool kept = true, blank = true;
    for (int r = 0; r < boot_rows; ++r)
        for (int c = 0; c < boot_columns; ++c)
            kept = kept && after.character(r, c) == before.character(r, c) && after.attribute(r, c) == before.attribute(r, c);
    for (int r = boot_rows; r < tall_rows; ++r)
        for (int c = 0; c < boot_columns; ++c) blank = blank && after.character(r, c) == ' ';
    CHECK(kept);
    CHECK(blank);
    CHECK_EQ(before.row_text(boot_rows - 1), after.row_text(boot_rows - 1));
    CHECK_EQ(before.cursor_row, after.cursor_row);
    CHECK_EQ(before.cursor_column, after.cursor_column);
    Font tall = read_font();
    CHECK_EQ(8, tall.height);
    CHECK_EQ(boot_font.count, tall.count);
}

TEST(a_50_row_console_goes_back_to_25_rows_cleared_with_a_16_line_font) {
    say("\x1b[40;5Hsomething on row 40");
    Run run = run_rowsy({});
    CHECK_EQ(0, run.status);
    CHECK_EQ(std::string(), run.errors);
    CHECK_EQ(boot_rows, size_rows());
    Screen after = read_screen();
    CHECK_EQ(boot_rows, after.rows);
    // Every cell, beyond the 80 x 25 the program draws on a framebuffer's larger screen too.
    bool cleared = true;
    for (size_t i = 0; i < after.cells.size(); i += 2) cleared = cleared && after.cells[i] == ' ' && after.cells[i + 1] == 0x07;
    CHECK(cleared);
    CHECK_EQ(0, after.cursor_row);
    CHECK_EQ(0, after.cursor_column);
    Font font = read_font();
    CHECK_EQ(16, font.height);
    CHECK_EQ(boot_font.count, font.count);
    // fbcon gives the kernel's default font back, the one it booted with;
    // vgacon has none to give, and its boot font was the adapter's ROM font:
    // there, the font console-setup saved (scripts/console-test puts one in).
    if (access("/dev/fb0", F_OK) == 0) CHECK(font.data == boot_font.data);
    else if (access("/etc/console-setup/cached_Test-Fixed16.psf.gz", F_OK) == 0) CHECK(font.data == configured_font());
    // Every glyph in its place: the letters stay apart.
    if (font.height == 16 && font.count >= 256) {
        auto glyph = [&](int g) { return std::string(font.data.begin() + g * 32, font.data.begin() + g * 32 + 16); };
        CHECK(glyph('A') != glyph('B'));
        CHECK(glyph('A') != std::string(16, '\0'));
        CHECK(glyph(' ') == std::string(16, '\0'));
    }
}

TEST(an_argument_shows_the_help_page_and_switches_nothing) {
    Run run = run_rowsy({"x"});
    CHECK_EQ(2, run.status);
    CHECK_EQ(boot_rows, size_rows());
    CHECK_EQ(16, read_font().height);
    Screen s = read_screen();
    bool usage = false;
    for (int r = 0; r < s.rows; ++r) usage = usage || s.row_text(r).find("Usage: ROWSY") != std::string::npos;
    CHECK(usage);
}

TEST(a_console_that_refuses_the_font_is_left_as_it_was) {
    say("\x1b[H\x1b[2Jkept as it is\r\n");
    Screen before = read_screen();
    // In graphics mode (an X server's console) the console takes no font.
    ioctl(tty, KDSETMODE, KD_GRAPHICS);
    Run run = run_rowsy({});
    ioctl(tty, KDSETMODE, KD_TEXT);
    CHECK_EQ(1, run.status);
    // With no font to read, the rows decide, as on any terminal: 64 of them are tall.
    std::string asked = boot_rows >= 50 ? "25" : "50";
    CHECK_EQ("rowsy: the terminal did not resize to " + asked + " rows: the console refused the font: Invalid argument\n",
             run.errors);
    CHECK_EQ(boot_rows, size_rows());
    CHECK_EQ(16, read_font().height);
    Screen after = read_screen();
    CHECK(before.cells == after.cells);
}

TEST(dateflip_draws_its_completion_screen_in_its_colours) {
    Run run = run_program("dateflip", {"PRELOG.BBS"}, "C.UTF-8", "/board");
    CHECK_EQ(0, run.status);
    CHECK_EQ(std::string(), run.errors);
    CHECK(file_bytes("/board/PRELOG.BBS") == file_bytes("/board/GENERAL.DF"));
    Screen s = read_screen();
    if (s.rows < 3) { CHECK(false); return; }
    static const char COMPLETE[] = "COMPLETE!  The files have been processed.";
    CHECK_EQ(std::string(COMPLETE), s.row_text(1).substr(0, sizeof COMPLETE - 1));
    bool bright_blue = true;
    for (size_t c = 0; c < sizeof COMPLETE - 1; ++c) bright_blue = bright_blue && s.attribute(1, int(c)) == 0x09;
    CHECK(bright_blue);
    bool hint = false;
    for (int r = 2; r < s.rows; ++r) hint = hint || s.row_text(r).find("Type: DATEFLIP for help on this program.") == 0;
    CHECK(hint);
}

// The painter's cells (tests/paint.cc): every PC character, byte b in attribute b.
static void check_painted_glyphs(const char* lang, bool utf8) {
    say("\x1b[0m\x1b[H\x1b[2J");
    Run run = run_program("paint", {}, lang);
    CHECK_EQ(0, run.status);
    CHECK_EQ(std::string(), run.errors);
    Screen s = read_screen();
    if (s.rows < 10) { CHECK(false); return; }
    std::string wrong;
    for (int b = 0; b < 256; ++b) {
        int row = 1 + b / 32, column = b % 32;
        uint8_t shown = s.character(row, column), attribute = s.attribute(row, column);
        // The console's font is the PC's: under UTF-8 each glyph lands on its own
        // code (NUL's blank is a blank); without it, ASCII is itself and the
        // rest, the control codes' glyphs too, an ASCII stand-in.
        bool ascii = b >= 0x20 && b < 0x7F;
        bool right = b == 0 ? shown == ' ' : utf8 || ascii ? shown == b : shown >= 0x20 && shown < 0x7F;
        if (!right || attribute != b) wrong += " " + std::to_string(b) + "->" + std::to_string(shown) + "/" + std::to_string(attribute);
    }
    CHECK_EQ(std::string(), wrong);
    if (!utf8) {
        CHECK_EQ('-', char(s.character(1 + 0xCD / 32, 0xCD % 32)));
        CHECK_EQ('|', char(s.character(1 + 0xBA / 32, 0xBA % 32)));
        CHECK_EQ('+', char(s.character(1 + 0xC9 / 32, 0xC9 % 32)));
        CHECK_EQ('#', char(s.character(1 + 0xB0 / 32, 0xB0 % 32)));
    }
}

TEST(every_pc_character_shows_as_its_own_glyph_under_utf8) { check_painted_glyphs("C.UTF-8", true); }

TEST(without_utf8_the_lines_and_shades_are_ascii_stand_ins) { check_painted_glyphs("C", false); }

// A dummy console (a server's, this build machine's) has no font to give or
// take: reading it fails (EINVAL on this kernel), and the run says so, status 1.
static int dummy_console_case() {
    say("\x1b[H\x1b[2Jkept as it is\r\n");
    Screen before = read_screen();
    int rows = size_rows();
    Run run = run_rowsy({});
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string("rowsy: the terminal did not resize to 50 rows: the console refused the font: "
                         "Invalid argument\n"),
             run.errors);
    CHECK_EQ(rows, size_rows());
    Screen after = read_screen();
    CHECK(!before.cells.empty());
    CHECK(before.cells == after.cells);
    bool passed = failed_checks() == 0;
    printf("%s: %d passed, %d failed\n", closing_word(), passed ? 1 : 0, passed ? 0 : 1);
    return passed ? 0 : 1;
}
