// The display files of the current directory, for the calendar (--list)
// and the check (--check): its names that end in ".DF", in any case, as a
// run's candidates do, each with whether a run could open it.
#include "../platform/hosted_calls.h"
#include "dateflip.h"

static bool is_display_name(const char* name) {
    uint16_t length = 0;
    while (name[length]) ++length;
    return length >= 3 && name[length - 3] == '.' && (name[length - 2] | 0x20) == 'd' && (name[length - 1] | 0x20) == 'f';
}

bool same_but_case(const char* a, const char* b) {
    while (*a && upper(*a) == upper(*b)) ++a, ++b;
    return upper(*a) == upper(*b);
}

void read_display_files() {
    // Half a listing would call a file never picked that only went unread.
    if (const char* failure = snapshot_read(is_display_name)) {
        log_note("the display files could not be listed: ", "", failure);
        end_program(STATUS_FAILED);
    }
}
