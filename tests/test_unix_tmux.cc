// The Linux programs in a real terminal: tmux, driven with send-keys and
// read back with capture-pane, glyphs and colours included. The painted
// fixture is compared cell by cell with the simulated PC's screen of the
// same program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "../platform/pc_text.h"
#include "check.h"
#include "harness.h"
#include "paint.h"
#include "scenarios.h"
#include "unix_run.h"

// The storage of a terminal's picture: each cell's glyph, its colours as a
// PC attribute, and which of them are the terminal's own.
struct TerminalCells {
    std::vector<uint8_t> cells;
    std::vector<std::string> glyphs;
    std::vector<uint8_t> own_colours;
};

// The picture of capture-pane -e output, text with SGR sequences, over `cells`.
static Screen parse_capture(const std::string& text, int columns, int rows, TerminalCells& cells) {
    cells.cells.assign(size_t(columns * rows) * 2, 0);
    cells.glyphs.assign(size_t(columns * rows), " ");
    cells.own_colours.assign(size_t(columns * rows), OWN_FOREGROUND | OWN_BACKGROUND);
    int foreground = -1, background = -1;  // -1: the terminal's own
    bool blink = false;
    int row = 0, column = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        if (c == '\n') {
            ++row;
            column = 0;
            ++i;
        } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find('m', i);
            std::vector<int> codes;
            for (size_t at = i + 2; at <= end; ++at) {
                codes.push_back(std::atoi(text.c_str() + at));
                at = text.find_first_of(";m", at);
            }
            for (size_t k = 0; k < codes.size(); ++k) {
                int code = codes[k];
                if (code == 0) foreground = background = -1, blink = false;
                else if (code == 5) blink = true;
                else if (code == 25) blink = false;
                else if (code == 39) foreground = -1;
                else if (code == 49) background = -1;
                else if (code >= 30 && code <= 37) foreground = ansi_colour(uint8_t(code - 30));
                else if (code >= 90 && code <= 97) foreground = ansi_colour(uint8_t(code - 90)) + 8;
                else if (code >= 40 && code <= 47) background = ansi_colour(uint8_t(code - 40));
                else if (code == 38 || code == 48) k += codes[k + 1] == 5 ? 2 : 4;  // colours we never send
            }
            i = end + 1;
        } else {
            size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (row < rows && column < columns) {
                size_t at = size_t(row * columns + column);
                cells.glyphs[at] = text.substr(i, length);
                cells.cells[at * 2 + 1] = uint8_t(blink << 7 | (background < 0 ? 0 : background) << 4 |
                                                  (foreground < 0 ? 0 : foreground));
                cells.own_colours[at] = uint8_t((foreground < 0 ? OWN_FOREGROUND : 0) | (background < 0 ? OWN_BACKGROUND : 0));
            }
            ++column;
            i += length;
        }
    }
    return Screen{rows, columns, cells.cells.data(), 0, 0, cells.glyphs.data(), cells.own_colours.data()};
}

static std::string glyph_of(uint8_t byte) {
    char glyph[4];
    return std::string(glyph, size_t(cp437_utf8(byte, glyph)));
}

// A tmux server of our own with one pane of `columns` x `rows`.
class Tmux {
  public:
    Tmux(int columns, int rows, const std::string& command) : socket_(scratch_dir() + "/tmux") {
        run({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
             command});
        columns_ = columns;
        rows_ = rows;
    }
    // A shell with a plain prompt, the environment emptied but for what tmux sets.
    static std::string shell() {
        return "exec env -i PATH=/usr/bin:/bin HOME=/tmp TERM=\"$TERM\" TMUX=\"$TMUX\" PS1='$ ' sh";
    }
    ~Tmux() { run({"kill-server"}); }

