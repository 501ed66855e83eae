// ROWSY on the simulated adapters, run through its real entry in a fresh process.
#include <string>
#include <vector>

#include "../console/console.h"
#include "../platform/command_tail.h"
#include "../rowsy/rowsy.h"
#include "check.h"
#include "harness.h"

static const std::vector<std::string> PROMPT = {"C:\\BOARD>dir /w", "PRELOG.BBS  GENERAL.DF", "C:\\BOARD>ROWSY"};

// Starting states of the adapter before the first run.
enum class Start { STANDARD, TALL, MODE_7, VGA_43_ROWS, VGA_28_ROWS };

static void boot(Adapter adapter, Start start, uint8_t attribute = 0x07) {
    power_on(adapter);
    SimMachine& m = machine();
    sim = &m;
    if (start == Start::MODE_7) video_set_mode(7);
    if (start == Start::VGA_43_ROWS) m.scan_lines = 350;  // a VGA in its 350-line text timing
    if (start == Start::VGA_28_ROWS) {
        m.char_height = 14;
        m.bda[BDA_ROWS_MINUS_ONE] = 27;
    }
    if (start == Start::TALL || start == Start::MODE_7 || start == Start::VGA_43_ROWS) video_load_8x8_font();
    fill_screen(PROMPT, attribute);
    m.cursor_row = 2;
    m.cursor_column = 14;
}

// Runs ROWSY with a DOS command tail, split as the DOS start-up splits it.
static RunResult run_rowsy_tail(const char* tail) {
    char storage[ARGUMENT_STORAGE_SIZE];
    char* arguments[MAX_ARGUMENTS];
    int count = split_command_tail(tail, static_cast<uint16_t>(std::string(tail).size()), storage, arguments);
    return run_program(make_board({}), std::vector<std::string>(arguments, arguments + count));
}

TEST(rowsy_toggles_25_and_50_rows_and_leaves_other_heights) {
    struct Case {
        const char* name;
        Adapter adapter;
        Start start;
        int runs;
        // The adapter afterwards:
        int rows, row_byte, bios_mode, emulation_off, cursor_first, cursor_last;
        bool print_screen, text_kept;
    } cases[] = {
        {"VGA 25 to 50", Adapter::VGA, Start::STANDARD, 1, 50, 49, 3, 0, 6, 0, true, true},
        {"VGA 50 to 25", Adapter::VGA, Start::TALL, 1, 25, 24, 3, 0, 6, 7, false, false},
        {"VGA 25 to 50 to 25", Adapter::VGA, Start::STANDARD, 2, 25, 24, 3, 0, 6, 7, true, false},
        {"VGA three runs", Adapter::VGA, Start::STANDARD, 3, 50, 49, 3, 0, 6, 0, true, false},
        {"EGA 25 to 43", Adapter::EGA, Start::STANDARD, 1, 43, 42, 3, 1, 6, 0, true, true},
        {"EGA 43 stays", Adapter::EGA, Start::STANDARD, 2, 43, 42, 3, 1, 6, 0, true, true},
        {"VGA 43 stays", Adapter::VGA, Start::VGA_43_ROWS, 1, 43, 42, 3, 0, 6, 0, false, true},
        {"VGA 28 stays", Adapter::VGA, Start::VGA_28_ROWS, 1, 28, 27, 3, 0, 6, 7, false, true},
        {"CGA stays", Adapter::CGA, Start::STANDARD, 1, 25, 0, 3, 0, 6, 7, false, true},
        {"MDA stays", Adapter::MDA, Start::STANDARD, 1, 25, 0, 7, 0, 11, 12, false, true},
        // Mode 7 always reports 25 rows, so every run asks for the tall mode again.
        {"VGA mode 7", Adapter::VGA, Start::MODE_7, 2, 50, 49, 7, 0, 6, 0, true, true},
        {"EGA mode 7", Adapter::EGA, Start::MODE_7, 2, 43, 42, 7, 1, 6, 0, true, true},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        boot(c.adapter, c.start);
        SimMachine& m = machine();
        for (int run = 0; run < c.runs; ++run) CHECK_EQ(0, run_rowsy_tail("").status);
        CHECK_EQ(c.rows, int(sim_rows(&m)));
        CHECK_EQ(c.row_byte, int(m.bda[BDA_ROWS_MINUS_ONE]));
        CHECK_EQ(c.bios_mode, int(m.mode));
        CHECK_EQ(80, int(m.columns));
        CHECK_EQ(c.emulation_off, m.bda[BDA_VIDEO_FLAGS] & 1);
        CHECK_EQ(c.cursor_first, int(m.cursor_first));
        CHECK_EQ(c.cursor_last, int(m.cursor_last));
        CHECK_EQ(c.print_screen, m.alternate_print_screen);
        if (c.text_kept) {
            CHECK_SCREEN(live_screen(), PROMPT, {}, 0x07);
            CHECK_EQ(15, live_screen().cursor_column);  // not moved
            CHECK_EQ(3, live_screen().cursor_row);
        } else {
            CHECK_SCREEN(live_screen(), {}, {}, 0x07);
            CHECK_EQ(1, live_screen().cursor_column);
            CHECK_EQ(1, live_screen().cursor_row);
        }
        CHECK_EQ(0, m.wait_count);
    }
}

