// Console font files as Debian ships them: PSF1 and PSF2 fonts, mostly
// gzip-compressed. The pure part of reading the configured console font
// (unix/console_font.cc), apart for its tests. Every length in a file is
// checked against the buffers: a corrupt or hostile file is refused.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The largest font file taken, packed and unpacked: a 512-glyph 32 x 32 font
// with its Unicode table fits; anything larger is no console font.
const size_t FONT_FILE_MOST = 128 * 1024;

// A gzip member (RFC 1952) holding a deflate stream (RFC 1951) unpacked into
// `out` of `capacity` bytes; its CRC-32 and length checked. False on
// anything malformed, truncated or larger than `capacity`.
bool gzip_unpacked(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* out_length);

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

// The font console-setup is configured with, under `root` ("" for the
// machine's own): the cached font its setup saved in /etc/console-setup, or
// else the FONTFACE and FONTSIZE of /etc/default/console-setup under
// /usr/share/consolefonts. False when neither names a file that is there.
bool configured_font_file(const char* root, char* path, size_t size);

// A whole font file read and, when gzip-packed, unpacked into `out`; false
// when it cannot be read, is larger than FONT_FILE_MOST or is malformed.
bool font_file_read(const char* path, uint8_t* out, size_t* out_length);
