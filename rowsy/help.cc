#include "../console/console.h"
#include "../platform/platform.h"
#include "rowsy.h"

struct HelpRow {
    uint8_t row;
    const char* text;
};

static const HelpRow PAGE[] = {
    {3, "Usage: ROWSY                                       "},
    {5, "  Tarnwick Mode is a utility designed to toggle back and fourth between "},
    {6, "80 Columns x 25 Lines and 80 Columns x 50 lines - VGA mode               "},
    {7, "80 Columns x 25 Lines and 80 Columns x 43 lines - EGA mode               "},
    {9, "  As the name may have implied, ROWSY is one of the Tarnwick Utilities"},
    {10, "What can I say, I had to call it something. Those utilities can be found"},
    {11, "on The Tarnwick BBS  614-555-0142  2400-28.8"},
    {13, "Call any night of the week to grab the whole Tarnwick set."},
    {15, "Morwen Tarnwick"},
    {16, "1428 Lantern Hill Road"},
    {17, "Millbrook Falls, OH 43999"},
    {18, "Internet: morwen@tarnwick.example.org"},
    {19, " "},
};

// Drawn on the start-up background; no key is awaited and the mode is left alone.
[[noreturn]] void show_help_page() {
    clear_screen();
    set_text_color(9);
    move_cursor(1, 1);
    console_print("Tarnwick Mode - Copyright (C) 1995 Morwen Tarnwick");
    set_text_color(7);
    for (const HelpRow& row : PAGE) {
        move_cursor(1, row.row);
        console_print(row.text);
    }
    end_program(1);
}
