#include "font_rows.h"

void font_rows_scaled(const uint8_t* from, int from_height, uint8_t* to, int to_height, int pitch, int count) {
    int glyph = FONT_GLYPH_ROWS * pitch;
    for (int g = 0; g < count; ++g) {
        const uint8_t* source = from + g * glyph;
        uint8_t* target = to + g * glyph;
        for (int i = 0; i < glyph; ++i) target[i] = 0;
        // Shrinking, each target row takes the source rows that fall in it;
        // growing, each source row is repeated over the target rows it covers.
        int rows = from_height > to_height ? from_height : to_height;
        for (int r = 0; r < rows; ++r) {
            int s = r * from_height / rows, t = r * to_height / rows;
            for (int b = 0; b < pitch; ++b) target[t * pitch + b] |= source[s * pitch + b];
        }
    }
}
