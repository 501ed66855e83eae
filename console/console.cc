#include "console.h"
#include "packed_text.h"

#include "../platform/platform.h"

// The console's own state: nothing outside this file reads or writes it.
static struct {
    uint8_t current_attribute;
    uint8_t columns;
    uint8_t rows;
    uint16_t segment;  // display memory of the current mode
} console;
// Apart from the rest, so that a program that never reads them (DATEFLIP:
// no query, no switch) is built without the stores to them.
static uint8_t console_mode;  // MODE_COLOR_80, MODE_TALL_80 or a BIOS mode
static uint8_t startup_attribute;

static const uint8_t BLINK = 0x80;

// The text modes whose rows an EGA or VGA keeps in the row byte: colour, 40
// and 80 columns, and monochrome, which takes the 8 x 8 set as they do.
static bool row_byte_text(uint8_t bios_mode) { return bios_mode <= MODE_COLOR_80 || bios_mode == MODE_MONO_80; }

// The mode reading of the start-up: such a text mode on an EGA or VGA whose
// row byte is not 24 is tall, and BIOS mode 3 then is the tall mode. A CGA or
// MDA keeps no row byte; only the EGA check keeps us off it.
static bool startup_tall(uint8_t bios_mode) {
    return row_byte_text(bios_mode) && video_ega_info() != NO_EGA && bios_data_read(BDA_ROWS_MINUS_ONE) != row_byte_of_rows(STANDARD_ROWS);
}

static uint8_t mode_of(uint8_t bios_mode, bool tall) {
    return bios_mode == MODE_COLOR_80 && tall ? MODE_TALL_80 : bios_mode;
}

// Mode, rows and display memory from a BIOS mode whose columns the console
// has read. The window always spans the whole screen, so it follows from these.
static void take_screen_state(uint8_t bios_mode, bool tall) {
    console_mode = mode_of(bios_mode, tall);
    console.rows = tall ? rows_of_row_byte(bios_data_read(BDA_ROWS_MINUS_ONE)) : STANDARD_ROWS;
    console.segment = text_segment(bios_mode);
}

void console_start() {
    uint8_t bios_mode = video_read_mode(&console.columns);
    take_screen_state(bios_mode, startup_tall(bios_mode));
    startup_attribute = video_read_attribute() & ~BLINK;
    console.current_attribute = startup_attribute;
}

void set_text_color(uint8_t color) {
    console.current_attribute = (console.current_attribute & 0x70) | (color & 0x8F);
}

void set_text_background(uint8_t color) {
    console.current_attribute = (console.current_attribute & 0x8F) | ((color & 0x07) << 4);
}

// The whole screen up by `lines`, the rows uncovered in the current
// attribute; 0 lines blanks it all.
static void scroll_screen(uint8_t lines) {
    video_scroll_up(lines, console.current_attribute, console.rows - 1, console.columns - 1);
}

void clear_screen() {
    scroll_screen(0);
    video_set_cursor(0, 0);
}

void move_cursor(uint8_t column, uint8_t row) {
    if (column < 1 || column > console.columns || row < 1 || row > console.rows) return;
    video_set_cursor(row - 1, column - 1);
}

// The cursor while a text is printed, counted from 0.
static uint8_t cursor_row, cursor_column;

static void next_row() {
    if (++cursor_row < console.rows) return;
    scroll_screen(1);
    cursor_row = console.rows - 1;
}

static void new_line() {
    cursor_column = 0;
    next_row();
}

static void put_glyph(uint8_t c) {
    text_cell_write(console.segment, cursor_row * console.columns + cursor_column,
                    c | console.current_attribute << 8);
    if (++cursor_column < console.columns) return;
    new_line();
}

static void put_byte(uint8_t c) {
    switch (c) {
    case 7: video_beep(); return;
    case 8: if (cursor_column > 0) --cursor_column; return;
    case 10: next_row(); return;
    case 13: cursor_column = 0; return;
    }
    put_glyph(c);
}

static void put_text(const char* text) {
    while (*text) put_byte(*text++);
}