    std::string run(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {"tmux", "-S", socket_};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv_c;
        for (std::string& a : argv) argv_c.push_back(a.data());
        argv_c.push_back(nullptr);
        // Into a file, not a pipe: the server that new-session starts keeps what it inherits open.
        std::string out_path = socket_ + ".out";
        pid_t child = fork();
        if (child == 0) {
            int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int null = open("/dev/null", O_RDWR);
            dup2(out, 1);
            dup2(null, 0);
            dup2(null, 2);
            setenv("LC_ALL", "C.UTF-8", 1);  // the panes' text as UTF-8
            execvp("tmux", argv_c.data());
            _exit(127);
        }
        waitpid(child, nullptr, 0);
        std::string out = read_file(out_path);
        return out;
    }
    void type(const std::string& line) const {
        run({"send-keys", "-l", line});
        run({"send-keys", "Enter"});
    }
    void key(const std::string& name) const { run({"send-keys", name}); }
    std::string text() const { return run({"capture-pane", "-p"}); }
    // The pane as a picture, valid as long as this Tmux.
    Screen picture() const {
        pictures_.emplace_back();
        return parse_capture(run({"capture-pane", "-p", "-e", "-N"}), columns_, rows_, pictures_.back());
    }
    // Waits until the pane shows `text`; false if it never does.
    bool wait_for(const std::string& text) const {
        return within_ten_seconds([&] { return this->text().find(text) != std::string::npos; },
                                  "the pane never showed \"" + text + "\"");
    }
    // Waits for the "status=N" that a command line prints (the line as typed shows "status=$?"); N, or -1.
    int wait_for_status() const {
        int status = -1;
        within_ten_seconds(
            [&] {
                std::string shown = text();
                for (size_t at = 0; (at = shown.find("status=", at)) != std::string::npos; ++at)
                    if (std::isdigit(static_cast<unsigned char>(shown[at + 7])))
                        return status = std::atoi(shown.c_str() + at + 7), true;
                return false;
            },
            "no status came");
        return status;
    }
    std::string show(const char* format) const { return run({"display", "-p", format}); }
    // Waits until the pane's title is `title`: a title the command sets after a program has
    // ended comes after all the program wrote, and tmux takes what it is sent in order.
    bool wait_for_title(const std::string& title) const {
        return within_ten_seconds([&] { return show("#{pane_title}") == title + "\n"; },
                                  "the pane's title never became " + title);
    }

  private:
    // Asks `done` every 25 ms for ten seconds; when it never says yes, a failed
    // check says `never` and shows the pane.
    bool within_ten_seconds(const std::function<bool()>& done, const std::string& never) const {
        for (int tries = 0; tries < 400; ++tries) {
            if (done()) return true;
            usleep(25000);
        }
        check_failed(__FILE__, __LINE__, never + ":\n" + text());
        return false;
    }
    std::string socket_;
    int columns_, rows_;
    mutable std::deque<TerminalCells> pictures_;
};

// Row `row` of a picture alone, from 1.
static Screen row_of(const Screen& picture, int row) {
    int at = (row - 1) * picture.columns;
    return Screen{1, picture.columns, picture.cells + at * 2, 0, 0, picture.glyphs + at, picture.own_colours + at};
}

// The terminal's modes as the shell gets them back: line input, echo, signals.
static void check_modes_normal(const Tmux& tmux) {
    tmux.type("stty -a | tr -s ' ;' '\\n\\n' | grep -x -e isig -e -isig -e icanon -e -icanon -e echo -e -echo | "
              "tr '\\n' ' '; echo \"$((6*7))=modes\"");
    if (tmux.wait_for("42=modes")) CHECK(tmux.text().find("isig icanon echo 42=modes") != std::string::npos);
    // And plain colours: what the shell writes now has the terminal's own.
    tmux.type("echo \"plain $((6*7))\"");
    if (!tmux.wait_for("plain 42")) return;
    Screen picture = tmux.picture();
    std::vector<std::string> rows = screen_text(picture);
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == "plain 42") CHECK_SCREEN(row_of(picture, int(r) + 1), {"plain 42"}, {}, TERMINAL_COLOURS);
}

static std::string board_copy() {
    std::string dir = scratch_dir();
    // The board's user's files, as the folder is.
    for (const auto& entry : std::filesystem::directory_iterator("examples/board"))
        write_file(dir + "/" + entry.path().filename().string(), read_file(entry.path()), 0644);
    return dir;
}

// The blanks of a screen in black: erased, or left as the terminal had them
// where the program did not need to send them.
static const int BLANK_OR_OWN = BACKGROUND_ONLY | OR_TERMINAL_COLOURS | 0x00;

