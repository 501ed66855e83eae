// scrdump FILE.DMP: writes the console's window as SCRDUMP writes a PC's
// screen (tests/dos_files.h), so that the same checks read both: every cell
// of the window, its glyph back as its code page 437 byte, the attribute's
// low byte (the PC's colours), the cursor counted from the window's top left.
//
// A console has no BIOS mode: a text window of 80 columns is mode 3, its
// rows are the row byte's rows, and its cell is the VGA's 8 x 16 (8 x 8 when
// it shows 50 rows or more). The cursor's height in percent of the cell is
// given back in scan lines of that cell, counted from the bottom, for the
// CRT controller's registers, and in lines of 8 for the shape the BIOS
// reports (its cursor emulation's terms); a hidden cursor sets bit 5 in both.
#include <cstdio>
#include <vector>

#include "../../platform/pc_text.h"
#include "../../platform/platform.h"
#include "../dos_files.h"
#include "console.h"

// Scan lines counted from the bottom of a cell `height` lines high: the first and the last.
static void cursor_lines(DWORD percent, BOOL visible, uint8_t height, uint8_t* first, uint8_t* last) {
    DWORD lines = (percent * height + 50) / 100;
    if (lines < 1) lines = 1;
    if (lines > height) lines = height;
    *first = uint8_t((height - lines) | (visible ? 0 : 0x20));
    *last = uint8_t(height - 1);
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HANDLE output = console_output();
    CONSOLE_SCREEN_BUFFER_INFO info;
    CONSOLE_CURSOR_INFO cursor;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info) ||
        !GetConsoleCursorInfo(output, &cursor))
        return 2;
    SMALL_RECT window = info.srWindow;
    int columns = window.Right - window.Left + 1, rows = window.Bottom - window.Top + 1;
    // A dump holds at most 255 rows and columns; a larger window is cut to that and fails the checks all the same.
    if (columns > 255) columns = 255;
    if (rows > 255) rows = 255;
    window.Right = SHORT(window.Left + columns - 1);
    window.Bottom = SHORT(window.Top + rows - 1);
    std::vector<CHAR_INFO> cells(size_t(rows) * columns);
    if (!ReadConsoleOutputW(output, cells.data(), COORD{SHORT(columns), SHORT(rows)}, COORD{0, 0}, &window)) return 2;

    DumpHeader dump = {};
    dump.mode = 3;
    dump.columns = uint8_t(columns);
    dump.rows = uint8_t(rows);
    dump.row_byte = row_byte_of_rows(dump.rows);
    dump.cursor_row = uint8_t(info.dwCursorPosition.Y - info.srWindow.Top);
    dump.cursor_column = uint8_t(info.dwCursorPosition.X - info.srWindow.Left);
    dump.char_height = rows >= LARGEST_ROWS ? 8 : 16;
    dump.buffer_rows = uint16_t(info.dwSize.Y);
    cursor_lines(cursor.dwSize, cursor.bVisible, dump.char_height, &dump.crtc_cursor_start, &dump.crtc_cursor_end);
    cursor_lines(cursor.dwSize, cursor.bVisible, 8, &dump.cursor_first, &dump.cursor_last);

    std::vector<uint8_t> bytes;
    for (const CHAR_INFO& cell : cells) {
        int byte = cp437_byte(cell.Char.UnicodeChar);
        bytes.push_back(uint8_t(byte < 0 ? '?' : byte));  // a glyph outside code page 437 fails the checks
        bytes.push_back(uint8_t(cell.Attributes));
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 2;
    bool written = std::fwrite(&dump, sizeof dump, 1, f) == 1 && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written ? 0 : 2;
}
