// The screen: a simulated VGA holds what the program wrote, and each flush
// sends the terminal the cells written since the last one that it does not
// already show. Cells the program never wrote stay as the terminal had them.
#include <iconv.h>
#include <langinfo.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "../pcsim/pcsim.h"
#include "../platform/pc_text.h"
#include "unix.h"

static const int TALL_ROWS = 50;  // the VGA's 8 x 8 font: 400 scan lines

static bool known[SIM_TEXT_CELLS];  // what the terminal shows there is shown[]
static uint16_t shown[SIM_TEXT_CELLS];

// The terminal's size, and its cursor as far as we know it (-1: not known).
static int terminal_rows = 25, terminal_columns = 80;
static int at_row = -1, at_column = -1;
static int current_attribute = -1;  // the colours last sent
// The model's cursor as the terminal last had it, and the bells rung so far.
static int flushed_row, flushed_column, flushed_bells;

static RefusedSwitch refused;

// Smaller than this, the screens would be cut: the run goes on as without a terminal.
static const int LEAST_ROWS = 24, LEAST_COLUMNS = 80;
static bool drawn;

bool screen_drawn() { return drawn; }

// ---- Glyphs in the locale's character set ----

static char glyphs[256][8];
static uint8_t glyph_lengths[256];

static uint32_t code_point(const char* utf8, int length) {
    uint32_t c = uint8_t(utf8[0]) & (0x7F >> length);
    for (int i = 1; i < length; ++i) c = c << 6 | (uint8_t(utf8[i]) & 0x3F);
    return length == 1 ? uint8_t(utf8[0]) : c;
}

// Lines as + - |, blocks and shades as #, arrows as < > ^ v, anything else as ?.
static char stand_in(uint32_t c) {
    if (c == 0x2190) return '<';
    if (c == 0x2192) return '>';
    if (c == 0x2191 || c == 0x25B2) return '^';
    if (c == 0x2193 || c == 0x25BC) return 'v';
    if (c == 0x2500 || c == 0x2501 || c == 0x2550) return '-';
    if (c == 0x2502 || c == 0x2503 || c == 0x2551) return '|';
    if (c >= 0x2500 && c <= 0x257F) return '+';
    if ((c >= 0x2580 && c <= 0x259F) || c == 0x25A0) return '#';
    return '?';
}

// Our own glyphs' UTF-8 converted, not the locale's idea of code page 437,
// whose 01h, 1Ah and 1Bh would come out as control codes.
static void prepare_glyphs() {
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = strcmp(codeset, "UTF-8") == 0;
    char to[64];
    snprintf(to, sizeof to, "%s//TRANSLIT", codeset);
    iconv_t convert = utf8 ? iconv_t(-1) : iconv_open(to, "UTF-8");
    for (int b = 0; b < 256; ++b) {
        char u[4];
        int length = cp437_utf8(uint8_t(b), u);
        char* out = glyphs[b];
        if (utf8 || length == 1) {
            memcpy(out, u, size_t(length));
            glyph_lengths[b] = uint8_t(length);
            continue;
        }
        size_t in_left = size_t(length), out_left = sizeof glyphs[b];
        char* in = u;
        char* at = out;
        bool ok = convert != iconv_t(-1) && iconv(convert, &in, &in_left, &at, &out_left) != size_t(-1) &&
                  in_left == 0 && iconv(convert, nullptr, nullptr, &at, &out_left) != size_t(-1) && at > out;
        for (char* p = out; ok && p < at; ++p) ok = uint8_t(*p) >= 0x20 && *p != 0x7F;  // no control codes
        ok = ok && !(at - out == 1 && *out == '?');  // TRANSLIT's "no such glyph"
        // One character of one column, as the cell is: TRANSLIT may give "<-".
        wchar_t wide;
        mbstate_t state{};
        ok = ok && mbrtowc(&wide, out, size_t(at - out), &state) == size_t(at - out) && wcwidth(wide) == 1;
        if (convert != iconv_t(-1)) iconv(convert, nullptr, nullptr, nullptr, nullptr);
        if (!ok) {
            *out = stand_in(code_point(u, length));
            at = out + 1;
        }
        glyph_lengths[b] = uint8_t(at - out);
    }
    if (convert != iconv_t(-1)) iconv_close(convert);
}

