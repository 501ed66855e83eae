// DATEFLIP's options where the system has them: a dry run, and a day to run
// for in place of today. The help and the version are the start-up's.
#include "../platform/options.h"
#include "dateflip.h"
#include "texts.h"

static bool dry_run;

bool dry_run_requested() { return dry_run; }

static bool set_dry_run(const char*) { return dry_run = true; }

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
    if (value[0] < 1 || value[1] > 12 || value[2] > 31) return false;
    Date day{static_cast<uint16_t>(value[0]), static_cast<uint8_t>(value[1]), static_cast<uint8_t>(value[2])};
    if (!day_exists(day)) return false;
    take_today(day);
    return true;
}

static bool listing;
static bool days_given;
static bool checking;
uint32_t list_days = 366;

bool list_requested() { return listing; }
bool check_requested() { return checking; }

static bool set_list(const char*) { return listing = true; }
static bool set_check(const char*) { return checking = true; }

// 1 to MAX_LIST_DAYS, in decimal.
static bool set_days(const char* text) {
    uint32_t days = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        days = days * 10 + uint32_t(*p - '0');
        if (days > MAX_LIST_DAYS) return false;
    }
    list_days = days;
    days_given = true;
    return *text && days > 0;
}

// The calendar names no target: it writes nothing. The help asked for comes first.
static const char* operands_wrong(int operands, bool help) {
    if (help) {
        listing = checking = false;
        return nullptr;
    }
    if (listing && checking) return "--list and --check go one at a time";
    if (listing && operands) return "--list takes no FILE: it writes nothing";
    if (days_given && !listing) return "--days goes with --list";
    return nullptr;
}

static const ProgramOption OPTIONS[] = {
    {"-n", "--dry-run", nullptr, nullptr, set_dry_run},
    {nullptr, "--date", "YYYY-MM-DD", "a date", set_date},
    {nullptr, "--list", nullptr, nullptr, set_list},
    {nullptr, "--days", "N", "a number of days from 1 to 40000", set_days},  // MAX_LIST_DAYS
    {nullptr, "--check", nullptr, nullptr, set_check},
};
const ProgramOptions program_options = {true, "FILE", OPTIONS, sizeof OPTIONS / sizeof OPTIONS[0], operands_wrong};

const char* const program_version = dateflip_texts::TITLE;
