// Console font files: the gzip-packed PSF fonts that console-setup ships,
// read by the standard switch on a console whose driver has no default font.
// The packed inputs are made by the machine's own gzip, so that every kind
// of deflate block it writes is met; damaged copies must all be refused.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../unix/font_files.h"
#include "../unix/psf.h"
#include "../unix/font_rows.h"
#include "check.h"

typedef std::vector<uint8_t> Bytes;

static std::string temporary_folder() {
    char name[] = "/tmp/font-files-XXXXXX";
    return mkdtemp(name) ? name : "";
}

static void write_file(const std::string& path, const Bytes& data) {
    FILE* f = fopen(path.c_str(), "wb");
    CHECK(f != nullptr);
    if (!f) return;
    if (!data.empty()) fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

static Bytes read_whole(FILE* f) {
    Bytes out;
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back(uint8_t(c));
    return out;
}

// `data` packed by gzip with `options`; from a file, so that its name is in the header.
static Bytes gzipped(const Bytes& data, const char* options) {
    std::string folder = temporary_folder(), file = folder + "/FONT.psf";
    write_file(file, data);
    std::string command = std::string("gzip -c ") + options + " " + file;
    FILE* p = popen(command.c_str(), "r");
    Bytes out = p ? read_whole(p) : Bytes();
    if (p) CHECK_EQ(0, pclose(p));
    unlink(file.c_str());
    rmdir(folder.c_str());
    return out;
}

// The type of the first deflate block after the header's fixed part and name.
static int first_block_type(const Bytes& gz) {
    size_t at = 10;
    if (gz[3] & 8)
        while (gz[at++] != 0) {}
    return gz[at] >> 1 & 3;
}

static Bytes noise(size_t n) {
    Bytes b(n);
    uint32_t x = 12345;
    for (auto& c : b) c = uint8_t((x = x * 1103515245 + 12345) >> 16);
    return b;
}

static Bytes font_like(size_t n) {
    // Glyph rows: many repeats at varied distances, a few hundred distinct bytes.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i % 16 < 3 || i % 16 > 13) ? 0 : (i / 16 * 37 + i % 5) & 0x7E);
    return b;
}

static uint8_t out[FONT_FILE_MOST];

struct PackedCase {
    const char* what;
    Bytes data;
    const char* options;
    int block_type;  // 0 stored, 1 fixed Huffman, 2 dynamic Huffman
};

static std::vector<PackedCase> packed_cases() {
    const char* text = "hello hello hello, a short text";
    return {{"stored (noise does not pack)", noise(40000), "-9", 0},
            {"fixed Huffman (a short text)", Bytes(text, text + strlen(text)), "-9", 1},
            {"dynamic Huffman (a font's rows)", font_like(40000), "-9", 2},
            {"dynamic Huffman, fastest", font_like(40000), "-1", 2},
            {"empty", Bytes(), "-9", 1}};
}

TEST(what_gzip_packs_comes_back_byte_for_byte) {
    for (const PackedCase& c : packed_cases()) {
        check_context(c.what);
        Bytes gz = gzipped(c.data, c.options);
        CHECK(gz.size() > 18);
        if (gz.size() <= 18) continue;
        CHECK_EQ(c.block_type, first_block_type(gz));
        size_t length = 12345;
        CHECK(gzip_unpacked(gz.data(), gz.size(), out, sizeof out, &length));
        CHECK_EQ(c.data.size(), length);
        CHECK(length == c.data.size() && (length == 0 || memcmp(out, c.data.data(), length) == 0));
    }
}

TEST(a_truncated_or_damaged_gzip_file_is_refused_never_misread) {
    for (const PackedCase& c : packed_cases()) {
        check_context(c.what);
        Bytes gz = gzipped(c.data, c.options);
        size_t length;
        // Every prefix (of a large one, those near its ends and a spread between): refused.
        int taken = 0;
        for (size_t n = 0; n < gz.size(); n += (n < 64 || gz.size() - n < 64) ? 1 : 97)
            taken += gzip_unpacked(gz.data(), n, out, sizeof out, &length);
        CHECK_EQ(0, taken);
        // Every byte changed (a few bit patterns): refused, or (a header byte
        // such as the time) the very same data.
        int misread = 0;
        size_t step = gz.size() > 3000 ? 101 : 1;
        for (size_t i = 0; i < gz.size(); i += step)
            for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
                Bytes bad = gz;
                bad[i] ^= flip;
                if (gzip_unpacked(bad.data(), bad.size(), out, sizeof out, &length) &&
                    (length != c.data.size() || (length > 0 && memcmp(out, c.data.data(), length) != 0)))
                    ++misread;
            }
        CHECK_EQ(0, misread);
        // Trailing bytes after the member: refused.
        Bytes longer = gz;
        longer.push_back(0);
        CHECK(!gzip_unpacked(longer.data(), longer.size(), out, sizeof out, &length));
    }
}

