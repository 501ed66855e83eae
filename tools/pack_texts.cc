// Packs a program's screen texts at build time by recursive byte-pair coding:
// the most frequent pair of neighbouring symbols becomes a new code, again
// and again, while a code saves bytes and codes are left (80h to FFh, then
// the control bytes). The texts and the pair table are laid out as
// console/packed_text.h states; the console unpacks the texts as it prints
// them (print_packed), and this tool unpacks everything it packed before it
// writes a byte.
// Usage: pack_texts dateflip|rowsy OUTPUT.cc OUTPUT.h
// OUTPUT.cc holds the pair table and the packed arrays, OUTPUT.h declares
// the arrays for the program.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../console/packed_text.h"
#include "../dateflip/texts.h"
#include "../rowsy/texts.h"

static bool is_literal(int c) { return is_packed_glyph(c) || c == PACKED_NEW_LINE; }
// The codes in the order this tool gives them out.
static std::vector<int> codes() {
    std::vector<int> all;
    for (int c = 0x80; c <= 0xFF; ++c) all.push_back(c);
    for (int c = 1; c < ' '; ++c)
        if (!is_literal(c)) all.push_back(c);
    return all;
}
// A code costs its two bytes of table and saves one byte where it stands.
const int LEAST_WORTHWHILE_COUNT = 3;
// Pairs nest no deeper, so that the console's unpacking, a call a level,
// stays within the stack that dos/dos.ld gives.
const int MOST_NESTING = 8;

using Symbols = std::vector<int>;

struct Text {
    std::string name;  // of the packed array
    const char* data;
};

struct Program {
    const char* name;
    std::vector<Text> texts;
};

// Each program's texts as its texts.h lists them, packed as NAME_PACKED_text.
#define LISTED_TEXT(prefix, name, text) {std::string(prefix "_PACKED_") + #name, text},
#define DATEFLIP_TEXT(name, text) LISTED_TEXT("DATEFLIP", name, text)
#define ROWSY_TEXT(name, text) LISTED_TEXT("ROWSY", name, text)
static const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"dateflip", {DATEFLIP_TEXTS(DATEFLIP_TEXT)}},
        {"rowsy", {ROWSY_TEXTS(ROWSY_TEXT)}},
    };
    return all;
}

[[noreturn]] static void fail(const std::string& why) {
    std::fprintf(stderr, "pack_texts: %s\n", why.c_str());
    std::exit(1);
}

static void write_file(const char* name, const std::string& text) {
    std::FILE* file = std::fopen(name, "w");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
        fail(std::string("cannot write ") + name);
}

using Pair = std::pair<int, int>;

// How often each pair stands in the texts, not counting a pair twice where
// it overlaps itself (as in three blanks).
static std::map<Pair, int> pair_counts(const std::vector<Symbols>& texts) {
    std::map<Pair, int> counts;
    for (const Symbols& s : texts) {
        bool counted_last = false;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            Pair pair{s[i], s[i + 1]};
            if (counted_last && i > 0 && Pair{s[i - 1], s[i]} == pair) {
                counted_last = false;
                continue;
            }
            ++counts[pair];
            counted_last = true;
        }
    }
    return counts;
}

static void replace_pair(std::vector<Symbols>& texts, Pair pair, int code) {
    for (Symbols& s : texts) {
        Symbols out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (i + 1 < s.size() && Pair{s[i], s[i + 1]} == pair) {
                out.push_back(code);
                ++i;
            } else {
                out.push_back(s[i]);
            }
        }
        s = out;
    }
}

static void unpack(const std::map<int, Pair>& table, int symbol, std::string& out) {
    if (is_literal(symbol)) {
        out += static_cast<char>(symbol);
        return;
    }
    unpack(table, table.at(symbol).first, out);
    unpack(table, table.at(symbol).second, out);
}

static std::string c_bytes(const std::vector<int>& bytes) {
    std::string out;
    char hex[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
        out += (i % 16 == 0 ? "\n   " : "") + std::string(" ") + hex;
    }
    return out;
}

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: pack_texts dateflip|rowsy OUTPUT.cc OUTPUT.h");
    const Program* program = nullptr;
    for (const Program& p : programs())
        if (std::strcmp(p.name, argv[1]) == 0) program = &p;
    if (!program) fail(std::string("no texts for ") + argv[1]);

    // Every text of the program, one symbol a byte.
    std::vector<Symbols> texts;
    for (const Text& text : program->texts) {
        Symbols s;
        for (const char* p = text.data; *p; ++p) {
            unsigned char c = *p;
            // The console draws each byte as its glyph, but for the new line.
            if (!is_literal(c)) fail(text.name + ": a byte that is no printable ASCII");
            s.push_back(c);
        }
        texts.push_back(s);
    }

    std::map<int, Pair> table;   // by code
    std::map<int, int> nesting;  // of each code; a byte is 0
    auto nesting_of = [&](int symbol) { return is_literal(symbol) ? 0 : nesting[symbol]; };
    for (int code : codes()) {
        std::map<Pair, int> counts = pair_counts(texts);
        Pair best{};
        int best_count = 0;
        for (const auto& [pair, count] : counts)
            if (count > best_count && std::max(nesting_of(pair.first), nesting_of(pair.second)) < MOST_NESTING)
                best = pair, best_count = count;
        if (best_count < LEAST_WORTHWHILE_COUNT) break;
        replace_pair(texts, best, code);
        table[code] = best;
        nesting[code] = 1 + std::max(nesting_of(best.first), nesting_of(best.second));
    }

    for (size_t i = 0; i < texts.size(); ++i) {
        std::string back;
        for (int symbol : texts[i]) unpack(table, symbol, back);
        if (back != program->texts[i].data) fail(program->texts[i].name + " does not unpack as it was");
    }

    std::string out = std::string("// Made at build time by tools/pack_texts.cc from ") + program->name +
                      "/texts.h.\n#include <stdint.h>\n\n";
    // The pairs by index; where no code has an index (zero, the new line) the bytes are 0.
    std::vector<int> pair_bytes;
    for (const auto& [code, pair] : table) {
        size_t at = 2 * size_t(packed_pair_index(code));
        if (pair_bytes.size() < at + 2) pair_bytes.resize(at + 2);
        pair_bytes[at] = pair.first;
        pair_bytes[at + 1] = pair.second;
    }
    out += "extern const uint8_t PACKED_TEXT_PAIRS[] = {" + c_bytes(pair_bytes) + "\n};\n";
    for (size_t i = 0; i < texts.size(); ++i) {
        std::vector<int> bytes = texts[i];
        bytes.push_back(PACKED_END);
        out += "extern const uint8_t " + program->texts[i].name + "[] = {" + c_bytes(bytes) + "\n};\n";
    }
    std::string header = std::string("// Made at build time by tools/pack_texts.cc from ") + program->name +
                         "/texts.h: its texts, packed,\n// for print_packed.\n#pragma once\n#include <stdint.h>\n\n";
    for (const Text& text : program->texts) header += "extern const uint8_t " + text.name + "[];\n";

    write_file(argv[2], out);
    write_file(argv[3], header);
    return 0;
}
