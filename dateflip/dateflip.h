// DATEFLIP: copies the display file prepared for today over a named file.
#pragma once
#include <stdint.h>

#include "../platform/platform.h"

const uint16_t COPY_BLOCK_SIZE = 4096;

// Room for either date name: month and day of two digits each (four from
// 100 on), a year of up to five, and the longer ending.
const uint16_t DATE_NAME_SIZE = sizeof "0255" "0255" "65535" "DISP.DF";

// The argument as typed; at most NAME_SIZE - 1 characters, the platform's name size.
extern const char* target_name;
// The display files looked for, in this order: this day of this year
// (MMDDYYYY.DF), this day of every year (MMDDDISP.DF), and GENERAL.DF.
const uint8_t CANDIDATE_COUNT = 3;
extern char candidate_names[CANDIDATE_COUNT][DATE_NAME_SIZE];
extern uint8_t copy_buffer[COPY_BLOCK_SIZE];

[[noreturn]] void run_dateflip(int count, char** arguments);
// A dry run, asked for by an option where the system has options
// (dateflip/options.cc): name what would be copied and change nothing.
bool dry_run_requested();
void compose_date_names();
// A calendar of the display files, asked for by an option where the system
// has options (dateflip/list.cc): which file each coming day gets, and the
// files no day picks; nothing is written.
bool list_requested();
// The days the calendar covers, from the day it starts (--days): at most
// MAX_LIST_DAYS, somewhat over a century.
extern uint32_t list_days;
const uint32_t MAX_LIST_DAYS = 40000;
[[noreturn]] void show_calendar();
// The current directory's display files listed, as a run would find them
// (dateflip/display_files.cc; platform/hosted_calls.h keeps them); the run
// ends with STATUS_FAILED where the directory cannot be read whole.
void read_display_files();
// A check of display files, asked for by an option where the system has
// options (dateflip/check.cc): what a caller would see wrong in the files
// named, or in every display file and every file the rules name.
bool check_requested();
[[noreturn]] void show_check(int count, char** names);
// Whether `day` is on the calendar: a month of 1 to 12 and a day it has.
bool day_exists(Date day);
void replace_target();
// The two pages, then the end with `status`: STATUS_HELP when no word asked
// for them, STATUS_USAGE after a command line that was not right.
[[noreturn]] void show_help_pages(uint8_t status);
[[noreturn]] void show_closing_hint();

// "WARNING! Could NOT " and `what` alone on a cleared screen, in white at
// column 1 of row 2, then the end with the failure status. `what` takes
// `name` for its %s, where it has one; `reason`, for a log, where the
// refusal is the program's own rule.
[[noreturn]] void warn_could_not(const char* what, const char* name = nullptr, const char* reason = nullptr);
[[noreturn]] void warn_cannot_open(const char* name);

// What a run tells a log, where the system has one (dateflip/run_log.cc;
// DOS's screen is all there is, dateflip/no_options.cc).
// A candidate opened with file_open_read, and noted for the log.
int16_t open_candidate(char* name);
// The warning that warn_could_not shows, for the log, with where and why.
void warning_shown(const char* what, const char* name, const char* reason);
// Hosted builds only: a line for the end, "NAME passed over (in DIR, for
// DATE: REASON)"; and why the last file_open_read failed for a file the
// program reads for itself, which is no candidate, that failure forgotten
// (platform/hosted_calls.h).
void passed_over_at_end(const char* name, const char* reason);
// A byte of a name as standard output shows it: a control byte as '?', so
// that no name moves the cursor of the terminal it is read on.
inline char shown_in_name(char c) {
    uint8_t b = static_cast<uint8_t>(c);
    return b < 0x20 || b == 0x7F ? '?' : c;
}
// A name so shown, a byte at a time, through `write`.
inline void write_shown_name(const char* name, void (*write)(const char* text)) {
    char shown[2] = {0, 0};
    for (; *name; ++name) {
        shown[0] = shown_in_name(*name);
        write(shown);
    }
}
// A letter in upper case, as DOS keeps names; and two names alike but for
// case (dateflip/display_files.cc).
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool same_but_case(const char* a, const char* b);
const char* own_file_failure(bool* missing);
