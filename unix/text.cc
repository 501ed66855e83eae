// The PC's characters as Unix writes text: the glyphs in the locale's
// character set, for the terminal and the log; and all of a text to a file
// descriptor, whatever the signals.
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include "../platform/pc_text.h"
#include "unix.h"

static char glyphs[256][8];
static uint8_t glyph_lengths[256];

static uint32_t code_point(const char* utf8, int length) {
    uint32_t c = uint8_t(utf8[0]) & (0x7F >> length);
    for (int i = 1; i < length; ++i) c = c << 6 | (uint8_t(utf8[i]) & 0x3F);
    return length == 1 ? uint8_t(utf8[0]) : c;
}

// Lines as + - |, blocks and shades as #, arrows as < > ^ v, anything else as ?.
static char stand_in(uint32_t c) {
    if (c == 0x2190) return '<';
    if (c == 0x2192) return '>';
    if (c == 0x2191 || c == 0x25B2) return '^';
    if (c == 0x2193 || c == 0x25BC) return 'v';
    if (c == 0x2500 || c == 0x2501 || c == 0x2550) return '-';
    if (c == 0x2502 || c == 0x2503 || c == 0x2551) return '|';
    if (c >= 0x2500 && c <= 0x257F) return '+';
    if ((c >= 0x2580 && c <= 0x259F) || c == 0x25A0) return '#';
    return '?';
}

// Our own glyphs' UTF-8 converted, not the locale's idea of code page 437,
// whose 01h, 1Ah and 1Bh would come out as control codes.
void prepare_glyphs() {
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = strcmp(codeset, "UTF-8") == 0;
    char to[64];
    snprintf(to, sizeof to, "%s//TRANSLIT", codeset);
    iconv_t convert = utf8 ? iconv_t(-1) : iconv_open(to, "UTF-8");
    for (int b = 0; b < 256; ++b) {
        char u[4];
        int length = cp437_utf8(uint8_t(b), u);
        char* out = glyphs[b];
        if (utf8 || length == 1) {
            memcpy(out, u, size_t(length));
            glyph_lengths[b] = uint8_t(length);
            continue;
        }
        size_t in_left = size_t(length), out_left = sizeof glyphs[b];
        char* in = u;
        char* at = out;
        bool ok = convert != iconv_t(-1) && iconv(convert, &in, &in_left, &at, &out_left) != size_t(-1) &&
                  in_left == 0 && iconv(convert, nullptr, nullptr, &at, &out_left) != size_t(-1) && at > out;
        for (char* p = out; ok && p < at; ++p) ok = uint8_t(*p) >= 0x20 && *p != 0x7F;  // no control codes
        ok = ok && !(at - out == 1 && *out == '?');  // TRANSLIT's "no such glyph"
        // One character of one column, as the cell is: TRANSLIT may give "<-".
        wchar_t wide;
        mbstate_t state{};
        ok = ok && mbrtowc(&wide, out, size_t(at - out), &state) == size_t(at - out) && wcwidth(wide) == 1;
        if (convert != iconv_t(-1)) iconv(convert, nullptr, nullptr, nullptr, nullptr);
        if (!ok) {
            *out = stand_in(code_point(u, length));
            at = out + 1;
        }
        glyph_lengths[b] = uint8_t(at - out);
    }
    if (convert != iconv_t(-1)) iconv_close(convert);
}

int locale_glyph(uint8_t byte, char* out) {
    memcpy(out, glyphs[byte], glyph_lengths[byte]);
    return glyph_lengths[byte];
}


bool write_all(int fd, const void* data, size_t length) {
    const char* bytes = static_cast<const char*>(data);
    while (length) {
        ssize_t put = write(fd, bytes, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}

int write_error() { return errno; }
