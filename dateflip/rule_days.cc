// The days a rule of DATEFLIP.RUL matches, as days of the year on the
// Gregorian calendar, in statics as the lines' parse is (rules.cc), as
// DOS's rule_days_dos.S reckons them.
#include "dateflip.h"
#include "rule_days.h"

// The year at hand, and a day of it counted from 0.
static uint16_t year;
static int16_t at;

// The year at hand's length: 365 or 366.
int16_t year_days;

static void take_year() {
    year_days = 365;
    if (!(year & 3) && (year % 100 || !(year & 15))) ++year_days;
}

uint16_t month_length(uint16_t month) {
    return static_cast<uint16_t>(month == 2 ? year_days - 337 : 30 + ((month ^ month >> 3) & 1));
}

// Day `day` of `month` counted from 0, a day past the month's end standing
// for its last, which is kept.
static uint16_t last_day;

static int16_t day_within(uint16_t month, uint16_t day) {
    uint16_t last = last_day = month_length(month);
    int16_t days = static_cast<int16_t>((day < last ? day : last) - 1);
    while (--month) days = static_cast<int16_t>(days + month_length(month));
    return days;
}

bool day_exists(Date day) {
    year = day.year;
    take_year();
    return day.month >= 1 && day.month <= 12 && day.day >= 1 && day.day <= month_length(day.month);
}

// Western Easter Sunday as a day of March counted from 1 (April 5 is 36):
// the Gregorian computus in Al Petrofsky's form.
static uint16_t easter() {
    uint16_t golden = year % 19, quarter = year >> 2, century = static_cast<uint16_t>(quarter / 25 + 1);
    uint16_t skipped = static_cast<uint16_t>((century * 3) >> 2);
    uint16_t moon = static_cast<uint16_t>(golden * 19 - static_cast<uint16_t>(century * 8 + 5) / 25 + skipped + 15) % 30;
    moon = static_cast<uint16_t>(moon + (static_cast<uint16_t>(29578 - golden - moon * 32) >> 10));
    return static_cast<uint16_t>(moon - static_cast<uint16_t>(year % 7 + quarter - skipped + moon + 2) % 7);
}

// Whether the line at hand picks day `at` of `year`.
static bool picks() {
    // The rule's own day, before its offset, in the year it falls in.
    at = static_cast<int16_t>(at - rule.offset);
    while (at < 0) {
        --year;
        take_year();
        at = static_cast<int16_t>(at + year_days);
    }
    while (at >= year_days) {
        at = static_cast<int16_t>(at - year_days);
        ++year;
        take_year();
    }
    // Easter's Sunday (1 March is day 306 before the year's end), which
    // every weekday is reckoned from.
    int16_t from = static_cast<int16_t>(year_days + easter() - 307);
    uint16_t month = rule.month, date = rule.day;
    if (month) {
        int16_t first = day_within(month, 1);
        uint16_t length = last_day;
        if (!date) {
            // The first of those weekdays in the month, then the ordinal's;
            // the last is the fifth, or else the fourth.
            date = static_cast<uint16_t>(1 + static_cast<uint16_t>(rule.weekday + 364 + from - first) % 7 +
                                         7 * (rule.ordinal < 4 ? rule.ordinal : 4));
            if (date > length && rule.ordinal == LAST_ORDINAL) date = static_cast<uint16_t>(date - 7);
        }
        // A day past the month's end is its last in a span, and else none
        // (02/29 outside leap years, a fifth weekday).
        if (date > length) {
            if (!rule.end_month) return false;
            date = length;
        }
        from = static_cast<int16_t>(first + date - 1);
    }
    // A span, or a day: the day is within both ends, or within either where
    // the span starts after it ends and so wraps over the year's end.
    int16_t to = rule.end_month ? day_within(rule.end_month, rule.end_day) : from;
    return (from <= at) + (at <= to) + (from > to) >= 2;
}

bool picks_day(Date day) {
    year = day.year;
    take_year();
    at = day_within(day.month, day.day);
    return picks();
}

bool rule_matches(const Rule& r, Date day) {
    rule = r;
    return picks_day(day);
}