TEST(hostile_deflate_streams_are_refused) {
    // A gzip header and trailer around hand-made deflate bits.
    auto member = [](Bytes deflate, uint32_t crc, uint32_t size) {
        Bytes b = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
        b.insert(b.end(), deflate.begin(), deflate.end());
        for (uint32_t v : {crc, size})
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> 8 * k));
        return b;
    };
    struct Hostile {
        const char* what;
        Bytes deflate;
    } cases[] = {
        // Fixed block, first symbol 257 (copy 3) with distance 1: nothing yet written to copy.
        {"a copy from before the start", {0x03, 0x02, 0x00}},
        {"block type 3", {0x07, 0x00}},
        {"a stored block whose length and complement disagree", {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}},
        {"a stored block longer than the file", {0x01, 0xFF, 0x7F, 0x00, 0x80, 'a'}},
        // Dynamic block: 286+ length codes asked for (HLIT 30).
        {"too many length codes", {0xF5, 0xFF, 0xFF, 0xFF}},
        {"no blocks at all", {}},
    };
    for (const Hostile& h : cases) {
        check_context(h.what);
        Bytes gz = member(h.deflate, 0, 0);
        size_t length;
        CHECK(!gzip_unpacked(gz.data(), gz.size(), out, sizeof out, &length));
    }
    // Data that unpacks larger than the room given: refused, not cut.
    Bytes gz = gzipped(font_like(40000), "-9");
    size_t length;
    CHECK(!gzip_unpacked(gz.data(), gz.size(), out, 39999, &length));
    CHECK(gzip_unpacked(gz.data(), gz.size(), out, 40000, &length));
    // Not gzip at all.
    Bytes text = {'P', 'S', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CHECK(!gzip_unpacked(text.data(), text.size(), out, sizeof out, &length));
}

// ---- PSF fonts ----

static void put32(Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> 8 * k));
}

// A PSF2 font, each glyph's rows its number and its row; with `table`, each
// glyph g maps U+0100+g, glyph 65 also U+0041, and a sequence that is skipped.
static Bytes psf2(uint32_t width, uint32_t height, uint32_t count, bool table) {
    uint32_t pitch = (width + 7) / 8;
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    put32(b, 0);
    put32(b, 32);
    put32(b, table ? 1 : 0);
    put32(b, count);
    put32(b, height * pitch);
    put32(b, height);
    put32(b, width);
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t r = 0; r < height * pitch; ++r) b.push_back(uint8_t(g * 7 + r));
    if (table)
        for (uint32_t g = 0; g < count; ++g) {
            uint32_t u = 0x100 + g;  // two bytes of UTF-8 up to U+07FF
            b.push_back(uint8_t(0xC0 | u >> 6));
            b.push_back(uint8_t(0x80 | (u & 0x3F)));
            if (g == 65) b.push_back('A');
            b.push_back(0xFE);  // a sequence: A and a combining ring
            b.insert(b.end(), {'A', 0xCC, 0x8A});
            b.push_back(0xFF);
        }
    return b;
}

static Bytes psf1(int height, bool wide_set, bool table) {
    int count = wide_set ? 512 : 256;
    Bytes b = {0x36, 0x04, uint8_t((wide_set ? 1 : 0) | (table ? 2 : 0)), uint8_t(height)};
    for (int g = 0; g < count; ++g)
        for (int r = 0; r < height; ++r) b.push_back(uint8_t(g * 7 + r));
    if (table)
        for (int g = 0; g < count; ++g) {
            b.push_back(uint8_t(g));  // glyph g shows U+0000+g
            b.push_back(0);
            b.push_back(0xFF);
            b.push_back(0xFF);
        }
    return b;
}

static bool glyphs_in_place(const PsfFont& font) {
    static uint8_t laid[512 * FONT_GLYPH_ROWS * 4];
    memset(laid, 0xAA, sizeof laid);
    psf_glyphs_for_console(font, laid);
    int pitch = (font.width + 7) / 8;
    for (int g = 0; g < font.count; ++g)
        for (int r = 0; r < FONT_GLYPH_ROWS * pitch; ++r)
            if (laid[g * FONT_GLYPH_ROWS * pitch + r] != (r < font.height * pitch ? uint8_t(g * 7 + r) : 0)) return false;
    return true;
}

