// What the Windows test helpers share: the console's screen buffer, its
// window set to a number of rows, and a code page 437 byte as the glyph the
// console holds for it (platform/pc_text's table).
#pragma once
#include <windows.h>

#include <cstdint>

// The console's active screen buffer, as any program in the console sees
// it, whatever standard output is redirected to; INVALID_HANDLE_VALUE without one.
HANDLE console_output();
// The window made `columns` wide (80 unless given) by `rows`, at the bottom
// of a buffer as wide of `buffer_rows` (at least the window's: a scroll-back
// above it), each call in the order the console allows; whether it reads back so.
bool set_window_rows(HANDLE output, int rows, int buffer_rows, int columns = 80);
// The glyph of a code page 437 byte, one UTF-16 unit.
wchar_t glyph_of(uint8_t byte);
