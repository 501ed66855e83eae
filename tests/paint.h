// Where tests/paint.cc paints, from 1; nothing else on the screen is written.
#pragma once

const int PAINT_GLYPH_ROW = 2, PAINT_GLYPHS_PER_ROW = 32;  // 256 cells on rows 2 to 9, columns 1 to 32
const int PAINT_COLOUR_ROW = 11, PAINT_COLOUR_CELLS = 64;  // 16 colours of 4 cells
const int PAINT_BLANK_ROW = 12, PAINT_BLANK_CELLS = 20;
const int PAINT_CURSOR_COLUMN = 40, PAINT_CURSOR_ROW = 15;