static const std::string COMPLETE = "COMPLETE!  The files have been processed.";
static const std::string HINT_TEXT = "Type: DATEFLIP for help on this program.";

TEST(the_completion_message_at_row_2_the_hint_and_the_target_replaced) {
    std::string dir = board_copy();
    Tmux tmux(80, 25, Tmux::shell());
    tmux.type("cd " + dir + " && " + program_path("dateflip") + " --date 2026-12-22 PRELOG.BBS; echo status=$?");
    CHECK_EQ(0, tmux.wait_for_status());
    Screen picture = tmux.picture();
    // Light blue on black, and the hint on standard output in the colours the screen left.
    CHECK_SCREEN(picture, {"", COMPLETE, "", HINT_TEXT, "status=0", "$"},
                 {{2, 1, int(COMPLETE.size()), 0x09}, {4, 1, int(HINT_TEXT.size()), 0x09}}, TERMINAL_COLOURS);
    CHECK_EQ(read_file(dir + "/GENERAL.DF"), read_file(dir + "/PRELOG.BBS"));
    check_modes_normal(tmux);
}

TEST(a_warning_alone_in_white) {
    std::string dir = make_board({OLD_TARGET});
    Tmux tmux(80, 25, Tmux::shell());
    // The prompt begins a fresh row, below the warning rather than behind it.
    tmux.type("cd " + dir + " && " + program_path("dateflip") + " PRELOG.BBS; echo status=$?");
    CHECK_EQ(1, tmux.wait_for_status());
    Screen picture = tmux.picture();
    const std::string warning = "WARNING! Could NOT find GENERAL.DF";
    CHECK_SCREEN(picture, {"", warning, "status=1", "$"}, {{2, 1, int(warning.size()), 0x0F}}, BLANK_OR_OWN);
    CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
}

TEST(both_help_pages_the_second_after_a_key) {
    Tmux tmux(80, 25, Tmux::shell());
    tmux.type(program_path("dateflip") + "; s=$?; echo; echo status=$s");
    if (!tmux.wait_for("PRESS ANY KEY")) return;
    Screen first = tmux.picture();
    CHECK_SCREEN(first, DATEFLIP_PAGE_1, dateflip_page_colours(DATEFLIP_PAGE_1), BLANK_OR_OWN);
    tmux.key("Down");  // a key without a character code
    CHECK_EQ(2, tmux.wait_for_status());
    std::vector<std::string> page = DATEFLIP_PAGE_2;
    page.insert(page.end(), {"", "status=2", "$"});
    Screen second = tmux.picture();
    CHECK_SCREEN(second, page, dateflip_page_colours(DATEFLIP_PAGE_2), BLANK_OR_OWN);
}

TEST(a_small_terminal_gets_the_help_as_lines_and_no_wait) {
    // 40 x 12 cannot show a page, nor PRESS ANY KEY: the pages come as
    // lines, as without a terminal, and no key is awaited.
    Tmux tmux(40, 12, Tmux::shell());
    tmux.type(program_path("dateflip") + "; echo status=$?");
    CHECK_EQ(2, tmux.wait_for_status());
    std::string text = tmux.text();
    CHECK(text.find("Internet: morwen@tarnwick.example.") != std::string::npos);  // wrapped at 40
    CHECK(text.find("status=2") != std::string::npos);
    check_modes_normal(tmux);
}

