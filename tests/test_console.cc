// The console, run in-process on the simulated PC.
#include <string>
#include <vector>

#include "../console/console.h"
#include "../console/packed_text.h"
#include "../pcsim/pcsim.h"
#include "check.h"
#include "screen.h"

static SimMachine pc;

static void start(Adapter adapter) {
    sim = &pc;
    sim_power_on(&pc, adapter);
    console_start();
}

// The screen as the console left it, for CHECK_SCREEN.
static Screen screen() { return Screen{sim_rows(&pc), pc.columns, sim_page(&pc), pc.cursor_column + 1, pc.cursor_row + 1}; }

static uint8_t attribute(int column, int row) { return sim_cell(&pc, row - 1, column - 1) >> 8; }

static TextInfo attributes() {
    TextInfo info;
    query_text_info(&info);
    return info;
}

TEST(formatter_shows_literals_and_arguments_as_text) {
    struct Case {
        const char* format;
        const char* argument;
        const char* shown;
    } cases[] = {
        {"plain text", nullptr, "plain text"},
        {"Could NOT open %s", "PRELOG.BBS", "Could NOT open PRELOG.BBS"},
        {"[%s]", "50%s of %d", "[50%s of %d]"},  // an argument is never read as a format
        {"[%s]", "", "[]"},
        {"%s", nullptr, "(null)"},
        {"100%%", nullptr, "100%"},
        {"odd %q here", nullptr, "odd %q here"},
        {"ends in %", nullptr, "ends in %"},
        {"%c%d%u", nullptr, "%c%d%u"},  // only %s takes an argument
    };
    for (const Case& c : cases) {
        start(Adapter::VGA);
        console_print(c.format, c.argument);
        CHECK_SCREEN(screen(), {c.shown}, {}, 0x07);
        CHECK_EQ(int(std::string(c.shown).size()), int(pc.cursor_column));
    }
}

TEST(control_bytes_move_the_cursor_as_a_terminal_does) {
    struct Case {
        const char* text;
        const char* row1;
        const char* row2;
        int column, row, bells;  // cursor afterwards, from 1
    } cases[] = {
        {"ab\bc", "ac", "", 3, 1, 0},
        {"\b\bx", "x", "", 2, 1, 0},          // not past column 1
        {"abc\b\b", "abc", "", 2, 1, 0},      // erases nothing
        {"ab\rX", "Xb", "", 2, 1, 0},
        {"ab\ncd", "ab", "  cd", 5, 2, 0},    // same column, one row down
        {"ab\r\ncd", "ab", "cd", 3, 2, 0},
        {"a\ab", "ab", "", 3, 1, 1},          // the bell rings and moves nothing
        {"a\tb\x1a", "a\tb\x1a", "", 5, 1, 0},  // other control bytes show as glyphs
    };
    for (const Case& c : cases) {
        start(Adapter::VGA);
        console_print(c.text);
        CHECK_SCREEN(screen(), {c.row1, c.row2}, {}, 0x07);
        CHECK_EQ(c.column, pc.cursor_column + 1);
        CHECK_EQ(c.row, pc.cursor_row + 1);
        CHECK_EQ(c.bells, pc.bells);
    }
}

TEST(text_wraps_past_the_last_column_and_scrolls_below_the_last_row) {
    for (Adapter adapter : {Adapter::VGA, Adapter::EGA}) {
        start(adapter);
        // A tall screen wraps and scrolls on its own row count.
        video_load_8x8_font();
        console_start();
        const int rows = adapter == Adapter::VGA ? 50 : 43;
        TextInfo info;
        query_text_info(&info);
        CHECK_EQ(rows, int(info.screen_rows));

        std::string full(80, 'x');
        console_print(full.c_str());
        CHECK_EQ(0, int(pc.cursor_column));  // ending in the last column: next row
        CHECK_EQ(1, int(pc.cursor_row));

        move_cursor(1, 2);
        console_print("second");
        move_cursor(75, rows);
        set_text_color(14);
        console_print("bottom|next");  // wraps below the last row: one scroll
        // The first row scrolled off the top; the new row is blank in the current attribute.
        std::vector<std::string> shown(rows);
        shown[0] = "second";
        shown[rows - 2] = std::string(74, ' ') + "bottom";
        shown[rows - 1] = "|next";
        CHECK_SCREEN(screen(), shown, {{rows - 1, 75, 80, 0x0E}, {rows, 1, 80, 0x0E}}, 0x07);
        CHECK_EQ(0x0E, int(attribute(80, rows)));  // the new row is blank in the current attribute
        CHECK_EQ(6, pc.cursor_column + 1);
        CHECK_EQ(rows, pc.cursor_row + 1);

        move_cursor(3, rows);
        console_print("\nlast");  // a line feed on the last row scrolls too
        // The same column, one row down.
        std::vector<std::string> scrolled(rows);
        scrolled[rows - 3] = std::string(74, ' ') + "bottom";
        scrolled[rows - 2] = "|next";
        scrolled[rows - 1] = "  last";
        CHECK_SCREEN(screen(), scrolled, {{rows - 2, 75, 80, 0x0E}, {rows - 1, 1, 80, 0x0E}, {rows, 1, 80, 0x0E}},
                     0x07);
    }
}

// A pair table of this test's own: 80h "ab", 81h "abc", 82h two blanks, 83h four.
extern const uint8_t PACKED_TEXT_PAIRS[] = {'a', 'b', 0x80, 'c', ' ', ' ', 0x82, 0x82};