TEST(psf1_and_psf2_fonts_give_their_glyphs_each_in_its_32_rows) {
    struct {
        const char* what;
        Bytes file;
        int width, height, count;
        bool table;
    } cases[] = {
        {"PSF1 8 x 16", psf1(16, false, false), 8, 16, 256, false},
        {"PSF1 8 x 8, 512 glyphs, a table", psf1(8, true, true), 8, 8, 512, true},
        {"PSF2 8 x 16, a table", psf2(8, 16, 256, true), 8, 16, 256, true},
        {"PSF2 12 x 24, two bytes a row", psf2(12, 24, 512, false), 12, 24, 512, false},
        {"PSF2 32 x 32, the widest", psf2(32, 32, 256, false), 32, 32, 256, false},
    };
    for (auto& c : cases) {
        check_context(c.what);
        PsfFont font;
        CHECK(psf_read(c.file.data(), c.file.size(), &font));
        CHECK_EQ(c.width, font.width);
        CHECK_EQ(c.height, font.height);
        CHECK_EQ(c.count, font.count);
        CHECK_EQ(c.table, font.table != nullptr);
        CHECK(glyphs_in_place(font));
    }
}

TEST(a_fonts_unicode_table_becomes_the_screens_map_without_its_sequences) {
    static FontMapEntry map[2048];
    int entries = 0;
    Bytes two = psf2(8, 16, 256, true);
    PsfFont font;
    CHECK(psf_read(two.data(), two.size(), &font));
    CHECK(psf_unicode_map(font, map, 2048, &entries));
    CHECK_EQ(257, entries);  // one each, and glyph 65's 'A'; no sequence
    bool all = true;
    int a_at = -1;
    for (int i = 0; i < entries; ++i) {
        if (map[i].unicode == 'A') a_at = map[i].glyph;
        else all = all && map[i].unicode == 0x100 + map[i].glyph;
    }
    CHECK(all);
    CHECK_EQ(65, a_at);
    CHECK(!psf_unicode_map(font, map, 256, &entries));  // more than the room: refused
    Bytes one = psf1(16, false, true);
    CHECK(psf_read(one.data(), one.size(), &font));
    CHECK(psf_unicode_map(font, map, 2048, &entries));
    CHECK_EQ(256, entries);
    CHECK(map[200].unicode == 200 && map[200].glyph == 200);
    // A table cut short, or with broken UTF-8: refused.
    two.pop_back();
    CHECK(psf_read(two.data(), two.size(), &font));
    CHECK(!psf_unicode_map(font, map, 2048, &entries));
    Bytes broken = psf2(8, 16, 256, true);
    broken[32 + 256 * 16] = 0xC4;
    broken[32 + 256 * 16 + 1] = 0x41;  // no continuation byte
    CHECK(psf_read(broken.data(), broken.size(), &font));
    CHECK(!psf_unicode_map(font, map, 2048, &entries));
}

TEST(a_malformed_font_is_refused) {
    auto with = [](Bytes b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> 8 * k);
        return b;
    };
    Bytes good = psf2(8, 16, 256, false), good1 = psf1(16, false, false);
    struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"cut in the glyphs", Bytes(good.begin(), good.end() - 1)},
        {"a header longer than the file", with(good, 8, uint32_t(good.size() + 1))},
        {"a header shorter than its fields", with(good, 8, 16)},
        {"a glyph size that is not the rows' size", with(good, 20, 15)},
        {"no glyphs", with(good, 16, 0)},
        {"more than 512 glyphs", with(good, 16, 513)},
        {"a count that overflows", with(with(good, 16, 0xFFFFFFFF), 20, 0x10000000)},
        {"0 pixels wide", with(with(good, 28, 0), 20, 0)},
        {"33 lines high", with(with(good, 24, 33), 20, 33)},
        {"PSF1 cut in the glyphs", Bytes(good1.begin(), good1.end() - 1)},
        {"PSF1 0 lines high", Bytes({0x36, 0x04, 0, 0})},
        {"neither PSF1 nor PSF2", Bytes(40, 0)},
        {"empty", Bytes()},
    };
    for (auto& c : cases) {
        check_context(c.what);
        PsfFont font;
        CHECK(!psf_read(c.file.data(), c.file.size(), &font));
    }
}

// ---- the configured font ----

static void make_folders(const std::string& root, const char* path) {
    std::string p = root;
    for (const char* s = path; *s; ++s) {
        if (*s == '/' && p.size() > root.size()) mkdir(p.c_str(), 0755);
        p += *s;
    }
    mkdir(p.c_str(), 0755);
}