TEST(the_terminal_shows_each_glyph_and_colour_as_the_simulated_pc_holds_it) {
    // The same program on the simulated PC...
    power_on(Adapter::VGA);
    CHECK_EQ(0, run_program(scratch_dir(), {}).status);
    Screen pc = live_screen();
    // ... and on the terminal, over a pattern that it must leave where it did not write.
    std::string pattern(80, '~');
    Tmux tmux(80, 25,
              "printf '\\033[H\\033[2J'; i=0; while [ $i -lt 24 ]; do echo '" + pattern +
                  "'; i=$((i+1)); done; printf '\\033[H'; " + program_path("paint_terminal") +
                  "; printf '\\033]2;painted\\033\\\\'; exec sleep 600");
    if (!tmux.wait_for_title("painted")) return;
    Screen picture = tmux.picture();

    // Where the program painted, the simulated PC's glyphs and colours, a
    // blank's background only; elsewhere the pattern as the terminal had it.
    struct Area {
        int row, count;  // from column 1
    };
    std::vector<Area> painted;
    for (int r = 0; r < 256 / PAINT_GLYPHS_PER_ROW; ++r) painted.push_back({PAINT_GLYPH_ROW + r, PAINT_GLYPHS_PER_ROW});
    painted.push_back({PAINT_COLOUR_ROW, PAINT_COLOUR_CELLS});
    painted.push_back({PAINT_BLANK_ROW, PAINT_BLANK_CELLS});
    std::vector<std::string> expected(24, pattern);
    std::vector<AttributeRun> runs;
    for (const Area& area : painted)
        for (int column = 1; column <= area.count; ++column) {
            int at = (area.row - 1) * 80 + column - 1;
            uint8_t byte = pc.cells[at * 2], attribute = pc.cells[at * 2 + 1];
            if (column == 1) expected[size_t(area.row - 1)] = "";
            expected[size_t(area.row - 1)] += glyph_of(byte);
            bool blank = byte == ' ' || byte == 0;
            runs.push_back({area.row, column, column, blank ? BACKGROUND_ONLY | (attribute & 0x70) : attribute});
        }
    for (const Area& area : painted) expected[size_t(area.row - 1)] += pattern.substr(size_t(area.count));
    CHECK_SCREEN(picture, expected, runs, TERMINAL_COLOURS);
    // At the end the cursor begins the row below the one the program left it on, for the prompt.
    CHECK_EQ("0," + std::to_string(pc.cursor_row) + "\n", tmux.show("#{cursor_x},#{cursor_y}"));
    CHECK_EQ(PAINT_CURSOR_COLUMN, pc.cursor_column);
    CHECK_EQ(PAINT_CURSOR_ROW, pc.cursor_row);
}

TEST(sigint_during_the_pause_gives_the_prompt_back_normal_and_leaves_no_temporary) {
    std::string dir = make_board({GENERAL, OLD_TARGET});
    Tmux tmux(80, 25, Tmux::shell());
    tmux.type("cd " + dir + " && sh -c 'echo $$ > pid; exec " + program_path("dateflip") + " PRELOG.BBS'");
    if (!tmux.wait_for(COMPLETE)) return;
    CHECK_EQ(0, kill(std::atoi(read_file(dir + "/pid").c_str()), SIGINT));
    // The shell's prompt first: keys sent before the program has given the terminal back
    // reach it with echo still off, and the line typed would not show.
    if (!tmux.wait_for(COMPLETE + "\n$")) return;
    // An interactive shell drops the rest of a command line that SIGINT ended, so the status is asked after.
    tmux.type("echo status=$?");
    CHECK_EQ(130, tmux.wait_for_status());
    // The shell starts its prompt on the row below the cursor that the program left after its message.
    Screen picture = tmux.picture();
    CHECK_SCREEN(picture, {"", COMPLETE, "$ echo status=$?", "status=130", "$"}, {{2, 1, int(COMPLETE.size()), 0x09}},
                 TERMINAL_COLOURS);
    CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));
    CHECK_EQ(size_t(0), left_behind(dir));
    check_modes_normal(tmux);
}

TEST(rowsy_in_tmux_notes_the_request_ignored_and_fails) {
    Tmux tmux(80, 25, Tmux::shell());
    tmux.type("echo \"before $((6*7))\"");
    if (!tmux.wait_for("before 42")) return;
    tmux.type(program_path("rowsy") + "; echo status=$?");
    CHECK_EQ(1, tmux.wait_for_status());
    std::vector<std::string> rows = screen_text(tmux.picture());
    CHECK_EQ(std::string("before 42"), rows[1]);  // the screen as it was
    CHECK_EQ(std::string("rowsy: the terminal did not resize to 50 rows: tmux resizes no pane on request"), rows[3]);
    CHECK_EQ(std::string("status=1"), rows[4]);
    CHECK_EQ(std::string("25\n"), tmux.show("#{pane_height}"));
}
