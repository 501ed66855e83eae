// DATEFLIP.RUL: screens for days that move (Thanksgiving, Easter) and for
// seasons, one rule a line in the display files' directory, as calendar(1)
// writes such days:
//     11/ThuFourth   THANKS.DF       the fourth Thursday of November
//     Easter-2       GOODFRI.DF      two days before Western Easter
//     12/20-01/06    WINTER.DF       a span of days, over the year's end
// A day with neither a dated nor an annual file gets the file of the first
// line that matches it and can be used; every other day GENERAL.DF.
#pragma once
#include <stdint.h>

#include "../platform/platform.h"

// Why a line is passed over; RULE_FINE for a rule.
enum RuleFault : uint8_t {
    RULE_FINE,
    RULE_NOT_A_DAY,       // a month or a day that no year has: 13/01, 02/30, 04/31
    RULE_UNKNOWN_DAY,     // none of the forms
    RULE_FAR_OFFSET,      // more than 366 days
    RULE_SPAN_OFFSET,     // a span takes none
    RULE_NO_NAME,         // a day alone
    RULE_NOT_8_3,         // a name too long, with a path or a character DOS refuses
    RULE_MORE_WORDS,      // something after the file name
    RULE_CUT,             // the read stopped inside the line
};

const uint8_t RULE_NAME_SIZE = sizeof "FILENAME.EXT";
// The ordinals of MM/WwwOrd, from 0; the last is LAST_ORDINAL.
const uint8_t LAST_ORDINAL = 5;

// A line of the rules file. Its texts point into the file's bytes, as written.
struct Rule {
    uint16_t line;        // from 1
    RuleFault fault;
    uint8_t month;        // 0: Easter
    uint8_t day;          // 0: a weekday of the month
    uint8_t weekday;      // 0 Sunday
    uint8_t ordinal;      // First 0 .. Fifth 4, LAST_ORDINAL
    uint8_t end_month;    // a span's last day; 0: no span
    uint8_t end_day;
    uint16_t day_length, name_length;
    int16_t offset;       // days after the rule's own day
    const char* day_text;
    const char* name;     // where the name is, or the line ends
};

// DATEFLIP.RUL's first COPY_BLOCK_SIZE bytes, read into copy_buffer, where
// they stay until the copy, each line ending in a line feed: their length
// (0 without a rules file); whether they filled the buffer, so that a line
// it cut was dropped; and the file's name as found.
extern uint16_t rules_length;
extern bool rules_cut;
extern char rules_name[];

// Reads the rules file, once a run, as every run does; its log names the
// file's bad lines. A run reads them as it tries them, after the dated and
// the annual file, where the candidates' look-up has listed the folder if
// it lists it at all; and else before the copy, as they name display files
// too, by their names as found without listing the folder for them.
void read_rules();
void read_known_rules();
// The file itself, opened by `open`, for --list and --check too.
void read_rules_file(int16_t (*open)(char* name) = file_open_read);

// A walk over the rules file's lines, from the first line on: the next
// line that is no comment; or the file name of the next rule that can be
// read, terminated in `name` (RULE_NAME_SIZE bytes), what the rules file
// makes a display file. False at the end. One walk at a time: a run's
// look-up of the day's rule walks the lines too.
void start_rule_walk();
bool next_rule(Rule* rule);
bool next_rule_file(char* name);

// Whether a rule (RULE_FINE) picks `day`.
bool rule_matches(const Rule& rule, Date day);

// The day the candidates are composed for (dateflip/date_names.cc).
extern Date candidate_day;

// The first rule of the day whose file opens: its handle, its name in
// *source_name; negative when there is none.
int16_t open_rule_source(char** source_name);
// The rule that gave the source, where one did (its line 0 otherwise).
extern Rule source_rule;

// What the rules tell a log, where the system has one (dateflip/rule_notes.cc;
// DOS's screen shows none of it, dateflip/no_options.cc).
// The rules file was just tried: it is the program's own, no candidate.
void rules_file_tried();
// Each line that cannot be read, once the file is read.
void note_bad_rules();
// A rule of the day whose file could not be used, just tried.
void note_rule_passed_over(const Rule& rule);
// " (DATEFLIP.RUL line 3: 11/ThuFourth)" when a rule gave the source the run opened, else "".
const char* rule_of_source();

// Hosted builds only (dateflip/rule_notes.cc): the texts the log and the
// calendar name a line by. "DATEFLIP.RUL line 3"; why a line cannot be read;
// " (DATEFLIP.RUL line 3: 11/ThuFourth)"; each in a buffer of its own that
// the next call reuses.
const char* rule_line_name(uint16_t line);
const char* rule_fault_text(const Rule& rule);
const char* rule_text(const Rule& rule);
// Why the rules file could not be read where it is there; nullptr when it
// was read or is missing.
const char* rules_file_unreadable();
// The line that the read stopped inside, or the first past it where the
// file goes on; 0 when all of the file was read.
uint16_t rules_cut_line();
