#include "screen.h"

#include <cstdio>
#include <sstream>

#include "check.h"

// The screen as a person sees it: each shown row as text, trailing blanks cut.
static std::vector<std::string> screen_text(const Screen& screen) {
    std::vector<std::string> rows;
    for (int r = 0; r < screen.rows; ++r) {
        std::string text;
        for (int c = 0; c < screen.columns; ++c) text += static_cast<char>(screen.cells[(r * screen.columns + c) * 2]);
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

uint8_t attribute_at(const Screen& screen, int column, int row) {
    return screen.cells[((row - 1) * screen.columns + column - 1) * 2 + 1];
}

void check_screen(const char* file, int line, const Screen& screen, const std::vector<std::string>& expected,
                  const std::vector<AttributeRun>& runs, uint8_t other) {
    std::vector<std::string> actual = screen_text(screen);
    std::vector<std::string> want = expected;
    want.resize(actual.size());
    std::ostringstream report;
    for (size_t r = 0; r < actual.size(); ++r)
        if (want[r] != actual[r])
            report << "\n    row " << r + 1 << " expected |" << want[r] << "|\n           actual   |" << actual[r] << "|";
    if (expected.size() > actual.size()) report << "\n    expected " << expected.size() << " rows";
    for (int r = 1; r <= int(actual.size()); ++r)
        for (int c = 1; c <= screen.columns; ++c) {
            uint8_t want_attribute = other;
            for (const AttributeRun& run : runs)
                if (run.row == r && c >= run.first && c <= run.last) want_attribute = run.attribute;
            uint8_t got = attribute_at(screen, c, r);
            if (got != want_attribute) {
                char text[96];
                std::snprintf(text, sizeof text, "\n    attribute at column %d, row %d: expected %02X, actual %02X", c, r,
                              want_attribute, got);
                report << text;
                r = 1000;  // the first difference says enough
                break;
            }
        }
    if (!report.str().empty()) check_failed(file, line, "screen differs:" + report.str());
}
