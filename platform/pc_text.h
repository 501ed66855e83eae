// The PC's text screen as a terminal shows it: each byte of code page 437 as
// its glyph, control codes included, and the PC's colours in ANSI's order.
// Shared by the terminal back end and the demo's screen printer.
#pragma once
#include <stdint.h>

// The glyph of `byte` as UTF-8 in `out` (1 to 3 bytes); returns the count.
int cp437_utf8(uint8_t byte, char* out);
// The byte whose glyph is `code_point`, -1 if none; a blank is 20h, not 0.
int cp437_byte(uint32_t code_point);
// ANSI's number of a PC colour 0 to 7: PC blue is bit 0, ANSI red is.
inline uint8_t ansi_colour(uint8_t pc) { return static_cast<uint8_t>((pc & 1) << 2 | (pc & 2) | (pc & 4) >> 2); }
