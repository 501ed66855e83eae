// DATEFLIP.RUL: the rules file read into the copy's buffer, its lines
// parsed where they lie, and the days they match, as days of the year on
// the Gregorian calendar. Written for DOS's bytes: the line and the day at
// hand in statics (cheaper there than a pointer's fields or the stack), small
// numbers, and every line kept ending in a line feed, so that the parse
// needs no bounds.
#include "rules.h"

#include "dateflip.h"

uint16_t rules_length;
bool rules_cut;
char rules_name[] = "DATEFLIP.RUL";
Rule source_rule;

void read_rules_file(int16_t (*open)(char* name)) {
    int16_t handle = open(rules_name);
    rules_file_tried();
    if (handle < 0) return;
    int16_t count = file_read(handle, copy_buffer, COPY_BLOCK_SIZE);
    file_close(handle);
    // A DOS editor's Ctrl-Z ends the text, and a line feed its last line;
    // in a full buffer the line that does not end within it is dropped.
    int16_t end = 0, i = 0;
    for (; i < count && copy_buffer[i] != 0x1A; ++i)
        if (copy_buffer[i] == '\n') end = static_cast<int16_t>(i + 1);
    if (i < static_cast<int16_t>(COPY_BLOCK_SIZE)) copy_buffer[i] = '\n', end = static_cast<int16_t>(i + 1);
    else rules_cut = true;
    rules_length = static_cast<uint16_t>(end);
}

// Once a run, when its rules are first wanted.
static void read_rules_with(int16_t (*open)(char* name)) {
    static bool read;
    if (read) return;
    read = true;
    read_rules_file(open);
    note_bad_rules();
}

void read_rules() { read_rules_with(file_open_read); }
void read_known_rules() { read_rules_with(file_open_read_known); }

// ---- The lines ----

// The line at hand, and the parse's place in it: a line ends in '\n', a
// byte up to a blank ends a word.
static Rule rule;
static const char* p;

static bool word_ends() { return static_cast<uint8_t>(*p) <= ' '; }

static void skip_blanks() {
    while (*p != '\n' && word_ends()) ++p;
}

static void skip_word() {
    while (!word_ends()) ++p;
}

