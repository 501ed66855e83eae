// DATEFLIP's calendar (--list): the display file a run would copy on each
// coming day, chosen by a run's own candidates and rules over the directory
// read once; then, on the log, the files that no day will pick, and why.
#include "../platform/hosted_calls.h"
#include "../platform/options.h"
#include "../platform/platform.h"
#include "dateflip.h"
#include "list.h"

// The candidates for `day`, in candidate_names: the run's own composition,
// for a day taken as today, as --date takes it.
static void compose_candidate_names(Date day) {
    take_today(day);
    compose_date_names();
}

// One line of standard output, or of the log.
static char line[512];
static uint16_t line_length;
// Standard output's lines, written many at a time.
static char output[16384];
static uint16_t output_length;

static void flush_output() {
    output[output_length] = 0;
    if (output_length) stdout_write(output);
    output_length = 0;
}

static void put(const char* text) {
    while (*text && line_length < sizeof line - 2) line[line_length++] = *text++;
    line[line_length] = 0;
}

static void put_number(uint32_t value, uint8_t width) {
    char digits[12];
    uint8_t count = 0;
    do digits[count++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    while (count < width) digits[count++] = '0';
    char text[2] = {0, 0};
    while (count) {
        text[0] = digits[--count];
        put(text);
    }
}

static void end_line() {
    put("\n");
    if (output_length + line_length >= sizeof output) flush_output();
    for (uint16_t i = 0; i < line_length; ++i) output[output_length++] = line[i];
    line_length = 0;
}

static Date next_day(Date day) {
    ++day.day;
    if (!day_exists(day)) {
        day.day = 1;
        if (++day.month > 12) {
            day.month = 1;
            ++day.year;
        }
    }
    return day;
}

static bool before(Date a, Date b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// 0 for Sunday, on the Gregorian calendar.
static uint8_t weekday(Date day) {
    static const uint8_t MONTH_OFFSET[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    uint32_t year = day.year - (day.month < 3);
    return static_cast<uint8_t>((year + year / 4 - year / 100 + year / 400 + MONTH_OFFSET[day.month - 1] + day.day) % 7);
}

static bool usable(int32_t entry) { return entry >= 0 && !snapshot_unusable(static_cast<uint32_t>(entry)); }

// The run's choice for the day whose names candidate_names holds: the first
// candidate, in the run's order, that it would open; -1 when none.
static int8_t pick_candidate(int32_t* entry) {
    for (uint8_t i = 0; i < CANDIDATE_COUNT; ++i) {
        *entry = snapshot_find(candidate_names[i]);
        if (usable(*entry)) return static_cast<int8_t>(i);
    }
    return -1;
}

// `count` digits at `text` as a number; false unless they are all digits.
static bool read_digits(const char* text, uint8_t count, uint32_t* value) {
    *value = 0;
    for (uint8_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        *value = *value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    return true;
}

static const char NEITHER_FORM[] = "the name is neither MMDDYYYY.DF nor MMDDDISP.DF";

// Never picked, for the reason `why`.
static bool never(const char* why) {
    put(why);
    return false;
}

// Whether some day picks the display file `entry`; when none does, why, in
// `line`. The candidates' names are composed over again meanwhile.
static bool picked_some_day(uint32_t entry, Date first_day) {
    const char* name = snapshot_name(entry);
    line_length = 0;
    put(" is never picked: ");
    if (const char* reason = snapshot_unusable(entry)) return never(reason);
    int32_t in_place;
    const char* general = candidate_names[CANDIDATE_COUNT - 1];  // the same every day
    if (same_but_case(name, general)) {
        in_place = snapshot_find(general);
    } else {
        // MMDD, then DISP.DF or a year and .DF: the day it names, composed again
        // as a run composes it, so that only a name a run tries counts.
        uint32_t month_day, year = 2000;  // a leap year: an annual 0229 has its day
        uint8_t length = 0;
        while (name[length] && length < 13) ++length;
        bool annual = length == 11 && same_but_case(name + 4, "DISP.DF");
        bool dated = !annual && length >= 8 && length <= 12 && read_digits(name + 4, uint8_t(length - 7), &year);
        if ((!annual && !dated) || !read_digits(name, 4, &month_day) || year > 0xFFFF) return never(NEITHER_FORM);
        Date day{uint16_t(year), uint8_t(month_day / 100), uint8_t(month_day % 100)};
        compose_candidate_names(day);
        const char* composed = candidate_names[annual ? 1 : 0];
        if (!same_but_case(name, composed)) return never(NEITHER_FORM);
        if (!day_exists(day) || (dated && before(day, first_day))) {
            put_number(day.month, 2);
            put("/");
            put_number(day.day, 2);
            if (dated) {
                put("/");
                put_number(day.year, 0);
            }
            put(day_exists(day) ? " has passed" : " is not a day");
            return false;
        }
        in_place = snapshot_find(composed);
    }
    if (in_place == int32_t(entry)) return true;
    put(snapshot_name(uint32_t(in_place)));
    put(" is picked in its place");
    return false;
}

void show_calendar() {
    read_display_files();
    calendar_read_rules();
    Date first_day = read_today(), day = first_day;
    uint8_t day_of_week = weekday(day);
    for (uint32_t n = 0; n < list_days; ++n, day = next_day(day), day_of_week = (day_of_week + 1) % 7) {
        compose_candidate_names(day);
        int32_t entry;
        int8_t which = pick_candidate(&entry);
        // A rule's day comes after the dated and the annual file, before the general one.
        bool dated_or_annual = which >= 0 && which < CANDIDATE_COUNT - 1;
        int16_t rule = calendar_rule_of_day(day, dated_or_annual ? snapshot_name(uint32_t(entry)) : nullptr);
        if (rule < 0 && !dated_or_annual) continue;
        put_number(day.year, 4);
        put("-");
        put_number(day.month, 2);
        put("-");
        put_number(day.day, 2);
        static const char* const WEEKDAYS[] = {" Sun  ", " Mon  ", " Tue  ", " Wed  ", " Thu  ", " Fri  ", " Sat  "};
        put(WEEKDAYS[day_of_week]);
        if (rule >= 0) {
            put(calendar_rule_file(rule));
            put(" ");
            put(calendar_rule_text(rule));
            end_line();
            continue;
        }
        put(snapshot_name(static_cast<uint32_t>(entry)));
        // A dated file wins over the annual one of its day.
        int32_t annual = snapshot_find(candidate_names[1]);
        if (which == 0 && usable(annual)) {
            put(" over ");
            put(snapshot_name(static_cast<uint32_t>(annual)));
        }
        end_line();
    }
    compose_candidate_names(first_day);
    int32_t general = snapshot_find(candidate_names[CANDIDATE_COUNT - 1]);
    put("every other day ");
    if (usable(general)) {
        put(snapshot_name(static_cast<uint32_t>(general)));
    } else {
        put("no display file: ");
        put(general < 0 ? "no " : "passed over ");
        put(general < 0 ? candidate_names[CANDIDATE_COUNT - 1] : snapshot_name(static_cast<uint32_t>(general)));
    }
    end_line();

    flush_output();
    // A day without a screen is a nightly run's warning; said here as well, for
    // the weekly check (a general file passed over is one never picked, below).
    bool warned = general < 0;
    if (warned) log_note("every other day gets no display file: no ", candidate_names[CANDIDATE_COUNT - 1], "");
    for (uint32_t i = 0; i < snapshot_count(); ++i) {
        // A file that a rule names is the rule's matter (its warnings follow).
        if (calendar_rules_name(i) || picked_some_day(i, first_day)) continue;
        log_note("", snapshot_name(i), line);
        warned = true;
    }
    warned |= calendar_rules_warn();
    end_program(warned ? STATUS_WARNING : STATUS_DONE);
}
