// The simulated PC's side of a mirroring back end: which cells changed, and
// the machine powered on for a display's rows.
#include <string>

#include "../console/console.h"
#include "../pcsim/pcsim.h"
#include "check.h"

static SimMachine pc;

// The machine is powered on before the console starts on it, and afresh for each case, so a cell
// marked by one case is not still marked in the next: the power-on case expects an empty string.
static void start(Adapter adapter) {
    sim = &pc;
    sim_power_on(&pc, adapter);
    console_start();
}

// The cells a mirroring back end is told of, as "index" or "first-last" runs.
static std::string changed_cells() {
    std::string runs;
    for (int i = 0; i < SIM_TEXT_CELLS; ++i) {
        if (!sim_changed(&pc, uint16_t(i))) continue;
        int last = i;
        while (last + 1 < SIM_TEXT_CELLS && sim_changed(&pc, uint16_t(last + 1))) ++last;
        // Cells 0 to 2 and 80 to 82 give "0-2 80-82"; cell 1 alone gives "1", with no dash.
        // Setting i to the run's last cell then lets the loop go on just past it.
        runs += (runs.empty() ? "" : " ") + std::to_string(i) + (last > i ? "-" + std::to_string(last) : "");
        i = last;
    }
    return runs;
}

// Cells count from 0 along rows of 80, while move_cursor takes column and row from 1: column 3 of
// row 2 is 80 + 2 = 82, so "AB" marks 82 and 83. Clearing marks the 25 x 80 cells shown, a mode
// set the whole text memory.
TEST(the_simulated_pc_tells_a_mirror_which_cells_changed) {
    struct Case {
        const char* name;
        void (*change)();
        const char* changed;
    } cases[] = {
        {"power on", [] {}, ""},
        {"text at row 2", [] { move_cursor(3, 2); console_print("AB"); }, "82-83"},
        {"a cell of the other segment", [] { text_cell_write(MONO_TEXT_SEGMENT, 5, 0x0741); }, ""},
        {"a cell past the page", [] { text_cell_write(COLOR_TEXT_SEGMENT, SIM_TEXT_CELLS, 0x0741); }, ""},
        {"a window scrolled", [] { video_scroll_up(1, 0x07, 1, 2); }, "0-2 80-82"},
        {"the screen cleared", [] { clear_screen(); }, "0-1999"},
        {"a mode set", [] { video_set_mode(3); }, "0-16383"},
        {"a change cleared", [] { console_print("AB"); sim_clear_change(&pc, 0); }, "1"},
        {"the 8 x 8 font loaded", [] { video_load_8x8_font(); }, ""},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        start(Adapter::VGA);
        c.change();
        CHECK_EQ(std::string(c.changed), changed_cells());
    }
}

// In these cases 49 display rows still give 25 and 60 give 50, so the screen never has more rows
// than the display. A cursor asked for off the screen lands on the nearest edge: 30, 90 becomes
// 24, 79 on 25 rows.
TEST(the_simulated_pc_powers_on_for_a_display_and_places_its_cursor_on_the_screen) {
    struct Case {
        int display_rows;
        int row, column;  // asked for
        int rows, cursor_row, cursor_column;
    } cases[] = {
        {24, 10, 5, 25, 10, 5},  {25, 30, 90, 25, 24, 79}, {49, -3, -1, 25, 0, 0},
        {50, 49, 79, 50, 49, 79}, {60, 55, 0, 50, 49, 0},
    };
    for (const Case& c : cases) {
        check_context(std::to_string(c.display_rows) + " rows, " + std::to_string(c.row) + ", " +
                      std::to_string(c.column));
        sim_power_on_rows(&pc, c.display_rows);
        sim_place_cursor(&pc, c.row, c.column);
        CHECK_EQ(c.rows, int(sim_rows(&pc)));
        CHECK_EQ(c.cursor_row, int(pc.cursor_row));
        CHECK_EQ(c.cursor_column, int(pc.cursor_column));
        CHECK_EQ(std::string(""), changed_cells());
    }
}
