// PSF1 and PSF2 console fonts: the glyphs, the Unicode table as the
// console's map, and the glyphs laid out for the kernel.
#include "psf.h"

#include <string.h>

#include "font_rows.h"

// Turns the bytes of a console font file into what the kernel takes. psf_read comes first: it
// checks the header against the length and fills a PsfFont whose pointers lead into the caller's
// buffer, which must therefore outlive the font. psf_unicode_map and psf_glyphs_for_console then
// work from that PsfFont, relying on its checked sizes; neither needs the other.
static uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

static const int MOST_GLYPHS = 512, MOST_SIZE = 32;

bool psf_read(const uint8_t* data, size_t length, PsfFont* font) {
    if (length >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        // PSF1: 8 pixels wide; 256 glyphs or, with mode bit 0, 512.
        int count = (data[2] & 1) ? 512 : 256, height = data[3];
        // The header is taken off `length`, known to be at least 4 here, so the subtraction cannot
        // wrap: 256 glyphs of 16 rows need 4096 bytes after it.
        if (height < 1 || height > MOST_SIZE || length - 4 < size_t(count) * size_t(height)) return false;
        size_t glyphs = size_t(count) * size_t(height);
        bool table = data[2] & 6;  // a Unicode table, with or without sequences
        *font = {8, height, count, data + 4, table ? data + 4 + glyphs : nullptr, table ? length - 4 - glyphs : 0, false};
        return true;
    }
    if (length >= 32 && le32(data) == 0x864AB572) {
        uint32_t header = le32(data + 8), count = le32(data + 16), charsize = le32(data + 20);
        uint32_t height = le32(data + 24), width = le32(data + 28);
        if (header < 32 || header > length) return false;
        if (width < 1 || width > MOST_SIZE || height < 1 || height > MOST_SIZE) return false;
        // Rows are whole bytes: 12 x 24 pixels take 2 bytes a row, so charsize must be 48.
        // psf_glyphs_for_console works the size out from width and height again, and would
        // misplace glyphs if charsize could differ.
        if (count < 1 || count > uint32_t(MOST_GLYPHS) || charsize != height * ((width + 7) / 8)) return false;
        if (length - header < size_t(count) * charsize) return false;
        size_t glyphs = size_t(count) * charsize;
        bool table = le32(data + 12) & 1;
        *font = {int(width),      int(height), int(count), data + header, table ? data + header + glyphs : nullptr,
                 table ? length - header - glyphs : 0, true};
        return true;
    }
    return false;
}

// One code point of a PSF2 table entry, in UTF-8; -1 when malformed.
static long utf8_at(const uint8_t* p, size_t length, size_t* at) {
    uint8_t lead = p[*at];
    int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || length - *at <= size_t(more)) return -1;
    // For E2 94 80, `more` is 2 and the mask 0x0F, leaving 2; the next bytes add six bits each,
    // giving 0x2500.
    long value = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        if ((p[*at + i] & 0xC0) != 0x80) return -1;
        value = value << 6 | (p[*at + i] & 0x3F);
    }
    *at += size_t(more) + 1;
    return value;
}

// Each glyph's list runs to its end mark, so a table that stops early fails. `*entries` is set
// only after the last glyph; on failure `map` may be partly filled.
bool psf_unicode_map(const PsfFont& font, FontMapEntry* map, int most, int* entries) {
    if (!font.table) return false;
    const uint8_t* p = font.table;
    size_t at = 0, length = font.table_length;
    int n = 0;
    for (int glyph = 0; glyph < font.count; ++glyph) {
        bool sequences = false;  // after the separator: sequences, skipped
        for (;;) {
            long unicode;
            if (font.wide) {
                if (at >= length) return false;
                // 0xFF and 0xFE never begin a UTF-8 character, so these marks are looked for
                // before decoding.
                if (p[at] == 0xFF) { ++at; break; }
                if (p[at] == 0xFE) { ++at; sequences = true; continue; }
                unicode = utf8_at(p, length, &at);
                if (unicode < 0) return false;
            } else {
                if (length - at < 2) return false;
                unicode = p[at] | p[at + 1] << 8;
                at += 2;
                if (unicode == 0xFFFF) break;
                if (unicode == 0xFFFE) { sequences = true; continue; }
            }
            // The console's map holds the 16-bit plane only.
            if (sequences || unicode > 0xFFFF) continue;
            if (n == most) return false;
            map[n++] = {uint16_t(unicode), uint16_t(glyph)};
        }
    }
    *entries = n;
    return n > 0;
}

// At 8 x 16, glyph 3 moves from byte 48 to byte 96, and the 16 bytes after it stay zero. The
// height limit of 32 in psf_read keeps a glyph within its slot.
void psf_glyphs_for_console(const PsfFont& font, uint8_t* out) {
    int pitch = (font.width + 7) / 8, glyph = font.height * pitch;
    memset(out, 0, size_t(font.count) * FONT_GLYPH_ROWS * pitch);
    for (int g = 0; g < font.count; ++g) memcpy(out + g * FONT_GLYPH_ROWS * pitch, font.glyphs + g * glyph, size_t(glyph));
}

