// ROWSY on the simulated adapters, run through its real entry in a fresh process.
#include <string>
#include <vector>

#include "../console/console.h"
#include "../rowsy/rowsy.h"
#include "check.h"
#include "harness.h"
#include "sim_scenarios.h"

static const std::vector<std::string> PROMPT = {"C:\\BOARD>dir /w", "PRELOG.BBS  GENERAL.DF", "C:\\BOARD>ROWSY"};

TEST(text_info_reports_the_console_state_and_set_text_mode_resets_it) {
    power_on(Adapter::VGA);
    SimMachine& m = machine();
    video_load_8x8_font();
    fill_screen(PROMPT, 0x1E);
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

TEST(shared_scenarios) { run_sim_scenarios("ROWSY"); }
