/*
 * Turns a captured screen into rows of text and compares it with expected text and colours.
 * check_screen gathers each differing row, but only the first differing cell colour, into one
 * report and fails once if that report is not empty. Cells lie row by row from 0, while columns
 * and rows are passed from 1, hence the subtractions in the lookups.
 */
#include "screen.h"

#include <cstdio>
#include <sstream>

#include "check.h"

std::vector<std::string> screen_text(const Screen& screen) {
    std::vector<std::string> rows;
    for (int r = 0; r < screen.rows; ++r) {
        std::string text;
        for (int c = 0; c < screen.columns; ++c) {
            int at = r * screen.columns + c;
            if (screen.glyphs) text += screen.glyphs[at];
            else text += static_cast<char>(screen.cells[at * 2]);
        }
        // On an all-blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the
        // row becomes empty.
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

uint8_t attribute_at(const Screen& screen, int column, int row) {
    // Two bytes per cell, the attribute second: column 3, row 2 of an 80-column screen is byte (80
    // + 2) * 2 + 1 = 165.
    return screen.cells[((row - 1) * screen.columns + column - 1) * 2 + 1];
}

static uint8_t own_colours_at(const Screen& screen, int column, int row) {
    return screen.own_colours ? screen.own_colours[(row - 1) * screen.columns + column - 1] : 0;
}

static bool colours_match(int want, uint8_t attribute, uint8_t own) {
    if (want == TERMINAL_COLOURS || want & OR_TERMINAL_COLOURS) {
        if (own == (OWN_FOREGROUND | OWN_BACKGROUND)) return true;
        if (want == TERMINAL_COLOURS) return false;
    }
    // The mask drops the foreground and bit 7: a want of 0x210 accepts attribute 0x1F, since both
    // leave 0x10.
    if (want & BACKGROUND_ONLY) return !(own & OWN_BACKGROUND) && (attribute & 0x70) == (want & 0x70);
    return own == 0 && attribute == want;
}

// The colours as the check shows them: the attribute in hex, "-" for a terminal's own colour.
static std::string colours_text(int want) {
    char text[32];
    if (want == TERMINAL_COLOURS) return "-- (the terminal's own)";
    if (want & BACKGROUND_ONLY)
        std::snprintf(text, sizeof text, "b%X (a blank)%s", want >> 4 & 7, want & OR_TERMINAL_COLOURS ? " or --" : "");
    else std::snprintf(text, sizeof text, "%02X", want);
    return text;
}

static std::string shown_colours(uint8_t attribute, uint8_t own) {
    char text[8];
    // Attribute 0x1E shows as "1E", or as "-E" when the background is the terminal's own.
    std::snprintf(text, sizeof text, "%c%c", own & OWN_BACKGROUND ? '-' : "0123456789ABCDEF"[attribute >> 4],
                  own & OWN_FOREGROUND ? '-' : "0123456789ABCDEF"[attribute & 15]);
    return text;
}

void check_screen(const char* file, int line, const Screen& screen, const std::vector<std::string>& expected,
                  const std::vector<AttributeRun>& runs, int other) {
    std::vector<std::string> actual = screen_text(screen);
    std::vector<std::string> want = expected;
    // Rows left out of the expectation become empty and so must be blank on screen; surplus ones
    // are cut here and reported below.
    want.resize(actual.size());
    std::ostringstream report;
    for (size_t r = 0; r < actual.size(); ++r)
        if (want[r] != actual[r])
            report << "\n    row " << r + 1 << " expected |" << want[r] << "|\n           actual   |" << actual[r] << "|";
    if (expected.size() > actual.size()) report << "\n    expected " << expected.size() << " rows";
    for (int r = 1; r <= int(actual.size()); ++r)
        for (int c = 1; c <= screen.columns; ++c) {
            int want_attribute = other;
            // There is no break, so where runs overlap the last one listed wins.
            for (const AttributeRun& run : runs)
                if (run.row == r && c >= run.first && c <= run.last) want_attribute = run.attribute;
            uint8_t got = attribute_at(screen, c, r), own = own_colours_at(screen, c, r);
            if (!colours_match(want_attribute, got, own)) {
                report << "\n    attribute at column " << c << ", row " << r << ": expected "
                       << colours_text(want_attribute) << ", actual " << shown_colours(got, own);
                // The break leaves only the column loop; this ends the row loop too.
                r = 1000;  // the first difference says enough
                break;
            }
        }
    if (!report.str().empty()) check_failed(file, line, "screen differs:" + report.str());
}
