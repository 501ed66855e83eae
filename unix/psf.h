// PSF1 and PSF2 console fonts, as Debian's console fonts hold them. Every
// length in a font is checked against its file: a corrupt or hostile font
// is refused.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A font's glyphs as the file holds them: `count` glyphs of `height` rows
// of (width + 7) / 8 bytes, one after another.
// `table` is its Unicode table (after the glyphs), or null; `wide` for
// PSF2's UTF-8 entries, else PSF1's 16-bit ones.
struct PsfFont {
    int width, height, count;
    const uint8_t* glyphs;
    const uint8_t* table;
    size_t table_length;
    bool wide;
};

// One character of the screen's map and the glyph that shows it.
struct FontMapEntry {
    uint16_t unicode, glyph;
};

// The font's Unicode table as the console's map (sequences left out, as
// the console has no use for them); false when it has none, it is malformed
// or it has more than `most` entries.
bool psf_unicode_map(const PsfFont& font, FontMapEntry* map, int most, int* entries);

// A PSF1 or PSF2 font in `data`; false when it is neither or does not fit.
bool psf_read(const uint8_t* data, size_t length, PsfFont* font);

// The glyphs laid out for the kernel's font operation: each in 32 rows.
// `out` holds at least count * 32 * pitch bytes.
void psf_glyphs_for_console(const PsfFont& font, uint8_t* out);

