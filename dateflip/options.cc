// DATEFLIP's options where the system has them: a dry run, and a day to run
// for in place of today. The help and the version are the start-up's.
#include "../platform/options.h"
#include "dateflip.h"
#include "texts.h"

static bool dry_run;

bool dry_run_requested() { return dry_run; }

static bool set_dry_run(const char*) { return dry_run = true; }

static bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD, a day that exists.
static bool set_date(const char* text) {
    int value[3] = {0, 0, 0};
    for (int i = 0, field = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (text[i] != '-') return false;
            ++field;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value[field] = value[field] * 10 + (text[i] - '0');
        } else {
            return false;  // the end of a shorter text too
        }
    }
    if (text[10]) return false;
    int year = value[0], month = value[1], day = value[2];
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    if (day > days[month - 1] + (month == 2 && leap_year(year))) return false;
    take_today(Date{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)});
    return true;
}

static const ProgramOption OPTIONS[] = {
    {"-n", "--dry-run", nullptr, nullptr, set_dry_run},
    {nullptr, "--date", "YYYY-MM-DD", "a date", set_date},
};
const ProgramOptions program_options = {true, "FILE", OPTIONS, sizeof OPTIONS / sizeof OPTIONS[0]};

const char* const program_version = dateflip_texts::TITLE;
