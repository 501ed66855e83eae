// A console font at another height: the pure part of the Linux console's
// tall and standard switches (unix/console_font.cc), apart for its tests.
#pragma once
#include <stdint.h>

// The kernel's font operation keeps each glyph in 32 rows of `pitch` bytes.
const int FONT_GLYPH_ROWS = 32;

// `count` glyphs of `from_height` rows made `to_height` rows high: each
// row of the result is every source row that falls in it, ORed, so that no
// stroke and no line of a frame is lost. Both use the 32-row layout.
void font_rows_scaled(const uint8_t* from, int from_height, uint8_t* to, int to_height, int pitch, int count);
