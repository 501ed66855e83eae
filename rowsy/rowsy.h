// ROWSY: toggles the text screen between 80 x 25 and the tall 8 x 8 mode.
#pragma once
#include <stdint.h>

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

int run_rowsy(int count, char** arguments);
[[noreturn]] void show_help_page();
void query_text_info(TextInfo* info);
void set_text_mode(uint16_t mode);