static bool take(char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

const uint8_t NO_WORD = 0xFF;

// Which of `words` (each terminated, an empty one ending the list) the text
// begins with, case-blind, and past it; NO_WORD when none.
static uint8_t take_word(const char* words) {
    for (uint8_t index = 0; *words; ++index) {
        const char* q = p;
        while (*words && (*q | 0x20) == *words) ++q, ++words;
        if (!*words) {
            p = q;
            return index;
        }
        while (*words++) {
        }
    }
    return NO_WORD;
}

const uint16_t NO_NUMBER = 1000;

// Decimal digits, and past them; NO_NUMBER when there are none. Long
// numbers stop at 999, more than any field takes.
static uint16_t take_number() {
    uint16_t value = NO_NUMBER;
    for (uint8_t digit; (digit = static_cast<uint8_t>(*p - '0')) < 10; ++p)
        value = static_cast<uint16_t>(value >= 100 ? (value == NO_NUMBER ? digit : 999) : value * 10 + digit);
    return value;
}

static bool day_past_month(uint16_t year, uint8_t month, uint8_t day);

static RuleFault parse_day() {
    if (take_word("easter\0") == NO_WORD) {
        uint16_t month = take_number();
        if (!take('/')) return RULE_UNKNOWN_DAY;
        uint16_t day = take_number();
        if (day == NO_NUMBER) {
            rule.weekday = take_word("sun\0mon\0tue\0wed\0thu\0fri\0sat\0");
            rule.ordinal = take_word("first\0second\0third\0fourth\0fifth\0last\0");
            if (rule.weekday == NO_WORD || rule.ordinal == NO_WORD) return RULE_UNKNOWN_DAY;
            day = 0;
        } else if (day == 0 || day > 31) {
            return RULE_NOT_A_DAY;
        }
        if (month == 0 || month > 12) return month == NO_NUMBER ? RULE_UNKNOWN_DAY : RULE_NOT_A_DAY;
        rule.month = static_cast<uint8_t>(month);
        rule.day = static_cast<uint8_t>(day);
    }
    char sign = *p;
    if (sign == '+' || sign == '-') {
        ++p;
        uint16_t days = take_number();
        if (days == NO_NUMBER) return RULE_UNKNOWN_DAY;
        if (sign == '-' && rule.day && take('/')) {
            // MM/DD-MM/DD, where any day up to 31 stands for one of its month.
            uint16_t last = take_number();
            if (days == 0 || days > 12 || last == 0 || last > 31) return RULE_NOT_A_DAY;
            rule.end_month = static_cast<uint8_t>(days);
            rule.end_day = static_cast<uint8_t>(last);
            if (word_ends()) return RULE_FINE;
            return *p == '+' || *p == '-' ? RULE_SPAN_OFFSET : RULE_UNKNOWN_DAY;
        }
        if (days > 366) return RULE_FAR_OFFSET;
        rule.offset = static_cast<int16_t>(sign == '-' ? -days : days);
    }
    if (!word_ends()) return RULE_UNKNOWN_DAY;
    // 2000 is a leap year: 02/29 is a day, of the leap years.
    return rule.day && day_past_month(2000, rule.month, rule.day) ? RULE_NOT_A_DAY : RULE_FINE;
}

// A DOS name in this directory: 1 to 8 characters, then a dot and 1 to 3
// more, none that DOS refuses in a name.
static bool take_8_3_name() {
    uint8_t part = 0, most = 8;
    for (; !word_ends(); ++p) {
        if (*p == '.' && most == 8 && part) {
            part = 0, most = 3;
            continue;
        }
        for (const char* refused = "\"*+,./:;<=>?[\\]|\x7F"; *refused; ++refused)
            if (*p == *refused) return false;
        if (++part > most) return false;
    }
    return part;
}

// The next line that is no comment into `rule`; false at the end.
static bool parse_next(uint16_t* at, uint16_t* line) {
    const char* text = reinterpret_cast<const char*>(copy_buffer);
    for (p = text + *at; p < text + rules_length; ++p) {
        ++*line;
        skip_blanks();
        if (*p == ';' || *p == '#' || *p == '\n') {
            while (*p != '\n') ++p;
            continue;  // a comment, or a blank line
        }
        rule = Rule{};
        rule.line = *line;
        rule.day_text = p;
        RuleFault fault = parse_day();
        skip_word();
        rule.day_length = static_cast<uint16_t>(p - rule.day_text);
        skip_blanks();
        if (*p == '\n') {
            if (!fault) fault = RULE_NO_NAME;
        } else {
            rule.name = p;
            if (!fault && !take_8_3_name()) fault = RULE_NOT_8_3;
            skip_word();
            rule.name_length = static_cast<uint16_t>(p - rule.name);
            skip_blanks();
        }
        if (!fault && *p != '\n') fault = RULE_MORE_WORDS;
        rule.fault = fault;
        while (*p != '\n') ++p;
        *at = static_cast<uint16_t>(p + 1 - text);
        return true;
    }
    return false;
}

bool next_rule(uint16_t* at, uint16_t* line, Rule* out) {
    if (!parse_next(at, line)) return false;
    *out = rule;
    return true;
}

static void copy_name(char* name) {
    for (uint16_t i = 0; i < rule.name_length; ++i) name[i] = rule.name[i];
    name[rule.name_length] = 0;
}

bool next_rule_file(uint16_t* at, uint16_t* line, char* name) {
    while (parse_next(at, line))
        if (!rule.fault) {
            copy_name(name);
            return true;
        }
    return false;
}

// ---- Days of the year ----

// The year at hand, and a day of it counted from 0.
static uint16_t year;
static int16_t at;

static bool leap() { return !(year % 4) && (year % 100 || !(year % 400)); }

// Day `day` of `month` in `year`, past the month's end too (day 0 is the
// month before's last, month 13 the next year's first): the months from
// March on are counted as 30.6 days each.
static int16_t day_of_year(uint8_t month, uint8_t day) {
    if (month < 3) return static_cast<int16_t>((month - 1) * 31 + day - 1);
    return static_cast<int16_t>((153 * (month - 3) + 2) / 5 + 58 + leap() + day);
}

// The same, a day past the month's end standing for its last day.
static int16_t day_within(uint8_t month, uint8_t day) {
    int16_t within = day_of_year(month, day), last = day_of_year(month + 1, 0);
    return within < last ? within : last;
}

static bool day_past_month(uint16_t in_year, uint8_t month, uint8_t day) {
    year = in_year;
    return day_within(month, day) != day_of_year(month, day);
}

bool day_exists(Date day) {
    return day.month >= 1 && day.month <= 12 && day.day >= 1 && !day_past_month(day.year, day.month, day.day);
}

// Western Easter Sunday as a day of March counted from 1 (April 5 is 36):
// the Gregorian computus in Al Petrofsky's form.
static uint8_t easter() {
    uint16_t golden = year % 19, quarter = year >> 2, century = quarter / 25 + 1, skipped = (century * 3) >> 2;
    uint16_t moon = (golden * 19 - (century * 8 + 5) / 25 + skipped + 15) % 30;
    moon += (29578 - golden - moon * 32) >> 10;
    return static_cast<uint8_t>(moon - (year % 7 + quarter - skipped + moon + 2) % 7);
}

// Whether the line at hand picks day `at` of `year`.
static bool picks() {
    if (rule.end_month) {
        // A span; one that starts after it ends wraps over the year's end.
        int16_t from = day_within(rule.month, rule.day), to = day_within(rule.end_month, rule.end_day);
        return from <= to ? from <= at && at <= to : from <= at || at <= to;
    }
    // The rule's own day, before its offset, in the year it falls in.
    at = static_cast<int16_t>(at - rule.offset);
    while (at < 0) {
        --year;
        at = static_cast<int16_t>(at + 365 + leap());
    }
    while (at >= 365 + leap()) {
        at = static_cast<int16_t>(at - 365 - leap());
        ++year;
    }
    uint8_t sunday = easter(), month = rule.month, date = rule.day;
    bool easter_day = !month;
    if (easter_day) {
        month = 3;
        date = sunday;
    } else if (!date) {
        // The first of those weekdays in the month, from Easter's Sunday,
        // then the ordinal's.
        date = static_cast<uint8_t>(1 + (rule.weekday + 364 + day_of_year(3, sunday) - day_of_year(month, 1)) % 7 +
                                    7 * (rule.ordinal < 4 ? rule.ordinal : 4));
    }
    int16_t own = day_of_year(month, date), last = day_of_year(month + 1, 0);
    // The last is the fifth, or else the fourth.
    if (own > last && rule.ordinal == LAST_ORDINAL) own = static_cast<int16_t>(own - 7);
    // A day past the month's end (02/29 outside leap years, a fifth weekday)
    // is none; Easter is a day of March past it too.
    return at == own && (easter_day || own <= last);
}

static bool picks_day(Date day) {
    year = day.year;
    at = day_of_year(day.month, day.day);
    return picks();
}

bool rule_matches(const Rule& r, Date day) {
    rule = r;
    return picks_day(day);
}

int16_t open_rule_source(char** source_name) {
    // Kept apart from the buffer, which the copy goes through.
    static char name[RULE_NAME_SIZE];
    uint16_t walk = 0, line = 0;
    while (parse_next(&walk, &line)) {
        if (rule.fault || !picks_day(candidate_day)) continue;
        copy_name(name);
        int16_t handle = file_open_read(name);
        if (handle >= 0) {
            source_rule = rule;
            *source_name = name;
            return handle;
        }
        note_rule_passed_over(rule);
    }
    return -1;
}
