#include "font_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "font_rows.h"

// ---- inflate (RFC 1951) ----

struct Inflate {
    const uint8_t* in;
    size_t length, at;
    uint32_t bit_buffer;
    int bit_count;
    uint8_t* out;
    size_t capacity, written;
    bool failed;  // ran out of input: every later read gives zeros
};

static int bits(Inflate& s, int need) {
    uint32_t value = s.bit_buffer;
    while (s.bit_count < need) {
        if (s.at >= s.length) {
            s.failed = true;
            return 0;
        }
        value |= uint32_t(s.in[s.at++]) << s.bit_count;
        s.bit_count += 8;
    }
    s.bit_buffer = value >> need;
    s.bit_count -= need;
    return int(value & ((1u << need) - 1));
}

static const int MAX_BITS = 15, MAX_LENGTHS = 286, MAX_DISTANCES = 30;

struct Huffman {
    short count[MAX_BITS + 1];
    short symbol[MAX_LENGTHS + 2];
};

// The canonical code of `n` code lengths; false when over-subscribed.
// An incomplete code is taken (a single distance code is legal); its
// unused codes are refused when met.
static bool build(Huffman& h, const short* lengths, int n) {
    for (int i = 0; i <= MAX_BITS; ++i) h.count[i] = 0;
    for (int i = 0; i < n; ++i) h.count[lengths[i]]++;
    int left = 1;
    for (int len = 1; len <= MAX_BITS; ++len) {
        left = left * 2 - h.count[len];
        if (left < 0) return false;
    }
    short offsets[MAX_BITS + 1];
    offsets[1] = 0;
    for (int len = 1; len < MAX_BITS; ++len) offsets[len + 1] = short(offsets[len] + h.count[len]);
    for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) h.symbol[offsets[lengths[i]]++] = short(i);
    return true;
}