int locale_glyph(uint8_t byte, char* out) {
    memcpy(out, glyphs[byte], glyph_lengths[byte]);
    return glyph_lengths[byte];
}

// Text built up in a fixed buffer: what does not fit is dropped.
struct Text {
    char* data;
    size_t size, length;
    void append(const char* text, size_t count) {
        if (count > size - length) count = size - length;
        memcpy(data + length, text, count);
        length += count;
    }
    void append(const char* text) { append(text, strlen(text)); }
    void append(char c) { append(&c, 1); }
};

// A refresh of every cell of a 50 x 80 screen, each with its move and colours, fits.
static char refresh_buffer[1 << 17];
static Text out_text = {refresh_buffer, sizeof refresh_buffer, 0};
// The screens of a run without a terminal: a few, of 50 rows at most.
static char transcript_buffer[1 << 16];
static Text transcript = {transcript_buffer, sizeof transcript_buffer, 0};

static int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void screen_start() {
    prepare_glyphs();
    terminal_size(&terminal_rows, &terminal_columns);
    drawn = terminal_present() && terminal_rows >= LEAST_ROWS && terminal_columns >= LEAST_COLUMNS;
    sim_power_on_rows(sim, terminal_rows);
    int rows = sim_rows(sim);
    int row = -1, column = 0;
    if (drawn && terminal_cursor(&row, &column)) {
        at_row = row;
        at_column = column;
    } else {
        row = (terminal_rows < rows ? terminal_rows : rows) - 1;  // no answer: the bottom row
        column = 0;
    }
    sim_place_cursor(sim, row, column);
    flushed_row = sim->cursor_row;
    flushed_column = sim->cursor_column;
}

// ---- The calls whose effect the terminal shows ----

void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell) { sim_write_text_cell(sim, segment, index, cell); }

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    sim_scroll_up(sim, lines, attribute, bottom, right);
}

void video_beep() { sim_ring_bell(sim); }

static void refuse(int asked, int got) { refused = RefusedSwitch{asked, terminal_rows, got}; }

// A terminal shows the tall mode when it has 50 rows or more, the standard
// one with anything less: what it has after the request decides.
void video_load_8x8_font() {
    if (sim_rows(sim) < TALL_ROWS) {
        int rows = terminal_present() ? terminal_request_rows(TALL_ROWS) : 0;
        if (rows < TALL_ROWS) return refuse(TALL_ROWS, rows);
        terminal_size(&terminal_rows, &terminal_columns);
    }
    sim_load_font(sim, 8);
}

void video_set_mode(uint8_t mode) {
    if (sim_rows(sim) >= TALL_ROWS) {
        int rows = terminal_present() ? terminal_request_rows(25) : 0;
        if (rows >= TALL_ROWS) return refuse(25, rows);
        terminal_size(&terminal_rows, &terminal_columns);
    }
    // A mode set clears the screen and puts the cursor home, on the terminal too.
    sim_set_mode(sim, mode);
}

RefusedSwitch screen_refused_switch() { return refused; }

// ---- The flush ----

static void append_number(Text& out, int n) {
    char digits[12];
    int count = 0;
    do digits[sizeof digits - ++count] = static_cast<char>('0' + n % 10);
    while (n /= 10);
    out.append(digits + sizeof digits - count, size_t(count));
}

static void append_glyph(Text& out, uint8_t byte) { out.append(glyphs[byte], glyph_lengths[byte]); }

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

static bool blank(uint16_t cell) { return (cell & 0xFF) == ' ' || (cell & 0xFF) == 0; }

static const int ERASE_AT_LEAST = 5;  // blanks that are cheaper erased than written
static const int GAP_REWRITTEN = 3;   // unchanged cells cheaper written again than moved over

// Whether cell `i`, holding `cell`, must be sent: written, and not shown already.
static bool needed(int i, uint16_t cell) {
    return sim_changed(sim, uint16_t(i)) && !(known[i] && shown[i] == cell);
}

