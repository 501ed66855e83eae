// The text console: colours, clearing, cursor placement, formatted text at the
// cursor, a key wait and a pause, on the PC text screen of display page 0; and
// the console's view of the screen with the switch between its text modes.
// The console's state is its own: it is read through query_text_info only.
#pragma once
#include <stdint.h>

// Mode numbers as the console counts them. 64 is no BIOS mode: it is BIOS mode
// 3 with the ROM 8 x 8 set loaded, inferred from the BIOS's row count.
const uint16_t MODE_COLOR_80 = 3;
const uint16_t MODE_TALL_80 = 64;
const uint16_t MODE_MONO_80 = 7;

// Text modes: the colour ones (BIOS 0 to 3, and the tall mode) and
// monochrome; every other mode is graphics.
inline bool is_text_mode(uint16_t mode) { return mode <= MODE_COLOR_80 || mode == MODE_MONO_80 || mode == MODE_TALL_80; }

// The console's view of the screen, field for field as query_text_info fills it.
struct TextInfo {
    uint8_t window_left;    // from 1
    uint8_t window_top;
    uint8_t window_right;
    uint8_t window_bottom;
    uint8_t current_attribute;
    uint8_t startup_attribute;
    uint8_t current_mode;   // MODE_COLOR_80, MODE_TALL_80 or a BIOS mode
    uint8_t screen_rows;
    uint8_t screen_width;
    uint8_t cursor_column;  // from 1, within the window
    uint8_t cursor_row;
};

// Reads the mode, width and rows and the attribute under the cursor; switches
// and clears nothing. The start-up runs it before the program's entry.
void console_start();

void set_text_color(uint8_t color);
void set_text_background(uint8_t color);
void clear_screen();
void move_cursor(uint8_t column, uint8_t row);  // from 1; off the screen: ignored
// Formats with %s and %%; any other % is shown as it stands, and `text`,
// shown for each %s, is shown as text, never read as a format.
void console_print(const char* format, const char* text = nullptr);
// Texts packed at build time (tools/pack_texts.cc, in the layout of
// packed_text.h), printed at the cursor as console_print prints a text
// without % or control bytes, but that a "\n" begins the next row at its
// first column.
void print_packed(const uint8_t* text);
uint8_t read_key();
void pause_ms(uint16_t milliseconds);

// The console state as it stands, and the cursor now.
void query_text_info(TextInfo* info);
// Switches the adapter to a mode as far as it allows, then takes the screen
// state from what results, with the start-up attribute as current again.
void set_text_mode(uint16_t mode);