static int decode(Inflate& s, const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= MAX_BITS; ++len) {
        code |= bits(s, 1);
        if (s.failed) return -1;
        int count = h.count[len];
        if (code - count < first) return h.symbol[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;  // a code the table does not hold
}

static bool stored_block(Inflate& s) {
    s.bit_buffer = 0;
    s.bit_count = 0;
    if (s.length - s.at < 4) return false;
    unsigned len = s.in[s.at] | s.in[s.at + 1] << 8;
    unsigned complement = s.in[s.at + 2] | s.in[s.at + 3] << 8;
    s.at += 4;
    if (len != (~complement & 0xFFFF)) return false;
    if (s.length - s.at < len || s.capacity - s.written < len) return false;
    memcpy(s.out + s.written, s.in + s.at, len);
    s.at += len;
    s.written += len;
    return true;
}

static const short LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static const short LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static const short DISTANCE_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const short DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

static bool codes(Inflate& s, const Huffman& lengths, const Huffman& distances) {
    for (;;) {
        int symbol = decode(s, lengths);
        if (symbol < 0) return false;
        if (symbol < 256) {
            if (s.written == s.capacity) return false;
            s.out[s.written++] = uint8_t(symbol);
            continue;
        }
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        size_t len = size_t(LENGTH_BASE[symbol] + bits(s, LENGTH_EXTRA[symbol]));
        int d = decode(s, distances);
        if (d < 0 || d >= MAX_DISTANCES) return false;
        size_t distance = size_t(DISTANCE_BASE[d] + bits(s, DISTANCE_EXTRA[d]));
        if (s.failed || distance > s.written || s.capacity - s.written < len) return false;
        for (; len > 0; --len, ++s.written) s.out[s.written] = s.out[s.written - distance];
    }
}

static bool fixed_block(Inflate& s) {
    static Huffman lengths, distances;
    short l[288];
    for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    build(lengths, l, 288);
    for (int i = 0; i < MAX_DISTANCES; ++i) l[i] = 5;
    build(distances, l, MAX_DISTANCES);
    return codes(s, lengths, distances);
}

static bool dynamic_block(Inflate& s) {
    static const uint8_t ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int n_lengths = bits(s, 5) + 257, n_distances = bits(s, 5) + 1, n_codes = bits(s, 4) + 4;
    if (s.failed || n_lengths > MAX_LENGTHS || n_distances > MAX_DISTANCES) return false;
    short l[MAX_LENGTHS + MAX_DISTANCES];
    for (int i = 0; i < 19; ++i) l[ORDER[i]] = short(i < n_codes ? bits(s, 3) : 0);
    Huffman code_lengths, lengths, distances;
    if (s.failed || !build(code_lengths, l, 19)) return false;
    for (int i = 0; i < n_lengths + n_distances;) {
        int symbol = decode(s, code_lengths);
        if (symbol < 0) return false;
        if (symbol < 16) {
            l[i++] = short(symbol);
            continue;
        }
        short repeated = 0;
        int times;
        if (symbol == 16) {
            if (i == 0) return false;
            repeated = l[i - 1];
            times = 3 + bits(s, 2);
        } else if (symbol == 17) {
            times = 3 + bits(s, 3);
        } else {
            times = 11 + bits(s, 7);
        }
        if (s.failed || i + times > n_lengths + n_distances) return false;
        while (times--) l[i++] = repeated;
    }
    if (l[256] == 0) return false;  // no end of block
    if (!build(lengths, l, n_lengths) || !build(distances, l + n_lengths, n_distances)) return false;
    return codes(s, lengths, distances);
}

static bool inflated(Inflate& s) {
    for (;;) {
        int last = bits(s, 1), type = bits(s, 2);
        if (s.failed) return false;
        bool ok = type == 0 ? stored_block(s) : type == 1 ? fixed_block(s) : type == 2 ? dynamic_block(s) : false;
        if (!ok || s.failed) return false;
        if (last) return true;
    }
}

// ---- gzip (RFC 1952) ----

static uint32_t crc32_of(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

static uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

static bool skip_string(const uint8_t* in, size_t length, size_t* at) {
    while (*at < length)
        if (in[(*at)++] == 0) return true;
    return false;
}

bool gzip_unpacked(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* out_length) {
    enum { FHCRC = 2, FEXTRA = 4, FNAME = 8, FCOMMENT = 16, RESERVED = 0xE0 };
    if (length < 18 || in[0] != 0x1F || in[1] != 0x8B || in[2] != 8 || (in[3] & RESERVED)) return false;
    int flags = in[3];
    size_t at = 10;
    if (flags & FEXTRA) {
        if (length - at < 2) return false;
        size_t extra = in[at] | in[at + 1] << 8;
        at += 2;
        if (length - at < extra) return false;
        at += extra;
    }
    if ((flags & FNAME) && !skip_string(in, length, &at)) return false;
    if ((flags & FCOMMENT) && !skip_string(in, length, &at)) return false;
    if (flags & FHCRC) at += 2;
    if (at > length || length - at < 8) return false;
    Inflate s = {in, length - 8, at, 0, 0, out, capacity, 0, false};
    if (!inflated(s)) return false;
    const uint8_t* trailer = in + length - 8;
    if (s.at != length - 8) return false;  // bytes between the stream and its trailer
    if (le32(trailer) != crc32_of(out, s.written) || le32(trailer + 4) != uint32_t(s.written)) return false;
    *out_length = s.written;
    return true;
}

// ---- PSF fonts ----

static const int MOST_GLYPHS = 512, MOST_SIZE = 32;

bool psf_read(const uint8_t* data, size_t length, PsfFont* font) {
    if (length >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        // PSF1: 8 pixels wide; 256 glyphs or, with mode bit 0, 512.
        int count = (data[2] & 1) ? 512 : 256, height = data[3];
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
    long value = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        if ((p[*at + i] & 0xC0) != 0x80) return -1;
        value = value << 6 | (p[*at + i] & 0x3F);
    }
    *at += size_t(more) + 1;
    return value;
}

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

void psf_glyphs_for_console(const PsfFont& font, uint8_t* out) {
    int pitch = (font.width + 7) / 8, glyph = font.height * pitch;
    memset(out, 0, size_t(font.count) * FONT_GLYPH_ROWS * pitch);
    for (int g = 0; g < font.count; ++g) memcpy(out + g * FONT_GLYPH_ROWS * pitch, font.glyphs + g * glyph, size_t(glyph));
}

// ---- the configured font ----

static bool ends_with(const char* s, const char* end) {
    size_t n = strlen(s), m = strlen(end);
    return n >= m && strcmp(s + n - m, end) == 0;
}

static bool regular_file(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

static bool joined(char* path, size_t size, const char* a, const char* b, const char* c, const char* d) {
    int n = snprintf(path, size, "%s%s%s%s", a, b, c, d);
    return n > 0 && size_t(n) < size;
}

// One setting of a shell-variable file: NAME=value or NAME="value".
static void setting(const char* line, const char* name, char* value, size_t size) {
    size_t n = strlen(name);
    if (strncmp(line, name, n) != 0 || line[n] != '=') return;
    const char* v = line + n + 1;
    if (*v == '"') ++v;
    size_t i = 0;
    while (v[i] && v[i] != '"' && v[i] != '\n' && i + 1 < size) {
        value[i] = v[i];
        ++i;
    }
    value[i] = 0;
    // A name only: nothing that reaches out of the fonts' folder.
    if (strchr(value, '/') || strstr(value, "..")) value[0] = 0;
}

bool configured_font_file(const char* root, char* path, size_t size) {
    char folder[512];
    if (joined(folder, sizeof folder, root, "/etc/console-setup", "", "")) {
        if (DIR* dir = opendir(folder)) {
            bool found = false;
            while (struct dirent* entry = readdir(dir)) {
                const char* name = entry->d_name;
                if (strncmp(name, "cached_", 7) == 0 && ends_with(name, ".psf.gz") &&
                    joined(path, size, folder, "/", name, "") && regular_file(path)) {
                    found = true;
                    break;
                }
            }
            closedir(dir);
            if (found) return true;
        }
    }
    char file[512];
    if (!joined(file, sizeof file, root, "/etc/default/console-setup", "", "")) return false;
    FILE* f = fopen(file, "r");
    if (!f) return false;
    char line[256], codeset[64] = "", face[64] = "", font_size[64] = "";
    while (fgets(line, sizeof line, f)) {
        setting(line, "CODESET", codeset, sizeof codeset);
        setting(line, "FONTFACE", face, sizeof face);
        setting(line, "FONTSIZE", font_size, sizeof font_size);
    }
    fclose(f);
    // CODESET="guess" is resolved from the locale by console-setup itself;
    // not guessed again here.
    if (!codeset[0] || strcmp(codeset, "guess") == 0 || !face[0] || !font_size[0]) return false;
    char fonts[512], stem[200];
    if (!joined(fonts, sizeof fonts, root, "/usr/share/consolefonts/", "", "")) return false;
    if (!joined(stem, sizeof stem, codeset, "-", face, "")) return false;
    // FONTSIZE "8x16" names Fixed16, VGA16 and the like; Terminus also has "Terminus16x8"-style names.
    const char* height = strchr(font_size, 'x');
    const char* sizes[2] = {height ? height + 1 : font_size, font_size};
    for (const char* s : sizes) {
        char name[300];
        if (joined(name, sizeof name, stem, s, ".psf.gz", "") && joined(path, size, fonts, name, "", "") &&
            regular_file(path))
            return true;
    }
    return false;
}

bool font_file_read(const char* path, uint8_t* out, size_t* out_length) {
    static uint8_t packed[FONT_FILE_MOST + 1];
    int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    size_t length = 0;
    for (;;) {
        ssize_t n = read(fd, packed + length, sizeof packed - length);
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        length += size_t(n);
        if (length == sizeof packed) break;
    }
    close(fd);
    if (length > FONT_FILE_MOST) return false;
    if (length >= 2 && packed[0] == 0x1F && packed[1] == 0x8B)
        return gzip_unpacked(packed, length, out, FONT_FILE_MOST, out_length);
    memcpy(out, packed, length);
    *out_length = length;
    return true;
}
