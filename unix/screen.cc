// The screen on the terminal: the mirror of the simulated VGA (hosted/mirror.cc)
// says which cells the terminal must be sent, and each flush writes them
// as ANSI cursor moves, colours and the locale's glyphs, in one write.
// Cells the program never wrote stay as the terminal had them.
#include <string.h>
#include <unistd.h>

#include "../hosted/mirror.h"
#include "../pcsim/pcsim.h"
#include "../platform/pc_text.h"
#include "unix.h"

// The terminal's size, and its cursor as far as we know it (-1: not known).
static int terminal_rows = STANDARD_ROWS, terminal_columns = LARGEST_COLUMNS;
static int at_row = -1, at_column = -1;
static int current_attribute = -1;  // the colours last sent

static bool drawn;

bool screen_drawn() { return drawn; }

bool stream_on_display(int fd) {
    // Only the controlling terminal names its foreground group to us, and we
    // draw only as that group. (Not by the terminal's session: qemu-user
    // 7.2 answers TIOCGSID without writing the answer.)
    return drawn && isatty(fd) && tcgetpgrp(fd) == getpgrp();
}

// A terminal is one a person sees: the warning stands there alone, unless
// standard error goes elsewhere (a log), which keeps it too.
bool warning_logged_beside_screen() { return !stream_on_display(STDERR_FILENO); }

// A refresh of every cell of a 50 x 80 screen, each with its move and colours, fits.
static char refresh_buffer[1 << 17];
static Text out_text = {refresh_buffer, sizeof refresh_buffer, 0};

void screen_start() {
    prepare_glyphs();
    terminal_size(&terminal_rows, &terminal_columns);
    drawn = terminal_present() && display_takes_screens(terminal_rows, terminal_columns);
    // A console's mode is its font's: 8 lines is the tall mode, however
    // many rows a framebuffer then has, and a 16-line font the standard one.
    int tty = terminal_descriptor();
    int font_height = console_present(tty) ? console_font_height(tty) : 0;
    if (font_height) mirror_start(font_height <= 8 ? LARGEST_ROWS : STANDARD_ROWS);
    else mirror_start(terminal_rows);
    int rows = sim_rows(sim);
    int row = -1, column = 0;
    if (drawn && terminal_cursor(&row, &column)) {
        at_row = row;
        at_column = column;
    } else {
        row = (terminal_rows < rows ? terminal_rows : rows) - 1;  // no answer: the bottom row
        column = 0;
    }
    mirror_cursor_at(row, column);
}

// ---- The calls whose effect the terminal's size decides ----

static void refuse(int asked, int got) { switch_refused(asked, terminal_rows, got); }

// A terminal shows the tall mode or the standard one by the rows it has
// after the request (hosted/display.cc). A Linux console is switched by its
// font instead, and has what its driver then gives (a framebuffer's height
// in pixels over 8 rows, tall too).
void video_load_8x8_font() {
    if (sim_rows(sim) < LARGEST_ROWS) {
        int tty = terminal_descriptor();
        if (console_present(tty)) {
            if (!console_load_tall_font(tty)) return refuse(LARGEST_ROWS, terminal_rows);
        } else {
            int rows = terminal_present() ? terminal_request_rows(LARGEST_ROWS) : 0;
            if (!display_shows_tall(rows)) return refuse(LARGEST_ROWS, rows);
        }
        terminal_size(&terminal_rows, &terminal_columns);
    }
    sim_load_font(sim, 8);
}

void video_set_mode(uint8_t mode) {
    if (sim_rows(sim) >= LARGEST_ROWS) {
        int tty = terminal_descriptor();
        if (console_present(tty)) {
            if (!console_load_standard_font(tty)) return refuse(STANDARD_ROWS, terminal_rows);
            // All of it cleared, beyond the 80 x 25 drawn on a framebuffer's larger screen too;
            // the driver kept what rows of the old picture it could, so nothing shown is known.
            static const char CLEAR[] = "\x1b[0m\x1b[H\x1b[2J";
            terminal_write(CLEAR, sizeof CLEAR - 1);
            at_row = at_column = 0;
            current_attribute = -1;
            mirror_forget_shown();
        } else {
            int rows = terminal_present() ? terminal_request_rows(STANDARD_ROWS) : 0;
            if (display_shows_tall(rows)) return refuse(STANDARD_ROWS, rows);
        }
        terminal_size(&terminal_rows, &terminal_columns);
    }
    // A mode set clears the screen and puts the cursor home, on the terminal too.
    sim_set_mode(sim, mode);
}

// ---- The flush ----

static void append_number(Text& out, int n) {
    char digits[12];
    int count = 0;
    do digits[sizeof digits - ++count] = static_cast<char>('0' + n % 10);
    while (n /= 10);
    out.append(digits + sizeof digits - count, size_t(count));
}

static void append_glyph(Text& out, uint8_t byte) {
    char glyph[8];
    out.append(glyph, size_t(locale_glyph(byte, glyph)));
}

