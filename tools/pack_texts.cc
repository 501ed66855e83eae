// Packs a program's screen texts at build time by recursive byte-pair coding:
// the most frequent pair of neighbouring symbols becomes a new code, again
// and again, while a code saves bytes and codes are left (80h to FFh). Each
// code's pair is two bytes of the table it writes; the console unpacks the
// texts as it prints them (print_packed, print_packed_rows), and this tool
// unpacks everything it packed before it writes a byte.
// Usage: pack_texts dateflip|rowsy OUTPUT.cc
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../dateflip/texts.h"
#include "../rowsy/texts.h"

const int FIRST_CODE = 0x80, CODE_COUNT = 128;
// A code costs its two bytes of table and saves one byte where it stands.
const int LEAST_WORTHWHILE_COUNT = 3;

using Symbols = std::vector<int>;

// One text to pack: plain, or a list of rows as print_packed_rows takes them
// (row number, text, zero; a zero row number ends the list).
struct Text {
    const char* name;
    std::string data;
    bool rows;
};

struct Program {
    const char* name;
    std::vector<Text> texts;
};

static std::string rows_of(const char* list, size_t size) { return std::string(list, size); }

static const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"dateflip",
         {{"DATEFLIP_PACKED_COMPLETE", dateflip_texts::COMPLETE, false},
          {"DATEFLIP_PACKED_WARNING", dateflip_texts::WARNING, false},
          {"DATEFLIP_PACKED_TITLE", dateflip_texts::TITLE, false},
          {"DATEFLIP_PACKED_PAGE_1", rows_of(dateflip_texts::PAGE_1, sizeof dateflip_texts::PAGE_1), true},
          {"DATEFLIP_PACKED_PAGE_2", rows_of(dateflip_texts::PAGE_2, sizeof dateflip_texts::PAGE_2), true}}},
        {"rowsy",
         {{"ROWSY_PACKED_TITLE", rowsy_texts::TITLE, false},
          {"ROWSY_PACKED_PAGE", rows_of(rowsy_texts::PAGE, sizeof rowsy_texts::PAGE), true}}},
    };
    return all;
}

[[noreturn]] static void fail(const std::string& why) {
    std::fprintf(stderr, "pack_texts: %s\n", why.c_str());
    std::exit(1);
}

// The texts of one entry, with the row number of each (0 for a plain text).
static std::vector<std::pair<int, std::string>> pieces_of(const Text& text) {
    std::vector<std::pair<int, std::string>> pieces;
    if (!text.rows) return {{0, text.data}};
    size_t at = 0;
    while (at < text.data.size() && text.data[at] != 0) {
        int row = static_cast<unsigned char>(text.data[at++]);
        size_t end = text.data.find('\0', at);
        if (end == std::string::npos) fail(std::string(text.name) + ": a row without its zero");
        pieces.push_back({row, text.data.substr(at, end - at)});
        at = end + 1;
    }
    if (at + 1 != text.data.size()) fail(std::string(text.name) + ": bytes after the closing zero");
    return pieces;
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

static void unpack(const std::vector<Pair>& table, int symbol, std::string& out) {
    if (symbol < FIRST_CODE) {
        out += static_cast<char>(symbol);
        return;
    }
    unpack(table, table[symbol - FIRST_CODE].first, out);
    unpack(table, table[symbol - FIRST_CODE].second, out);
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
    if (argc != 3) fail("usage: pack_texts dateflip|rowsy OUTPUT.cc");
    const Program* program = nullptr;
    for (const Program& p : programs())
        if (std::strcmp(p.name, argv[1]) == 0) program = &p;
    if (!program) fail(std::string("no texts for ") + argv[1]);

    // Every text of the program, one symbol a byte.
    std::vector<std::pair<int, std::string>> pieces;
    std::vector<size_t> first_piece;  // of each entry
    for (const Text& text : program->texts) {
        first_piece.push_back(pieces.size());
        for (const auto& piece : pieces_of(text)) pieces.push_back(piece);
    }
    first_piece.push_back(pieces.size());
    std::vector<Symbols> texts;
    for (const auto& [row, text] : pieces) {
        if (row < 0 || row >= FIRST_CODE) fail("a row number out of range");
        Symbols s;
        for (unsigned char c : text) {
            // The console draws each byte as its glyph: no control bytes.
            if (c < ' ' || c >= FIRST_CODE) fail("a byte that is no printable ASCII in \"" + text + "\"");
            s.push_back(c);
        }
        texts.push_back(s);
    }

    std::vector<Pair> table;
    while (table.size() < CODE_COUNT) {
        std::map<Pair, int> counts = pair_counts(texts);
        Pair best{};
        int best_count = 0;
        for (const auto& [pair, count] : counts)
            if (count > best_count) best = pair, best_count = count;
        if (best_count < LEAST_WORTHWHILE_COUNT) break;
        replace_pair(texts, best, FIRST_CODE + int(table.size()));
        table.push_back(best);
    }

    for (size_t i = 0; i < texts.size(); ++i) {
        std::string back;
        for (int symbol : texts[i]) unpack(table, symbol, back);
        if (back != pieces[i].second) fail("\"" + pieces[i].second + "\" does not unpack as it was");
    }

    std::string out = std::string("// Made at build time by tools/pack_texts.cc from ") + program->name +
                      "/texts.h.\n#include <stdint.h>\n\n";
    std::vector<int> pair_bytes;
    for (const Pair& pair : table) pair_bytes.insert(pair_bytes.end(), {pair.first, pair.second});
    out += "extern const uint8_t PACKED_TEXT_PAIRS[] = {" + c_bytes(pair_bytes) + "\n};\n";
    for (size_t t = 0; t < program->texts.size(); ++t) {
        std::vector<int> bytes;
        for (size_t i = first_piece[t]; i < first_piece[t + 1]; ++i) {
            if (program->texts[t].rows) bytes.push_back(pieces[i].first);
            bytes.insert(bytes.end(), texts[i].begin(), texts[i].end());
            bytes.push_back(0);
        }
        if (program->texts[t].rows) bytes.push_back(0);
        out += "extern const uint8_t " + std::string(program->texts[t].name) + "[] = {" + c_bytes(bytes) + "\n};\n";
    }

    std::FILE* file = std::fopen(argv[2], "w");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0)
        fail(std::string("cannot write ") + argv[2]);
    return 0;
}