void console_print(const char* format, const char* text) {
    video_read_cursor(&cursor_row, &cursor_column);
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            put_text(text ? text : "(null)");
            ++p;
            continue;
        }
        if (p[0] == '%' && p[1] == '%') ++p;
        put_byte(*p);
    }
    video_set_cursor(cursor_row, cursor_column);
}

// A program's packed texts bring the table their codes index; a console
// user without packed texts has no code to look up, and links without one.
extern const uint8_t PACKED_TEXT_PAIRS[] __attribute__((weak));

static void put_packed(uint8_t code) {
    if (code == PACKED_NEW_LINE) return new_line();
    if (is_packed_glyph(code)) return put_glyph(code);
    const uint8_t* pair = PACKED_TEXT_PAIRS + 2 * packed_pair_index(code);
    uint8_t second = pair[1];
    put_packed(pair[0]);
    put_packed(second);
}

void print_packed(const uint8_t* text) {
    video_read_cursor(&cursor_row, &cursor_column);
    while (*text != PACKED_END) put_packed(*text++);
    video_set_cursor(cursor_row, cursor_column);
}

uint8_t read_key() { return key_read(); }

void pause_ms(uint16_t milliseconds) { wait_ms(milliseconds); }

void query_text_info(TextInfo* info) {
    info->window_left = 1;
    info->window_top = 1;
    info->window_right = console.columns;
    info->window_bottom = console.rows;
    info->current_attribute = console.current_attribute;
    info->startup_attribute = startup_attribute;
    info->current_mode = console_mode;
    info->screen_rows = console.rows;
    info->screen_width = console.columns;
    // The window is the whole screen, so window positions are screen positions.
    uint8_t row, column;
    video_read_cursor(&row, &column);
    info->cursor_column = column + 1;
    info->cursor_row = row + 1;
}

// The ROM 8 x 8 set in BIOS mode 3: 43 rows on an EGA, 50 on a VGA, nothing
// cleared and the cursor left where it stood.
static void tall_switch() {
    if (video_ega_info() == NO_EGA) return;
    video_load_8x8_font();
    video_alternate_print_screen();
    if (video_display_combination() == DISPLAY_COMBINATION_SUPPORTED) {
        // The load leaves the cursor below the 8-line cell, where a VGA shows none.
        video_set_cursor_shape(6, 7);
        return;
    }
    // An EGA BIOS would remap the cursor for its 14-line cell.
    bios_data_write(BDA_VIDEO_FLAGS, bios_data_read(BDA_VIDEO_FLAGS) | CURSOR_EMULATION_OFF);
    video_set_cursor_shape(6, 0);
}

// Back to 25 rows in a text mode of its own, the standard character set and
// the BIOS's own cursor.
static void standard_switch(uint8_t bios_mode) {
    if (video_display_combination() != DISPLAY_COMBINATION_SUPPORTED)
        bios_data_write(BDA_VIDEO_FLAGS, bios_data_read(BDA_VIDEO_FLAGS) & ~CURSOR_EMULATION_OFF);
    video_set_cursor_shape(6, 7);
    video_set_mode(bios_mode);
}

void set_text_mode(uint16_t mode) {
    uint8_t bios_mode = video_read_mode(&console.columns);
    bool tall = startup_tall(bios_mode);
    // A text mode other than the tall one is in force only with its 25 rows.
    if (mode_of(bios_mode, tall) != mode || (mode != MODE_TALL_80 && tall)) {
        if (mode == MODE_TALL_80) tall_switch();
        else if (row_byte_text(static_cast<uint8_t>(mode))) standard_switch(static_cast<uint8_t>(mode));
        else video_set_mode(static_cast<uint8_t>(mode));
        // Read again, since the adapter may not have done all that was asked.
        // This reading asks the row byte alone, as a signed byte: above 24
        // rows in such a text mode is tall, in BIOS mode 3 the tall mode.
        bios_mode = video_read_mode(&console.columns);
        tall = row_byte_text(bios_mode) && static_cast<int8_t>(bios_data_read(BDA_ROWS_MINUS_ONE)) > row_byte_of_rows(STANDARD_ROWS);
    }
    take_screen_state(bios_mode, tall);
    console.current_attribute = startup_attribute;
}
