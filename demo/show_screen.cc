// Prints what a DOS program left on the screen, in its colours, on a UTF-8
// terminal: a screen dump of SCRDUMP, without the blank rows at its end, or
// (with --file) a display file in the PC character set whose ANSI colour
// codes pass through to the terminal. Colours only on a terminal: into a
// file or a pipe it writes the text alone.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

static bool in_colour = false;

static void colour_code(const std::string& code) {
    if (in_colour) std::fputs(code.c_str(), stdout);
}

#include "../platform/pc_text.h"
#include "../tests/dos_files.h"

static std::string utf8(unsigned char c) {
    char glyph[4];
    return std::string(glyph, cp437_utf8(c, glyph));
}

// A cell shows nothing when it is a blank character on a black background.
static bool blank_cell(unsigned char ch, unsigned char attribute) {
    return (ch == ' ' || ch == 0 || ch == 0xFF) && (attribute & 0x70) == 0;
}

static int show_dump(const std::string& data) {
    if (data.size() < sizeof(DumpHeader)) return 1;
    const DumpHeader* d = reinterpret_cast<const DumpHeader*>(data.data());
    const unsigned char* cells = reinterpret_cast<const unsigned char*>(data.data()) + sizeof(DumpHeader);
    if (data.size() < sizeof(DumpHeader) + size_t(d->rows) * d->columns * 2) return 1;
    // Rows and row ends that show nothing are left out.
    auto shown = [&](int r) {
        int end = d->columns;
        while (end > 0 && blank_cell(cells[(r * d->columns + end - 1) * 2], cells[(r * d->columns + end - 1) * 2 + 1]))
            --end;
        return end;
    };
    int rows = d->rows;
    while (rows > 0 && shown(rows - 1) == 0) --rows;
    for (int r = 0; r < rows; ++r) {
        int last = -1, end = shown(r);
        for (int c = 0; c < end; ++c) {
            unsigned char ch = cells[(r * d->columns + c) * 2], attribute = cells[(r * d->columns + c) * 2 + 1];
            if (attribute != last) {
                int fg = attribute & 7, bright = attribute >> 3 & 1, bg = attribute >> 4 & 7;
                colour_code("\x1b[0;" + std::string(bright ? "1;" : "") + "3" + std::to_string(ansi_colour(fg)) + ";4" +
                            std::to_string(ansi_colour(bg)) + "m");
                last = attribute;
            }
            std::fputs(utf8(ch).c_str(), stdout);
        }
        colour_code("\x1b[0m");
        std::fputc('\n', stdout);
    }
    std::printf("(BIOS mode %d, %d x %d, cursor at column %d, row %d", d->mode, d->columns, d->rows,
                d->cursor_column + 1, d->cursor_row + 1);
    if (rows + 1 == d->rows) std::printf("; row %d blank", d->rows);
    if (rows + 1 < d->rows) std::printf("; rows %d to %d blank", rows + 1, d->rows);
    std::printf(")\n");
    return 0;
}

static int show_file(const std::string& data) {
    for (size_t i = 0; i < data.size(); ++i) {
        unsigned char c = data[i];
        if (c == 0x1B && i + 1 < data.size() && data[i + 1] == '[') {
            // Colour codes pass; others, such as clearing the screen, are not the terminal's business.
            size_t end = data.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (data[end] == 'm') colour_code(data.substr(i, end - i + 1));
            i = end;
        } else if (c == '\n') {
            std::fputc('\n', stdout);
        } else if (c != '\r') {
            std::fputs(utf8(c).c_str(), stdout);
        }
    }
    colour_code("\x1b[0m");
    std::fputc('\n', stdout);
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
    in_colour = isatty(STDOUT_FILENO);
    return file ? show_file(s.str()) : show_dump(s.str());
}
