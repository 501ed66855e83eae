// The files that the DOS test helpers read and write, as the host suite and
// the helpers both see them. All fields are bytes; cells are character then
// attribute, row by row, 80 columns.
#pragma once
#include <stdint.h>

// SCRPREP's input: how to set the screen up before a scenario.
struct PrepHeader {
    uint8_t mode;            // BIOS mode to set
    uint8_t lines_350;       // 1: select 350 scan lines before the mode set (VGA)
    uint8_t font;            // 0: standard, 1: ROM 8 x 8, 2: ROM 8 x 14
    uint8_t cursor_row;      // from 0
    uint8_t cursor_column;
    uint8_t rows;            // rows of cells that follow
};

// SCRDUMP's output: the screen state after a scenario.
struct DumpHeader {
    uint8_t mode;            // BIOS mode
    uint8_t columns;
    uint8_t rows;            // row byte + 1 on an EGA or VGA, else 25; at most 50
    uint8_t cursor_row;      // from 0
    uint8_t cursor_column;
    uint8_t cursor_first;    // cursor shape as the BIOS reports it (AH=03h)
    uint8_t cursor_last;
    uint8_t video_flags;     // 0040:0087
    uint8_t row_byte;        // 0040:0084
    uint8_t crtc_cursor_start;  // CRT controller registers 0Ah and 0Bh
    uint8_t crtc_cursor_end;
    uint8_t char_height;     // scan lines per character: 0040:0085 on an EGA or VGA
    uint16_t picture_sum;    // graphics modes: the words of A000:0000-FFFF added up
    uint16_t buffer_rows;    // a Windows console's screen buffer, its scroll-back included; 0 on a PC
};
static_assert(sizeof(PrepHeader) == 6 && sizeof(DumpHeader) == 16, "byte layouts");

// What SCRPREP and SCRDUMP do, on DOS and on the simulated PC alike
// (tests/dos/screen_files.cc); 0 when done, 2 when a file fails.
int prepare_screen(char* prep_file);
int dump_screen(const char* dump_file);
