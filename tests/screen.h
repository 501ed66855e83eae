// Pictures of the text screen: rows as text, attributes as runs, and a check
// that shows expected and actual side by side.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// A picture of the screen: the shown rows of page 0 and the cursor. A
// terminal's picture also says what a PC's cannot: each cell's glyph as the
// terminal shows it, and which colours are the terminal's own default.
struct Screen {
    int rows, columns;
    const uint8_t* cells;  // character and attribute, row by row
    int cursor_column, cursor_row;  // from 1
    const std::string* glyphs = nullptr;  // a terminal's: each cell's UTF-8, the text compared in place of the byte
    const uint8_t* own_colours = nullptr;  // a terminal's: each cell's OWN_FOREGROUND | OWN_BACKGROUND
};
const uint8_t OWN_FOREGROUND = 1, OWN_BACKGROUND = 2;
uint8_t attribute_at(const Screen& screen, int column, int row);  // from 1
// The screen as a person sees it: each shown row as text, trailing blanks cut.
std::vector<std::string> screen_text(const Screen& screen);

// Expected colours beyond a PC attribute, on a terminal's picture: both of
// the terminal's own colours; a blank whose background alone shows (bits
// 4-6 given), as an erased cell has no foreground; or, added to that, a
// cell that may also be as the terminal had it (one the program did not
// need to send).
const int TERMINAL_COLOURS = 0x100, BACKGROUND_ONLY = 0x200, OR_TERMINAL_COLOURS = 0x400;

// A run of cells in one attribute: columns first..last of a row, from 1.
struct AttributeRun {
    int row, first, last;
    int attribute;  // a PC attribute, or one of the terminal's expectations above
};
// Checks the text of every row, and the attribute of every cell: the runs
// given, every other cell `other`. Differences are shown side by side.
void check_screen(const char* file, int line, const Screen& screen, const std::vector<std::string>& expected,
                  const std::vector<AttributeRun>& runs, int other);
#define CHECK_SCREEN(...) check_screen(__FILE__, __LINE__, __VA_ARGS__)