static const std::vector<std::string> HELP = {
    "Tarnwick Mode - Copyright (C) 1995 Morwen Tarnwick",
    "",
    "Usage: ROWSY",
    "",
    "  Tarnwick Mode is a utility designed to toggle back and fourth between",
    "80 Columns x 25 Lines and 80 Columns x 50 lines - VGA mode",
    "80 Columns x 25 Lines and 80 Columns x 43 lines - EGA mode",
    "",
    "  As the name may have implied, ROWSY is one of the Tarnwick Utilities",
    "What can I say, I had to call it something. Those utilities can be found",
    "on The Tarnwick BBS  614-555-0142  2400-28.8",
    "",
    "Call any night of the week to grab the whole Tarnwick set.",
    "",
    "Morwen Tarnwick",
    "1428 Lantern Hill Road",
    "Millbrook Falls, OH 43999",
    "Internet: morwen@tarnwick.example.org",
};
// Text lengths with the trailing blanks the page writes.
static const int HELP_LENGTHS[] = {50, 0, 51, 0, 72, 73, 73, 0, 70, 72, 44, 0, 58, 0, 15, 22, 25, 37, 1};

TEST(any_argument_shows_the_help_page_on_the_startup_background) {
    struct Case {
        const char* tail;
        Adapter adapter;
        Start start;
        uint8_t startup;  // the attribute under the cursor at the start
    } cases[] = {
        {" /?", Adapter::VGA, Start::STANDARD, 0x07},
        {" a b", Adapter::VGA, Start::STANDARD, 0x9E},  // blinking yellow on blue: nothing blinks
        {" \"\" x", Adapter::EGA, Start::STANDARD, 0x1F},
        {" help", Adapter::VGA, Start::TALL, 0x07},  // a 50-row screen keeps its rows
        {" 1", Adapter::CGA, Start::STANDARD, 0x47},
    };
    for (const Case& c : cases) {
        check_context(c.tail);
        boot(c.adapter, c.start, c.startup);
        SimMachine& m = machine();
        int rows = sim_rows(&m);
        RunResult run = run_rowsy_tail(c.tail);
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string(), run.out);
        uint8_t background = c.startup & 0x70;
        std::vector<AttributeRun> colours = {{1, 1, HELP_LENGTHS[0], uint8_t(background | 9)}};
        for (int r = 2; r <= 19; ++r)
            if (HELP_LENGTHS[r - 1]) colours.push_back({r, 1, HELP_LENGTHS[r - 1], uint8_t(background | 7)});
        CHECK_SCREEN(live_screen(), HELP, colours, c.startup & 0x7F);
        CHECK_EQ(2, live_screen().cursor_column);
        CHECK_EQ(19, live_screen().cursor_row);
        CHECK_EQ(rows, int(sim_rows(&m)));
        CHECK_EQ(false, m.alternate_print_screen);
        CHECK_EQ(0, m.wait_count);
    }
}

TEST(blanks_and_tabs_alone_are_no_argument) {
    boot(Adapter::VGA, Start::STANDARD);
    CHECK_EQ(0, run_rowsy_tail(" \t \t ").status);
    CHECK_EQ(50, int(sim_rows(&machine())));
}

TEST(text_info_reports_the_console_state_and_set_text_mode_resets_it) {
    boot(Adapter::VGA, Start::TALL, 0x1E);
    SimMachine& m = machine();
    m.cursor_row = 4;
    m.cursor_column = 9;
    console_start();
    set_text_color(15);
    TextInfo info;
    query_text_info(&info);
    const uint8_t expected[] = {1, 1, 80, 50, 0x1F, 0x1E, 64, 50, 80, 10, 5};
    static_assert(sizeof(TextInfo) == 11, "eleven bytes, in order");
    for (int i = 0; i < 11; ++i) CHECK_EQ(int(expected[i]), int(reinterpret_cast<uint8_t*>(&info)[i]));

    set_text_mode(MODE_COLOR_80);
    query_text_info(&info);
    const uint8_t standard[] = {1, 1, 80, 25, 0x1E, 0x1E, 3, 25, 80, 1, 1};
    for (int i = 0; i < 11; ++i) CHECK_EQ(int(standard[i]), int(reinterpret_cast<uint8_t*>(&info)[i]));

    // Asking for the mode already in force sends nothing to the adapter.
    fill_screen(PROMPT, 0x07);
    set_text_mode(MODE_COLOR_80);
    CHECK_SCREEN(live_screen(), PROMPT, {}, 0x07);

    // Any other mode is set as it comes.
    set_text_mode(MODE_MONO_80);
    CHECK_EQ(7, int(m.mode));
    CHECK_EQ(MODE_MONO_80, console.mode);
    CHECK_EQ(MONO_TEXT_SEGMENT, console.segment);
}
