// bufdump FILE: the console's whole screen buffer as text, scroll-back and
// all, for the checks that follow lines through it: a first line
// "COLUMNS ROWS LEFT TOP RIGHT BOTTOM X Y" (the buffer's size, the window's
// edges and the cursor, counted from 0), then each row of the buffer, its
// glyphs as their code page 437 bytes ('?' for any other), its blanks at the
// end cut.
#include <cstdio>
#include <string>
#include <vector>

#include "../../platform/pc_text.h"
#include "console.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HANDLE output = console_output();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info)) return 2;
    int columns = info.dwSize.X, rows = info.dwSize.Y;
    char head[128];
    std::snprintf(head, sizeof head, "%d %d %d %d %d %d %d %d\n", columns, rows, info.srWindow.Left, info.srWindow.Top,
                  info.srWindow.Right, info.srWindow.Bottom, info.dwCursorPosition.X, info.dwCursorPosition.Y);
    std::string text = head;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(columns));
    for (int r = 0; r < rows; ++r) {
        // A row at a time: a console reads a limited area in one call.
        SMALL_RECT row = {0, SHORT(r), SHORT(columns - 1), SHORT(r)};
        if (!ReadConsoleOutputW(output, cells.data(), COORD{SHORT(columns), 1}, COORD{0, 0}, &row)) return 2;
        std::string line;
        for (const CHAR_INFO& cell : cells) {
            int byte = cp437_byte(cell.Char.UnicodeChar);
            line += char(byte <= 0 ? (cell.Char.UnicodeChar == 0 ? ' ' : '?') : byte);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 2;
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written ? 0 : 2;
}
