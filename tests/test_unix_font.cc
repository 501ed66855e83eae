// The Linux console's font at another height: the tall switch's 8 lines
// from the console's own font, and 16 lines again where the driver has no
// default font to give back.
#include <string.h>

#include <string>

#include "../unix/font_rows.h"
#include "check.h"

// One glyph of `height` rows as text, a row a line: '#' for a set pixel.
static std::string picture(const uint8_t* glyph, int height) {
    std::string s;
    for (int r = 0; r < height; ++r) {
        for (int bit = 7; bit >= 0; --bit) s += (glyph[r] >> bit & 1) ? '#' : '.';
        s += '\n';
    }
    return s;
}

static void glyph_from(const char* rows, uint8_t* glyph) {
    memset(glyph, 0, FONT_GLYPH_ROWS);
    for (int r = 0; *rows; ++r, ++rows)
        for (int bit = 7; bit >= 0; --bit, ++rows) glyph[r] |= uint8_t((*rows == '#') << bit);
}

TEST(a_16_line_glyph_made_8_lines_keeps_every_stroke) {
    // A frame's single line on an odd row and a letter's thin bar both stay.
    static const char SOURCE[] =
        "........\n" "...##...\n" "..#..#..\n" ".#....#.\n" ".#....#.\n" ".######.\n" ".#....#.\n"
        "########\n"  // the frame's line, row 7
        ".#....#.\n" ".#....#.\n" "........\n" "........\n" "........\n" "........\n" "........\n"
        "...#....\n";  // the bottom row: a vertical line meets the cell below
    static const char EXPECTED[] =
        "...##...\n" ".##..##.\n" ".######.\n" "########\n" ".#....#.\n" "........\n" "........\n" "...#....\n";
    uint8_t from[FONT_GLYPH_ROWS], to[FONT_GLYPH_ROWS];
    glyph_from(SOURCE, from);
    font_rows_scaled(from, 16, to, 8, 1, 1);
    CHECK_EQ(std::string(EXPECTED), picture(to, 8));
    for (int r = 8; r < FONT_GLYPH_ROWS; ++r) CHECK_EQ(0, +to[r]);
}

TEST(an_8_line_glyph_made_16_lines_doubles_each_row) {
    uint8_t from[FONT_GLYPH_ROWS], to[FONT_GLYPH_ROWS];
    glyph_from("#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n", from);
    font_rows_scaled(from, 8, to, 16, 1, 1);
    for (int r = 0; r < 16; ++r) CHECK_EQ(+uint8_t(0x80 >> r / 2), +to[r]);
}

TEST(every_glyph_of_a_wide_font_keeps_its_place) {
    // Two bytes a row (a 16-pixel framebuffer font), 256 glyphs, each its own pattern.
    static uint8_t from[256 * FONT_GLYPH_ROWS * 2], to[sizeof from];
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 16; ++r) {
            from[(g * FONT_GLYPH_ROWS + r) * 2] = uint8_t(g);
            from[(g * FONT_GLYPH_ROWS + r) * 2 + 1] = uint8_t(r == 15 ? 0xFF : 0);
        }
    memset(to, 0xAA, sizeof to);
    font_rows_scaled(from, 16, to, 8, 2, 256);
    bool all = true;
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < FONT_GLYPH_ROWS; ++r) {
            const uint8_t* row = &to[(g * FONT_GLYPH_ROWS + r) * 2];
            all = all && row[0] == (r < 8 ? g : 0) && row[1] == (r == 7 ? 0xFF : 0);
        }
    CHECK(all);
}
