// Pictures of the text screen: rows as text, attributes as runs, and a check
// that shows expected and actual side by side.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// A picture of the screen: the shown rows of page 0 and the cursor.
struct Screen {
    int rows, columns;
    const uint8_t* cells;  // character and attribute, row by row
    int cursor_column, cursor_row;  // from 1
};
uint8_t attribute_at(const Screen& screen, int column, int row);  // from 1

// A run of cells in one attribute: columns first..last of a row, from 1.
struct AttributeRun {
    int row, first, last;
    uint8_t attribute;
};
// Checks the text of every row, and the attribute of every cell: the runs
// given, every other cell `other`. Differences are shown side by side.
void check_screen(const char* file, int line, const Screen& screen, const std::vector<std::string>& expected,
                  const std::vector<AttributeRun>& runs, uint8_t other);
#define CHECK_SCREEN(...) check_screen(__FILE__, __LINE__, __VA_ARGS__)