TEST(the_configured_font_is_console_setups_cached_font_else_its_face_and_size) {
    std::string root = temporary_folder();
    make_folders(root, "/etc/console-setup");
    make_folders(root, "/etc/default");
    make_folders(root, "/usr/share/consolefonts");
    char path[512];
    CHECK(!configured_font_file(root.c_str(), path, sizeof path));  // none there
    write_file(root + "/usr/share/consolefonts/Lat15-Fixed16.psf.gz", gzipped(psf2(8, 16, 256, true), "-9"));
    write_file(root + "/usr/share/consolefonts/Lat15-TerminusBold8x16.psf.gz", Bytes(1, 0));
    make_folders(root, "/tmp");
    write_file(root + "/tmp/Lat15-Fixed16.psf.gz", Bytes(1, 0));  // out of the fonts' folder
    struct {
        const char* settings;
        const char* found;  // nullptr: none
    } cases[] = {
        {"CODESET=\"Lat15\"\nFONTFACE=\"Fixed\"\nFONTSIZE=\"8x16\"\n", "/usr/share/consolefonts/Lat15-Fixed16.psf.gz"},
        {"CODESET=Lat15\nFONTFACE=TerminusBold\nFONTSIZE=8x16\n", "/usr/share/consolefonts/Lat15-TerminusBold8x16.psf.gz"},
        {"CODESET=\"guess\"\nFONTFACE=\"Fixed\"\nFONTSIZE=\"8x16\"\n", nullptr},  // the locale's, not guessed here
        {"CODESET=\"Lat15\"\nFONTFACE=\"Fixed\"\nFONTSIZE=\"8x14\"\n", nullptr},  // not installed
        {"CODESET=\"../../../tmp/Lat15\"\nFONTFACE=\"Fixed\"\nFONTSIZE=\"8x16\"\n", nullptr},
        {"FONTFACE=\"Fixed\"\nFONTSIZE=\"8x16\"\n", nullptr},
    };
    for (auto& c : cases) {
        check_context(c.settings);
        std::string s = c.settings;
        write_file(root + "/etc/default/console-setup", Bytes(s.begin(), s.end()));
        bool found = configured_font_file(root.c_str(), path, sizeof path);
        CHECK_EQ(c.found != nullptr, found);
        if (found && c.found) CHECK_EQ(root + c.found, std::string(path));
    }
    // The cached font console-setup saved comes first; a folder of that name is no font.
    make_folders(root, "/etc/console-setup/cached_Folder.psf.gz");
    write_file(root + "/etc/console-setup/cached_UTF-8_del.kmap.gz", Bytes(1, 0));
    // Nor a link to a device or a pipe, which would never end or never answer.
    CHECK_EQ(0, symlink("/dev/zero", (root + "/etc/console-setup/cached_Zero.psf.gz").c_str()));
    CHECK_EQ(0, mkfifo((root + "/etc/console-setup/cached_Pipe.psf.gz").c_str(), 0644));
    CHECK(!configured_font_file(root.c_str(), path, sizeof path) ||
          std::string(path).find("/usr/share/consolefonts/") != std::string::npos);
    write_file(root + "/etc/console-setup/cached_Lat15-Fixed16.psf.gz", gzipped(psf1(16, false, false), "-9"));
    CHECK(configured_font_file(root.c_str(), path, sizeof path));
    CHECK_EQ(root + "/etc/console-setup/cached_Lat15-Fixed16.psf.gz", std::string(path));
    // And it reads back as the font it is; a plain PSF file too.
    static uint8_t file[FONT_FILE_MOST];
    size_t length;
    PsfFont font;
    CHECK(font_file_read(path, file, &length) && psf_read(file, length, &font));
    CHECK(font.height == 16 && font.count == 256 && glyphs_in_place(font));
    write_file(root + "/plain.psf", psf2(8, 8, 256, false));
    CHECK(font_file_read((root + "/plain.psf").c_str(), file, &length) && psf_read(file, length, &font));
    CHECK_EQ(8, font.height);
    // Larger than any font: refused.
    write_file(root + "/huge.psf", Bytes(FONT_FILE_MOST + 1, 0x36));
    CHECK(!font_file_read((root + "/huge.psf").c_str(), file, &length));
    CHECK(!font_file_read((root + "/missing.psf.gz").c_str(), file, &length));
    std::string remove = "rm -rf " + root;
    CHECK_EQ(0, system(remove.c_str()));
}
