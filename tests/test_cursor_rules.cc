// What a real adapter shows of the cursor for its shape registers
// (pcsim/rules.cc), which the DOSBox suite judges DOSBox's screens by too.
#include <string>

#include "../pcsim/pcsim.h"
#include "check.h"

// Only whether a cursor is visible gets compared, not which lines it covers. The adapter decides
// when the end is less than the start: VGA shows nothing for 15 to 14, while EGA still shows a
// cursor for 13 to 2.
TEST(the_cursor_shows_as_each_adapter_shows_it) {
    struct Case {
        const char* what;
        Adapter adapter;
        uint8_t height, start, end;
        bool shows;
    } cases[] = {
        {"VGA, the standard underline", Adapter::VGA, 16, 14, 15, true},
        {"VGA, start equal to end: one line", Adapter::VGA, 16, 15, 15, true},
        {"VGA, a block from the top", Adapter::VGA, 8, 0, 7, true},
        {"VGA, end above start: none", Adapter::VGA, 16, 15, 14, false},
        {"VGA, bit 5 of the start: off", Adapter::VGA, 16, 0x20 | 14, 15, false},
        {"VGA, a start at the cell's height: none", Adapter::VGA, 16, 16, 17, false},
        {"VGA, a start past the 8 x 8 cell: none", Adapter::VGA, 8, 14, 15, false},
        {"EGA, the standard underline", Adapter::EGA, 14, 12, 13, true},
        {"EGA, end above start: wraps", Adapter::EGA, 14, 13, 2, true},
        {"EGA, bit 5 of the start: off", Adapter::EGA, 14, 0x20 | 12, 13, false},
        {"EGA, a start at the cell's height: none", Adapter::EGA, 14, 14, 15, false},
        {"CGA, end above start: wraps", Adapter::CGA, 8, 7, 1, true},
        {"CGA, bit 5 of the start: off", Adapter::CGA, 8, 0x20 | 6, 7, false},
    };
    for (const Case& c : cases) {
        // All rows share one check, so the context tells them apart.
        check_context(c.what);
        CHECK_EQ(c.shows, cursor_shows(c.adapter, c.height, c.start, c.end));
    }
}
