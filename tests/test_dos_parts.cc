// The DOS back end's plain C++ over its calls, with the calls stood in for:
// the text stream's line ends and chunks, and the pause in steps.
#include <string>
#include <vector>

#include "../dos/calls.h"
#include "../platform/platform.h"
#include "check.h"

static std::vector<std::string> writes;
static std::vector<int> waits;

int16_t dos_write(int16_t handle, const void* buffer, uint16_t count) {
    CHECK_EQ(STDOUT_HANDLE, handle);
    writes.push_back(std::string(static_cast<const char*>(buffer), count));
    return static_cast<int16_t>(count);
}

void bios_wait_us(uint16_t microseconds) { waits.push_back(microseconds); }

TEST(standard_output_goes_out_with_cr_lf_in_whole_chunks) {
    struct Case {
        std::string text, written;
    } cases[] = {
        {"\n\nType: DATEFLIP for help on this program.\n",
         "\r\n\r\nType: DATEFLIP for help on this program.\r\n"},
        {"no line end", "no line end"},
        {"", ""},
        {std::string(200, '\n'), [] {
             std::string s;
             for (int i = 0; i < 200; ++i) s += "\r\n";
             return s;
         }()},
        {std::string(130, 'x') + "\n" + std::string(70, 'y'), std::string(130, 'x') + "\r\n" + std::string(70, 'y')},
    };
    for (const Case& c : cases) {
        check_context(c.text.substr(0, 20));
        writes.clear();
        stdout_write(c.text.c_str());
        std::string joined;
        for (const std::string& w : writes) {
            CHECK(w.size() <= 64);
            // A CR LF pair is never split across two writes.
            CHECK(w.empty() || w.back() != '\r');
            joined += w;
        }
        CHECK_EQ(c.written, joined);
    }
}

TEST(a_pause_is_made_of_steps_of_at_most_65_ms) {
    struct Case {
        uint16_t milliseconds;
        std::vector<int> steps;  // microseconds
    } cases[] = {
        {0, {}},
        {5, {5000}},
        {65, {65000}},
        {66, {65000, 1000}},
        {2000, [] {
             std::vector<int> s(30, 65000);
             s.push_back(50000);
             return s;
         }()},
        {65535, [] {
             std::vector<int> s(1008, 65000);
             s.push_back(15000);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        check_context(std::to_string(c.milliseconds) + " ms");
        waits.clear();
        wait_ms(c.milliseconds);
        CHECK_EQ(c.steps.size(), waits.size());
        CHECK(c.steps == waits);
    }
}