static void move_to(Text& out, int row, int column) {
    if (row == at_row && column == at_column) return;
    if (row == at_row && column > at_column && at_column >= 0) {
        out.append("\x1b[");
        append_number(out, column - at_column);
        out.append('C');
    } else {
        out.append("\x1b[");
        append_number(out, row + 1);
        out.append(';');
        append_number(out, column + 1);
        out.append('H');
    }
    at_row = row;
    at_column = column;
}

// PC colours 0-7 as ANSI 30-37 and 40-47, 8-15 as the bright 90-97; the blink bit as blink.
static void set_colours(Text& out, uint8_t attribute) {
    if (attribute == current_attribute) return;
    uint8_t foreground = attribute & 0x0F, background = attribute >> 4 & 7;
    out.append("\x1b[0;");
    if (attribute & 0x80) out.append("5;");
    append_number(out, (foreground < 8 ? 30 : 90) + ansi_colour(foreground & 7));
    out.append(';');
    append_number(out, 40 + ansi_colour(background));
    out.append('m');
    current_attribute = attribute;
    terminal_colours_changed();
}

static const int ERASE_AT_LEAST = 5;  // blanks that are cheaper erased than written
static const int GAP_REWRITTEN = 3;   // unchanged cells cheaper written again than moved over

// A short gap of cells already shown in the current colours, between the
// terminal's cursor and `column`, is written again: shorter than moving
// over it, and the text stays whole.
static void rewrite_gap(Text& out, int row, int column) {
    if (at_row != row || at_column < 0 || at_column >= column || column - at_column > GAP_REWRITTEN) return;
    for (int k = at_column; k < column; ++k)
        if (!mirror_shown(row, k) || mirror_cell(row, k) >> 8 != current_attribute) return;
    for (int k = at_column; k < column; ++k) append_glyph(out, static_cast<uint8_t>(mirror_cell(row, k)));
    at_column = column;
}

// One run of changed cells: a run of blanks in one colour is erased, which
// paints the background too; other cells are written.
static void send_run(Text& out, const MirrorRun& run) {
    int r = run.row, end = run.column + run.count;
    for (int c = run.column; c < end;) {
        uint16_t cell = mirror_cell(r, c);
        rewrite_gap(out, r, c);
        move_to(out, r, c);
        set_colours(out, static_cast<uint8_t>(cell >> 8));
        int blanks = 1;
        while (blank_cell(cell) && c + blanks < end && mirror_cell(r, c + blanks) >> 8 == cell >> 8 &&
               blank_cell(mirror_cell(r, c + blanks)))
            ++blanks;
        if (blanks >= ERASE_AT_LEAST) {
            out.append("\x1b[");
            append_number(out, blanks);
            out.append('X');
            for (int k = 0; k < blanks; ++k) mirror_sent(r, c + k);
            c += blanks;
            continue;
        }
        append_glyph(out, static_cast<uint8_t>(cell));
        mirror_sent(r, c);
        ++c;
        // In the last column the terminal holds its cursor there, waiting to wrap.
        at_column = c < terminal_columns ? c : -1;
    }
}

void screen_flush() {
    if (!drawn) return;
    Text& out = out_text;
    out.length = 0;
    bool drew = false;
    mirror_flush_start(terminal_rows, terminal_columns);
    for (MirrorRun run; mirror_next_run(&run); drew = true) send_run(out, run);
    int row, column;
    if (mirror_cursor_moved(drew, &row, &column))
        move_to(out, clamp(row, 0, terminal_rows - 1), clamp(column, 0, terminal_columns - 1));
    for (int bells = mirror_new_bells(); bells > 0; --bells) out.append('\a');
    if (out.length) terminal_write(out.data, out.length);
}

void screen_finish() {
    screen_flush();
    // At the last column the terminal waits to wrap (at_column -1): a new row too.
    if (drawn && at_row >= 0 && at_column != 0) {
        if (terminal_maps_newline()) terminal_write("\n", 1);
        else terminal_write("\r\n", 2);
    }
}

void screen_text_writing() { screen_flush(); }

void screen_text_written(const char* text, size_t length) {
    // The terminal moves its cursor as text goes out: follow it, so that
    // the next flush does not put it back.
    uint8_t screen_row, screen_column;
    video_read_cursor(&screen_row, &screen_column);
    int row = at_row >= 0 ? at_row : screen_row, column = at_column >= 0 ? at_column : screen_column;
    bool newline_returns = terminal_maps_newline();
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        if (b == '\n') {
            ++row;
            if (newline_returns) column = 0;
        } else if (b == '\r') {
            column = 0;
        } else if (b == '\b') {
            if (column > 0) --column;
        } else if (b == '\t') {
            column = (column / 8 + 1) * 8;
        } else if (b >= 0x20 && (b & 0xC0) != 0x80) {
            if (column >= terminal_columns) {
                column = 0;
                ++row;
            }
            ++column;
        }
        if (row >= terminal_rows) row = terminal_rows - 1;  // the terminal scrolled
    }
    at_row = row;
    at_column = column < terminal_columns ? column : -1;
    mirror_cursor_at(row, column);
    // The text covered cells, and may have scrolled the rest.
    mirror_forget_shown();
}
