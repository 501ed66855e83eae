// DATEFLIP.RUL: the rules file read into the copy's buffer, its lines
// parsed where they lie, and the run's look-up of the day's rule (the days
// themselves in rule_days.cc), for every build but DOS, which links the
// same steps in 16-bit instructions (rules_dos.S). Both keep the line, the
// walk over the lines and the day at hand in statics, in 16-bit numbers,
// so that the one is read against the other; and every line kept ends in
// a line feed, so that the parse needs no bounds.
#include "rules.h"

#include "dateflip.h"
#include "rule_days.h"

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
    uint8_t* end = copy_buffer;
    while (end < copy_buffer + count && *end != 0x1A) ++end;
    if (end < copy_buffer + COPY_BLOCK_SIZE) {
        *end++ = '\n';
    } else {
        rules_cut = true;
        while (end > copy_buffer && end[-1] != '\n') --end;
    }
    rules_length = static_cast<uint16_t>(end - copy_buffer);
    // A UTF-8 mark at the start (Notepad's save) is no part of the first line: blanks.
    uint8_t* mark = copy_buffer;
    if (*reinterpret_cast<uint16_t*>(mark) == 0xBBEF && mark[2] == 0xBF) mark[0] = mark[1] = mark[2] = ' ';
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

// The line at hand (rule_days.h), and the walk's place in the lines: a
// line ends in '\n', a byte up to a blank ends a word.
Rule rule;
static const char* p;
// The day's next token.
static const char* token_at;

// Past the blanks, then past the word after them (none at the line's end);
// where that word begins.
static const char* next_word() {
    const char* q = p;
    while (*q != '\n' && static_cast<uint8_t>(*q) <= ' ') ++q;
    const char* start = q;
    while (static_cast<uint8_t>(*q) > ' ') ++q;
    p = q;
    return start;
}

const uint16_t NO_NUMBER = 1000;

// The words a day is written with, each terminated: Easter, the weekdays
// from Sunday, the ordinals from First.
static const char WORDS[] = "easter\0sun\0mon\0tue\0wed\0thu\0fri\0sat\0first\0second\0third\0fourth\0fifth\0last";
const uint8_t WORD_COUNT = 14;
// What next_token() finds: the word's end (a blank), one of WORDS (from
// TOKEN_EASTER on, in their order), decimal digits, or any other character
// as itself.
const uint8_t TOKEN_END = 0, TOKEN_EASTER = 1, TOKEN_SUNDAY = 2, TOKEN_FIRST = 9, TOKEN_NUMBER = '0';
// The digits' value; numbers past 999 stop there, more than any field takes.
static uint16_t number;

static uint8_t next_token() {
    const char* q = token_at;
    uint8_t c = static_cast<uint8_t>(*q);
    if (c <= ' ') return TOKEN_END;
    if (static_cast<uint8_t>(c - '0') < 10) {
        uint16_t value = 0;
        for (uint8_t digit; (digit = static_cast<uint8_t>(*q - '0')) < 10; ++q) {
            value = static_cast<uint16_t>(value * 10 + digit);
            if (value > 999) value = 999;
        }
        number = value;
        token_at = q;
        return TOKEN_NUMBER;
    }
    // Case-blind (a blank in either case is no letter); no word begins another.
    const char* word = WORDS;
    for (uint8_t token = TOKEN_EASTER; token <= WORD_COUNT; ++token) {
        const char* r = q;
        while ((*r | 0x20) == *word) ++r, ++word;
        if (!*word) {
            token_at = r;
            return token;
        }
        while (*word++) {
        }
    }
    token_at = q + 1;
    return c;
}