TEST(packed_texts_unpack_pairs_within_pairs_as_they_print) {
    static const uint8_t text[] = {0x81, 0x83, 0x81, 'd', 0, 'z'};
    start(Adapter::VGA);
    move_cursor(3, 2);
    set_text_color(14);
    print_packed(text);
    CHECK_SCREEN(screen(), {"", "  abc    abcd"}, {{2, 3, 13, 0x0E}}, 0x07);
    CHECK_EQ(0x0E, int(attribute(3, 2)));
    CHECK_EQ(13, pc.cursor_column);
    CHECK_EQ(1, pc.cursor_row);

    // A new line begins the next row at its first column; at the last row it scrolls.
    static const uint8_t rows[] = {'x', 0x80, '\n', '\n', 0x83, 0x81, 0};
    start(Adapter::VGA);
    move_cursor(5, 3);
    print_packed(rows);
    CHECK_SCREEN(screen(), {"", "", "    xab", "", "    abc"}, {}, 0x07);
    CHECK_EQ(7, pc.cursor_column);
    CHECK_EQ(4, pc.cursor_row);
    move_cursor(1, 25);
    print_packed(rows);
    // Two scrolls: the rows above moved up two.
    std::vector<std::string> shown(25);
    shown[0] = "    xab";
    shown[2] = "    abc";
    shown[22] = "xab";
    shown[24] = "    abc";
    CHECK_SCREEN(screen(), shown, {}, 0x07);
    CHECK_EQ(24, pc.cursor_row);
}

TEST(move_cursor_ignores_positions_off_the_screen) {
    start(Adapter::VGA);
    move_cursor(7, 9);
    const int off[][2] = {{0, 5}, {5, 0}, {81, 1}, {1, 26}, {0, 0}, {255, 255}};
    for (const auto& p : off) {
        move_cursor(p[0], p[1]);
        CHECK_EQ(6, int(pc.cursor_column));
        CHECK_EQ(8, int(pc.cursor_row));
    }
    move_cursor(80, 25);
    CHECK_EQ(79, int(pc.cursor_column));
    CHECK_EQ(24, int(pc.cursor_row));
}

TEST(startup_attribute_comes_from_the_cell_under_the_cursor_blink_cleared) {
    sim = &pc;
    sim_power_on(&pc, Adapter::VGA);
    pc.cursor_row = 3;
    pc.cursor_column = 10;
    sim_set_cell(&pc, 3, 10, 'A' | 0x9E << 8);  // blinking yellow on blue
    console_start();
    CHECK_EQ(0x1E, int(attributes().startup_attribute));
    CHECK_EQ(0x1E, int(attributes().current_attribute));

    set_text_color(15);
    CHECK_EQ(0x1F, int(attributes().current_attribute));  // background kept
    set_text_color(0x8C);
    CHECK_EQ(0x9C, int(attributes().current_attribute));  // blink follows the colour's bit 7
    set_text_background(0x0A);
    CHECK_EQ(0xAC, int(attributes().current_attribute));  // bits 0-2 only; foreground and blink kept
    set_text_color(7);
    clear_screen();
    CHECK_EQ(0x27, int(attribute(1, 1)));
    CHECK_EQ(0x27, int(attribute(80, 25)));
    CHECK_EQ(0, pc.cursor_row + pc.cursor_column);
}

TEST(mode_reading_infers_the_tall_mode_from_the_row_byte_on_ega_and_vga_only) {
    struct Case {
        const char* name;
        Adapter adapter;
        uint8_t mode;
        bool tall_font;
        uint8_t row_byte;  // 0: as the adapter left it
        uint16_t console_mode;
        int rows;
    } cases[] = {
        {"VGA 25", Adapter::VGA, 3, false, 0, MODE_COLOR_80, 25},
        {"VGA 50", Adapter::VGA, 3, true, 0, MODE_TALL_80, 50},
        {"EGA 43", Adapter::EGA, 3, true, 0, MODE_TALL_80, 43},
        {"VGA 28 rows", Adapter::VGA, 3, false, 27, MODE_TALL_80, 28},
        {"CGA", Adapter::CGA, 3, false, 0, MODE_COLOR_80, 25},
        {"CGA, stray row byte", Adapter::CGA, 3, false, 49, MODE_COLOR_80, 25},
        {"MDA", Adapter::MDA, 7, false, 0, MODE_MONO_80, 25},
        {"MDA, stray row byte", Adapter::MDA, 7, false, 49, MODE_MONO_80, 25},
        // Monochrome text on an EGA or VGA keeps its rows in the row byte, as colour text does.
        {"VGA mode 7, 8x8 set", Adapter::VGA, 7, true, 0, MODE_MONO_80, 50},
        {"EGA mode 7, 8x8 set", Adapter::EGA, 7, true, 0, MODE_MONO_80, 43},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        sim = &pc;
        sim_power_on(&pc, c.adapter);
        video_set_mode(c.mode);
        if (c.tall_font) video_load_8x8_font();
        if (c.row_byte) pc.bda[BDA_ROWS_MINUS_ONE] = c.row_byte;
        console_start();
        TextInfo info;
        query_text_info(&info);
        CHECK_EQ(int(c.console_mode), int(info.current_mode));
        CHECK_EQ(c.rows, int(info.screen_rows));
        CHECK_EQ(80, int(info.screen_width));
        // The console writes where the mode's display memory lies.
        console_print("x");
        CHECK_EQ('x', sim_cell(&pc, 0, 0) & 0xFF);
    }
}
