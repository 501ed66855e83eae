#include "console.h"

#include <stdarg.h>

#include "../platform/platform.h"

ConsoleState console;

static const uint8_t BLINK = 0x80;

uint16_t console_read_mode(uint8_t* columns) {
    uint16_t mode = video_read_mode(columns);
    // A CGA or MDA keeps no row byte; only the EGA check keeps us off it.
    if (mode == MODE_COLOR_80 && video_ega_info() != NO_EGA &&
        bios_data_read(BDA_ROWS_MINUS_ONE) != 24)
        mode = MODE_TALL_80;
    return mode;
}

void console_take_screen_state(uint16_t mode, uint8_t columns) {
    console.mode = mode;
    console.rows = mode == MODE_TALL_80 ? bios_data_read(BDA_ROWS_MINUS_ONE) + 1 : 25;
    console.columns = columns;
    console.window_left = 1;
    console.window_top = 1;
    console.window_right = columns;
    console.window_bottom = console.rows;
    console.segment = mode == MODE_MONO_80 ? MONO_TEXT_SEGMENT : COLOR_TEXT_SEGMENT;
}

void console_start() {
    uint8_t columns;
    uint16_t mode = console_read_mode(&columns);
    console_take_screen_state(mode, columns);
    console.startup_attribute = video_read_attribute() & ~BLINK;
    console.current_attribute = console.startup_attribute;
}

void set_text_color(uint8_t color) {
    console.current_attribute = (console.current_attribute & 0x70) | (color & 0x8F);
}

void set_text_background(uint8_t color) {
    console.current_attribute = (console.current_attribute & 0x8F) | ((color & 0x07) << 4);
}

void clear_screen() {
    video_scroll_up(0, console.current_attribute, console.rows - 1, console.columns - 1);
    video_set_cursor(0, 0);
}

void move_cursor(uint8_t column, uint8_t row) {
    if (column < 1 || column > console.columns || row < 1 || row > console.rows) return;
    video_set_cursor(row - 1, column - 1);
}

// The cursor while console_print writes, counted from 0.
static uint8_t cursor_row, cursor_column;

static void next_row() {
    if (++cursor_row < console.rows) return;
    video_scroll_up(1, console.current_attribute, console.rows - 1, console.columns - 1);
    cursor_row = console.rows - 1;
}

static void put_byte(uint8_t c) {
    switch (c) {
    case 7: video_beep(); return;
    case 8: if (cursor_column > 0) --cursor_column; return;
    case 10: next_row(); return;
    case 13: cursor_column = 0; return;
    }
    text_cell_write(console.segment, cursor_row * console.columns + cursor_column,
                    c | console.current_attribute << 8);
    if (++cursor_column < console.columns) return;
    cursor_column = 0;
    next_row();
}

static void put_text(const char* text) {
    while (*text) put_byte(*text++);
}

void console_print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    video_read_cursor(&cursor_row, &cursor_column);
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* text = va_arg(arguments, const char*);
            put_text(text ? text : "(null)");
            ++p;
            continue;
        }
        if (p[0] == '%' && p[1] == '%') ++p;
        put_byte(*p);
    }
    va_end(arguments);
    video_set_cursor(cursor_row, cursor_column);
}

void print_rows(const char* rows) {
    while (uint8_t row = static_cast<uint8_t>(*rows++)) {
        move_cursor(1, row);
        console_print(rows);
        while (*rows++) {
        }
    }
}

uint8_t read_key() { return key_read(); }

void pause_ms(uint16_t milliseconds) { wait_ms(milliseconds); }
