// Console font files as Debian ships them, mostly gzip-compressed: which
// one console-setup is configured with, and its bytes (the fonts themselves
// are read by unix/psf.h). The pure part of reading the configured console
// font (unix/console_font.cc), apart for its tests. Every length in a file
// is checked against the buffers: a corrupt or hostile file is refused.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The largest font file taken, packed and unpacked: a 512-glyph 32 x 32 font
// with its Unicode table fits; anything larger is no console font.
const size_t FONT_FILE_MOST = 128 * 1024;

// A gzip member (RFC 1952) holding a deflate stream (RFC 1951) unpacked into
// `out` of `capacity` bytes, by zlib; its CRC-32 and length checked. False on
// anything malformed, truncated, followed by other bytes or larger than `capacity`.
bool gzip_unpacked(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* out_length);

// The font console-setup is configured with, under `root` ("" for the
// machine's own): the cached font its setup saved in /etc/console-setup, or
// else the FONTFACE and FONTSIZE of /etc/default/console-setup under
// /usr/share/consolefonts. False when neither names a file that is there.
bool configured_font_file(const char* root, char* path, size_t size);

// A whole font file read and, when gzip-packed, unpacked into `out`; false
// when it cannot be read, is larger than FONT_FILE_MOST or is malformed.
bool font_file_read(const char* path, uint8_t* out, size_t* out_length);
