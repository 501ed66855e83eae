// The text console: colours, clearing, cursor placement, formatted text at the
// cursor, a key wait and a pause, on the PC text screen of display page 0.
#pragma once
#include <stdint.h>

// Mode numbers as the console counts them. 64 is no BIOS mode: it is BIOS mode
// 3 with the ROM 8 x 8 set loaded, inferred from the BIOS's row count.
const uint16_t MODE_COLOR_80 = 3;
const uint16_t MODE_TALL_80 = 64;
const uint16_t MODE_MONO_80 = 7;

const uint16_t COLOR_TEXT_SEGMENT = 0xB800;
const uint16_t MONO_TEXT_SEGMENT = 0xB000;

struct ConsoleState {
    uint8_t current_attribute;
    uint8_t startup_attribute;
    uint16_t mode;
    uint8_t columns;
    uint8_t rows;
    // The window always spans the whole screen; kept for what reports it.
    uint8_t window_left, window_top, window_right, window_bottom;
    uint16_t segment;  // display memory of the current mode
};
extern ConsoleState console;

// Reads the mode, width and rows and the attribute under the cursor; switches
// and clears nothing. The start-up runs it before the program's entry.
void console_start();
// The mode reading: BIOS mode 3 on an EGA or VGA whose row byte is not 24
// is the tall mode. Returns the mode and the number of columns.
uint16_t console_read_mode(uint8_t* columns);
// Takes rows, width, window and display memory from a mode and its columns.
void console_take_screen_state(uint16_t mode, uint8_t columns);

void set_text_color(uint8_t color);
void set_text_background(uint8_t color);
void clear_screen();
void move_cursor(uint8_t column, uint8_t row);  // from 1; off the screen: ignored
// Formats with %s and %%; any other % is shown as it stands, and text
// passed for %s is shown as text, never read as a format.
void console_print(const char* format, ...);
// Prints a packed list of rows, each its row number, its text and a zero,
// ended by a zero row number: each text at column 1 of its row, in order.
// The texts go to console_print as formats, so they hold no %.
void print_rows(const char* rows);
uint8_t read_key();
void pause_ms(uint16_t milliseconds);

// The start-up of both programs: console_start, then the program, then its end.
[[noreturn]] void program_start(int count, char** arguments);
