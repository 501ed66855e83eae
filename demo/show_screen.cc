// Prints what a DOS program left on the screen, in its colours, on a UTF-8
// terminal: a screen dump of SCRDUMP, or (with --file) a display file in the
// PC character set whose ANSI colour codes pass through to the terminal.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../platform/pc_text.h"
#include "../tests/dos_files.h"

static std::string utf8(unsigned char c) {
    char glyph[4];
    return std::string(glyph, cp437_utf8(c, glyph));
}

static int show_dump(const std::string& data) {
    if (data.size() < sizeof(DumpHeader)) return 1;
    const DumpHeader* d = reinterpret_cast<const DumpHeader*>(data.data());
    const unsigned char* cells = reinterpret_cast<const unsigned char*>(data.data()) + sizeof(DumpHeader);
    if (data.size() < sizeof(DumpHeader) + size_t(d->rows) * d->columns * 2) return 1;
    int last = -1;
    for (int r = 0; r < d->rows; ++r) {
        for (int c = 0; c < d->columns; ++c) {
            unsigned char ch = cells[(r * d->columns + c) * 2], attribute = cells[(r * d->columns + c) * 2 + 1];
            if (attribute != last) {
                int fg = attribute & 7, bright = attribute >> 3 & 1, bg = attribute >> 4 & 7;
                std::printf("\x1b[0;%s3%d;4%dm", bright ? "1;" : "", ansi_colour(fg), ansi_colour(bg));
                last = attribute;
            }
            std::fputs(utf8(ch).c_str(), stdout);
        }
        std::fputs("\x1b[0m\n", stdout);
        last = -1;
    }
    std::printf("(BIOS mode %d, %d x %d, cursor at column %d, row %d)\n", d->mode, d->columns, d->rows,
                d->cursor_column + 1, d->cursor_row + 1);
    return 0;
}

static int show_file(const std::string& data) {
    for (size_t i = 0; i < data.size(); ++i) {
        unsigned char c = data[i];
        if (c == 0x1B && i + 1 < data.size() && data[i + 1] == '[') {
            // Colour codes pass; others, such as clearing the screen, are not the terminal's business.
            size_t end = data.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (data[end] == 'm') std::fputs(data.substr(i, end - i + 1).c_str(), stdout);
            i = end;
        } else if (c == '\n') {
            std::fputc('\n', stdout);
        } else if (c != '\r') {
            std::fputs(utf8(c).c_str(), stdout);
        }
    }
    std::fputs("\x1b[0m\n", stdout);
    return 0;
}

int main(int argc, char** argv) {
    bool file = argc == 3 && std::string(argv[1]) == "--file";
    if (argc != 2 && !file) {
        std::fprintf(stderr, "usage: show_screen DUMP | show_screen --file DISPLAY-FILE\n");
        return 2;
    }
    std::ifstream in(argv[argc - 1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "show_screen: cannot read %s\n", argv[argc - 1]);
        return 1;
    }
    std::stringstream s;
    s << in.rdbuf();
    return file ? show_file(s.str()) : show_dump(s.str());
}
