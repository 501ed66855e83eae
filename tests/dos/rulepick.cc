// RULEPICK dates picks: for each day in the file `dates` (a year of two
// bytes, a month and a day), the display file that DATEFLIP.RUL in the
// current directory gives it, or "-" where none opens, one a line in the
// file `picks`; then "=" and each name the walk over the rules gives, as a
// target's refusal sees them. What DATEFLIP does with the rules, alone.
#include "services.h"
#include "../../dateflip/dateflip.h"
#include "../../dateflip/rules.h"
#include "../../platform/platform.h"

// What DATEFLIP itself keeps: the buffer the rules are read into, and the day.
uint8_t copy_buffer[COPY_BLOCK_SIZE];
Date candidate_day;

static void put(int16_t file, const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    file_write(file, text, length);
}

int program_main(int count, char** arguments) {
    if (count != 2) return 2;
    int16_t dates = file_open_read(arguments[0]), picks = file_create(arguments[1]);
    if (dates < 0 || picks < 0) return 2;
    read_rules();
    while (file_read(dates, &candidate_day, sizeof candidate_day) == sizeof candidate_day) {
        char* source = nullptr;
        int16_t handle = open_rule_source(&source);
        put(picks, handle < 0 ? "-" : source);
        put(picks, "\r\n");
        if (handle >= 0) file_close(handle);
    }
    char name[RULE_NAME_SIZE];
    for (start_rule_walk(); next_rule_file(name);) {
        put(picks, "=");
        put(picks, name);
        put(picks, "\r\n");
    }
    return file_close(picks) < 0 ? 2 : 0;
}
