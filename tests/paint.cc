// A program for comparing screens: every byte of the PC character set in
// an attribute of its own, the console's colours, a run of blanks on a
// coloured background, and the cursor left in the middle. Built once for
// the simulated PC and once for the terminal, it must leave the same cells.
#include "../console/console.h"
#include "../platform/options.h"
#include "../platform/platform.h"
#include "paint.h"

int program_main(int, char**) {
    // Every byte 0-255 in attribute = byte, so that the blink bit and every colour show too.
    uint8_t columns;
    uint16_t segment = text_segment(video_read_mode(&columns));
    for (int b = 0; b < 256; ++b) {
        int row = PAINT_GLYPH_ROW - 1 + b / PAINT_GLYPHS_PER_ROW, column = b % PAINT_GLYPHS_PER_ROW;
        text_cell_write(segment, static_cast<uint16_t>(row * columns + column), static_cast<uint16_t>(b | b << 8));
    }
    // The console's own colours: each foreground on the background below it.
    move_cursor(1, PAINT_COLOUR_ROW);
    for (uint8_t colour = 0; colour < 16; ++colour) {
        set_text_color(colour);
        set_text_background(static_cast<uint8_t>(7 - (colour & 7)));
        console_print("%s", "Ab\x01\xB0");
    }
    // Blanks on blue: erased rather than written, the background must show all the same.
    set_text_background(1);
    move_cursor(1, PAINT_BLANK_ROW);
    console_print("%s", "                    ");
    move_cursor(PAINT_CURSOR_COLUMN, PAINT_CURSOR_ROW);
    return 0;
}

// On the terminal: no options, and a version for a start-up that is asked for it.
const ProgramOptions program_options = {false, nullptr, nullptr, 0, nullptr};
const char* const program_version = "paint";