static RuleFault parse_day() {
    uint8_t token = next_token();
    if (token != TOKEN_EASTER) {
        uint16_t month = NO_NUMBER;
        if (token == TOKEN_NUMBER) month = number, token = next_token();
        if (token != '/') return RULE_UNKNOWN_DAY;
        token = next_token();
        uint16_t day = number;
        if (token == TOKEN_NUMBER) {
            if (day == 0 || day > 31) return RULE_NOT_A_DAY;
        } else {
            rule.weekday = static_cast<uint8_t>(token - TOKEN_SUNDAY);
            rule.ordinal = static_cast<uint8_t>(next_token() - TOKEN_FIRST);
            if (rule.weekday > 6 || rule.ordinal > LAST_ORDINAL) return RULE_UNKNOWN_DAY;
            day = 0;
        }
        if (month == 0 || month > 12) return month == NO_NUMBER ? RULE_UNKNOWN_DAY : RULE_NOT_A_DAY;
        rule.month = static_cast<uint8_t>(month);
        rule.day = static_cast<uint8_t>(day);
    }
    token = next_token();
    if (token == '+' || token == '-') {
        if (next_token() != TOKEN_NUMBER) return RULE_UNKNOWN_DAY;
        uint16_t days = number;
        uint8_t after = next_token();
        if (token == '-' && rule.day && after == '/') {
            // MM/DD-MM/DD, where any day up to 31 stands for one of its month.
            after = next_token();
            if (after != TOKEN_NUMBER || days == 0 || days > 12 || number == 0 || number > 31) return RULE_NOT_A_DAY;
            rule.end_month = static_cast<uint8_t>(days);
            rule.end_day = static_cast<uint8_t>(number);
            after = next_token();
            if (after == TOKEN_END) return RULE_FINE;
            return after == '+' || after == '-' ? RULE_SPAN_OFFSET : RULE_UNKNOWN_DAY;
        }
        if (days > 366) return RULE_FAR_OFFSET;
        rule.offset = static_cast<int16_t>(token == '-' ? -days : days);
        token = after;
    }
    if (token != TOKEN_END) return RULE_UNKNOWN_DAY;
    // In a leap year 02/29 is a day.
    year_days = 366;
    return rule.day > month_length(rule.month) ? RULE_NOT_A_DAY : RULE_FINE;
}

// A DOS name in this directory: 1 to 8 characters, then a dot and 1 to 3
// more, none that DOS refuses in a name.
static bool take_8_3_name() {
    uint8_t part = 0, most = 8;
    for (const char* q = rule.name; static_cast<uint8_t>(*q) > ' '; ++q) {
        if (*q == '.' && most == 8 && part) {
            part = 0, most = 3;
            continue;
        }
        for (const char* refused = "\"*+,./:;<=>?[\\]|\x7F"; *refused; ++refused)
            if (*q == *refused) return false;
        if (++part > most) return false;
    }
    return part;
}

// The walk over the lines is at p, where the next begins; the lines before it.
static uint16_t walk_line;

void start_rule_walk() {
    p = reinterpret_cast<const char*>(copy_buffer);
    walk_line = 0;
}

// The next line that is no comment into `rule`; false at the end. Its words
// are found first, then read.
static bool parse_next() {
    while (p < reinterpret_cast<const char*>(copy_buffer) + rules_length) {
        rule = Rule{};
        rule.line = ++walk_line;
        const char* day = rule.day_text = token_at = next_word();
        rule.day_length = static_cast<uint16_t>(p - day);
        rule.name = next_word();
        rule.name_length = static_cast<uint16_t>(p - rule.name);
        bool more = next_word() != p;
        while (*p != '\n') ++p;
        ++p;
        // A comment, or a blank line.
        if (!rule.day_length || *day == ';' || *day == '#') continue;
        RuleFault fault = parse_day();
        if (!fault) fault = !rule.name_length ? RULE_NO_NAME : !take_8_3_name() ? RULE_NOT_8_3 : more ? RULE_MORE_WORDS : RULE_FINE;
        rule.fault = fault;
        return true;
    }
    return false;
}

bool next_rule(Rule* out) {
    if (!parse_next()) return false;
    *out = rule;
    return true;
}

// The rule's name, terminated: it ends at a blank.
static void copy_name(char* name) {
    for (const char* q = rule.name; static_cast<uint8_t>(*q) > ' ';) *name++ = *q++;
    *name = 0;
}

bool next_rule_file(char* name) {
    while (parse_next())
        if (!rule.fault) {
            copy_name(name);
            return true;
        }
    return false;
}

int16_t open_rule_source(char** source_name) {
    // Kept apart from the buffer, which the copy goes through.
    static char name[RULE_NAME_SIZE];
    start_rule_walk();
    while (parse_next()) {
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