static void sent(int i, uint16_t cell) {
    sim_clear_change(sim, uint16_t(i));
    known[i] = true;
    shown[i] = cell;
}

void screen_flush() {
    if (!drawn) return;
    Text& out = out_text;
    out.length = 0;
    int columns = sim->columns;
    int rows = sim_rows(sim) < terminal_rows ? sim_rows(sim) : terminal_rows;
    int shown_columns = columns < terminal_columns ? columns : terminal_columns;
    auto cell_at = [](int r, int c) { return sim_cell(sim, static_cast<uint8_t>(r), static_cast<uint8_t>(c)); };
    bool drew = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < shown_columns;) {
            int i = r * columns + c;
            uint16_t cell = cell_at(r, c);
            if (!needed(i, cell)) {
                sim_clear_change(sim, uint16_t(i));
                ++c;
                continue;
            }
            drew = true;
            // A short gap of cells already shown in the current colours is
            // written again: shorter than moving over it, and the text stays whole.
            bool gap_shown = at_row == r && at_column >= 0 && at_column < c && c - at_column <= GAP_REWRITTEN;
            for (int k = at_column; gap_shown && k < c; ++k)
                gap_shown = known[r * columns + k] && shown[r * columns + k] == cell_at(r, k) &&
                            cell_at(r, k) >> 8 == current_attribute;
            for (int k = at_column; gap_shown && k < c; ++k) append_glyph(out, static_cast<uint8_t>(cell_at(r, k)));
            if (gap_shown) at_column = c;
            move_to(out, r, c);
            set_colours(out, static_cast<uint8_t>(cell >> 8));
            // A run of blanks in one colour is erased, which paints the background too.
            int run = 1;
            while (blank(cell) && c + run < shown_columns && cell_at(r, c + run) >> 8 == cell >> 8 &&
                   blank(cell_at(r, c + run)) && needed(i + run, cell_at(r, c + run)))
                ++run;
            if (run >= ERASE_AT_LEAST) {
                out.append("\x1b[");
                append_number(out, run);
                out.append('X');
                for (int k = 0; k < run; ++k) sent(i + k, cell_at(r, c + k));
                c += run;
                continue;
            }
            append_glyph(out, static_cast<uint8_t>(cell));
            sent(i, cell);
            ++c;
            // In the last column the terminal holds its cursor there, waiting to wrap.
            at_column = c < terminal_columns ? c : -1;
        }
    int row = sim->cursor_row, column = sim->cursor_column;
    if (drew || row != flushed_row || column != flushed_column) {
        move_to(out, clamp(row, 0, terminal_rows - 1), clamp(column, 0, terminal_columns - 1));
        flushed_row = row;
        flushed_column = column;
    }
    for (; flushed_bells < sim->bells; ++flushed_bells) out.append('\a');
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

void screen_text_written(const char* text, size_t length) {
    // The terminal moves its cursor as text goes out: follow it, so that
    // the next flush does not put it back.
    int row = at_row >= 0 ? at_row : sim->cursor_row, column = at_column >= 0 ? at_column : sim->cursor_column;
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
    sim_place_cursor(sim, row, column);
    flushed_row = sim->cursor_row;
    flushed_column = sim->cursor_column;
    // The text covered cells, and may have scrolled the rest.
    memset(known, 0, sizeof known);
}

// ---- Without a terminal ----

void screen_record() {
    size_t end = transcript.length;  // past the last row with text
    for (int r = 0; r < sim_rows(sim); ++r) {
        size_t row_start = transcript.length, row_end = row_start;
        for (int c = 0; c < sim->columns; ++c) {
            uint16_t cell = sim_cell(sim, static_cast<uint8_t>(r), static_cast<uint8_t>(c));
            append_glyph(transcript, static_cast<uint8_t>(cell));
            if (!blank(cell)) row_end = transcript.length;
        }
        transcript.length = row_end;  // the row's blank end cut
        transcript.append('\n');
        if (row_end > row_start) end = transcript.length;
    }
    transcript.length = end;  // and the blank rows after the last text
}

const char* screen_transcript(size_t* length) {
    *length = transcript.length;
    return transcript.data;
}
