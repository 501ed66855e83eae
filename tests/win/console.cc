/*
 * Opens the console's active screen buffer, sizes its window by steps the console accepts, and
 * turns code page 437 bytes into UTF-16 through the shared UTF-8 table.
 */
#include "console.h"

#include "../../platform/pc_text.h"

HANDLE console_output() {
    // Each call opens a new handle, which the caller owns.
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

bool set_window_rows(HANDLE output, int rows, int buffer_rows, int columns) {
    if (buffer_rows < rows) buffer_rows = rows;
    // With 25 rows in a buffer of 300, top is 275.
    SHORT top = SHORT(buffer_rows - rows);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return false;
    // The window never lies outside the buffer: shrink the window to what
    // both sizes allow, then size the buffer, then the window to it.
    SHORT width = info.srWindow.Right - info.srWindow.Left + 1, height = info.srWindow.Bottom - info.srWindow.Top + 1;
    // From 120 x 30 to 80 x 50, this first shrinks the window to 80 x 30.
    SMALL_RECT small = {0, 0, SHORT((width < columns ? width : columns) - 1), SHORT((height < rows ? height : rows) - 1)};
    SetConsoleWindowInfo(output, TRUE, &small);
    SetConsoleScreenBufferSize(output, COORD{SHORT(columns), SHORT(buffer_rows)});
    SMALL_RECT whole = {0, top, SHORT(columns - 1), SHORT(buffer_rows - 1)};
    SetConsoleWindowInfo(output, TRUE, &whole);
    // The calls above go unchecked; this reading back decides the result.
    if (!GetConsoleScreenBufferInfo(output, &info)) return false;
    return info.dwSize.X == columns && info.dwSize.Y == buffer_rows && info.srWindow.Top == top &&
           info.srWindow.Left == 0 && info.srWindow.Bottom == buffer_rows - 1 && info.srWindow.Right == columns - 1;
}

wchar_t glyph_of(uint8_t byte) {
    char utf8[4];
    int length = cp437_utf8(byte, utf8);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(utf8);
    if (length == 1) return b[0];
    if (length == 2) return wchar_t((b[0] & 0x1F) << 6 | (b[1] & 0x3F));
    // Three bytes carry 4 + 6 + 6 bits: E2 96 91 gives 0x2591.
    return wchar_t((b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F));
}
