// ROWSY on the simulated adapters, run through its real entry in a fresh
// process, and the console's text-mode operations it uses.
#include <string>
#include <vector>

#include "../console/console.h"
#include "check.h"
#include "harness.h"
#include "sim_scenarios.h"

static const std::vector<std::string> PROMPT = {"C:\\BOARD>dir /w", "PRELOG.BBS  GENERAL.DF", "C:\\BOARD>ROWSY"};

static std::vector<int> fields(const TextInfo& info) {
    static_assert(sizeof(TextInfo) == 11, "eleven bytes, in order");
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&info);
    return std::vector<int>(bytes, bytes + sizeof info);
}

static std::string show(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += std::to_string(v) + " ";
    return text;
}

static void check_info(const std::vector<int>& expected) {
    TextInfo info;
    query_text_info(&info);
    CHECK_EQ(show(expected), show(fields(info)));
}

TEST(text_info_reports_the_console_state_and_set_text_mode_resets_it) {
    power_on(Adapter::VGA);
    SimMachine& m = machine();
    video_load_8x8_font();
    fill_screen(PROMPT, 0x1E);
    m.cursor_row = 4;
    m.cursor_column = 9;
    console_start();
    set_text_color(15);
    check_info({1, 1, 80, 50, 0x1F, 0x1E, 64, 50, 80, 10, 5});

    set_text_mode(MODE_COLOR_80);
    check_info({1, 1, 80, 25, 0x1E, 0x1E, 3, 25, 80, 1, 1});

    // Asking for the mode already in force sends nothing to the adapter.
    fill_screen(PROMPT, 0x07);
    set_text_mode(MODE_COLOR_80);
    CHECK_SCREEN(live_screen(), PROMPT, {}, 0x07);

    // Any other mode is set as it comes, and the console writes where it shows.
    set_text_mode(MODE_MONO_80);
    CHECK_EQ(7, int(m.mode));
    check_info({1, 1, 80, 25, 0x1E, 0x1E, 7, 25, 80, 1, 1});
    console_print("mono");
    CHECK_EQ('m' | 0x1E << 8, int(sim_cell(&m, 0, 0)));
}

TEST(the_reading_after_a_switch_takes_a_signed_row_byte_above_24_as_tall) {
    // Unlike the start-up reading it asks the row byte alone: a stray row
    // byte on a CGA counts, one of 128 or more does not.
    struct Case {
        const char* name;
        Adapter adapter;
        int stray_row_byte;  // -1: as the adapter keeps it
        int mode, rows;
    } cases[] = {
        {"VGA", Adapter::VGA, -1, MODE_TALL_80, 50},
        {"EGA", Adapter::EGA, -1, MODE_TALL_80, 43},
        {"CGA, no row byte", Adapter::CGA, -1, MODE_COLOR_80, 25},
        {"CGA, stray 49", Adapter::CGA, 49, MODE_TALL_80, 50},
        {"CGA, stray 177", Adapter::CGA, 177, MODE_COLOR_80, 25},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        power_on(c.adapter);
        if (c.stray_row_byte >= 0) machine().bda[BDA_ROWS_MINUS_ONE] = static_cast<uint8_t>(c.stray_row_byte);
        console_start();
        TextInfo info;
        query_text_info(&info);
        CHECK_EQ(int(MODE_COLOR_80), int(info.current_mode));  // the start-up reading
        set_text_mode(MODE_TALL_80);
        query_text_info(&info);
        CHECK_EQ(c.mode, int(info.current_mode));
        CHECK_EQ(c.rows, int(info.screen_rows));
    }
}

TEST(shared_scenarios) { run_sim_scenarios("ROWSY"); }
