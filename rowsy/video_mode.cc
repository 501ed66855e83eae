// The two video-mode operations: the console's view of the screen, and the
// switch between 80 x 25 and the tall 8 x 8 mode through the video BIOS.
#include "../console/console.h"
#include "../platform/platform.h"
#include "rowsy.h"

static const uint8_t VGA_PRESENT = 0x1A;
static const uint8_t CURSOR_EMULATION_OFF = 0x01;

void query_text_info(TextInfo* info) {
    info->window_left = console.window_left;
    info->window_top = console.window_top;
    info->window_right = console.window_right;
    info->window_bottom = console.window_bottom;
    info->current_attribute = console.current_attribute;
    info->startup_attribute = console.startup_attribute;
    info->current_mode = static_cast<uint8_t>(console.mode);
    info->screen_rows = console.rows;
    info->screen_width = console.columns;
    uint8_t row, column;
    video_read_cursor(&row, &column);
    info->cursor_column = column + 2 - console.window_left;
    info->cursor_row = row + 2 - console.window_top;
}

// The ROM 8 x 8 set in BIOS mode 3: 43 rows on an EGA, 50 on a VGA, nothing
// cleared and the cursor left where it stood.
static void tall_switch() {
    if (video_ega_info() == NO_EGA) return;
    video_load_8x8_font();
    video_alternate_print_screen();
    if (video_display_combination() == VGA_PRESENT) {
        // The load leaves the cursor below the 8-line cell, where a VGA shows none.
        video_set_cursor_shape(6, 7);
        return;
    }
    // An EGA BIOS would remap the cursor for its 14-line cell.
    bios_data_write(BDA_VIDEO_FLAGS, bios_data_read(BDA_VIDEO_FLAGS) | CURSOR_EMULATION_OFF);
    video_set_cursor_shape(6, 0);
}

static void standard_switch() {
    if (video_display_combination() != VGA_PRESENT)
        bios_data_write(BDA_VIDEO_FLAGS, bios_data_read(BDA_VIDEO_FLAGS) & ~CURSOR_EMULATION_OFF);
    video_set_cursor_shape(6, 7);
    video_set_mode(MODE_COLOR_80);
}

void set_text_mode(uint16_t mode) {
    console.mode = mode;
    uint8_t columns;
    if (console_read_mode(&columns) != mode) {
        if (mode == MODE_TALL_80) tall_switch();
        else if (mode == MODE_COLOR_80) standard_switch();
        else video_set_mode(static_cast<uint8_t>(mode));
        console.mode = video_read_mode(&columns);
        if (console.mode == MODE_COLOR_80 && static_cast<int8_t>(bios_data_read(BDA_ROWS_MINUS_ONE)) > 24)
            console.mode = MODE_TALL_80;
    }
    console_take_screen_state(console.mode, columns);
    console.current_attribute = console.startup_attribute;
}
