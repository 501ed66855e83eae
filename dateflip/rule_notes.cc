// What the rules file tells a hosted system's log: a line that cannot be
// read and why, a rule's file passed over, the rules file itself unreadable;
// and the rule that gave a dry run's file. A run notes them for the end of
// its log (the screen may be on the terminal until then), --list and --check
// at once.
#include "../platform/hosted_calls.h"
#include "dateflip.h"
#include "rules.h"

// A text built in a fixed buffer; what does not fit is dropped.
struct NoteText {
    char bytes[320];
    uint16_t length;
};

static void put(NoteText& t, const char* text, uint16_t count = 0xFFFF) {
    for (uint16_t i = 0; i < count && text[i] && t.length < sizeof t.bytes - 1; ++i) t.bytes[t.length++] = text[i];
    t.bytes[t.length] = 0;
}

static void put_number(NoteText& t, uint16_t value) {
    char digits[6];
    uint8_t count = 0;
    do digits[count++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    while (count) put(t, &digits[--count], 1);
}

// A day or a name as written, cut short past a sensible length.
static void put_written(NoteText& t, const char* text, uint16_t length) {
    const uint16_t LONGEST = 40;
    put(t, text, length > LONGEST ? LONGEST : length);
    if (length > LONGEST) put(t, "...");
}

const char* rule_line_name(uint16_t line) {
    static NoteText t;
    t.length = 0;
    put(t, rules_name);
    put(t, " line ");
    put_number(t, line);
    return t.bytes;
}

const char* rule_fault_text(const Rule& rule) {
    static NoteText t;
    t.length = 0;
    bool day_first = rule.fault != RULE_NO_NAME && rule.fault != RULE_NOT_8_3 && rule.fault != RULE_MORE_WORDS &&
                     rule.fault != RULE_CUT;
    if (day_first) put_written(t, rule.day_text, rule.day_length);
    switch (rule.fault) {
    case RULE_FINE: break;
    case RULE_NOT_A_DAY: put(t, " is not a day"); break;
    case RULE_UNKNOWN_DAY:
        put(t, " is none of the days a rule takes (MM/DD, MM/WwwOrd or Easter, with +N or -N; MM/DD-MM/DD)");
        break;
    case RULE_FAR_OFFSET: put(t, ": an offset is 0 to 366 days"); break;
    case RULE_SPAN_OFFSET: put(t, ": a span takes no offset"); break;
    case RULE_NO_NAME:
        put(t, "no file name after ");
        put_written(t, rule.day_text, rule.day_length);
        break;
    case RULE_NOT_8_3:
        put_written(t, rule.name, rule.name_length);
        put(t, " is not a DOS name (8.3) of this directory");
        break;
    case RULE_MORE_WORDS: put(t, "more than a day and a file name"); break;
    case RULE_CUT: put(t, "past the first 4096 bytes, which is all a run reads"); break;
    }
    return t.bytes;
}

// The rules file was there but could not be read: why, for the log.
static const char* rules_unreadable;

void rules_file_tried() {
    bool missing;
    const char* reason = own_file_failure(&missing);
    static NoteText kept;
    kept.length = 0;
    put(kept, reason);
    rules_unreadable = missing || !reason[0] ? nullptr : kept.bytes;
}

const char* rules_file_unreadable() { return rules_unreadable; }

uint16_t rules_cut_line() {
    if (!rules_cut) return 0;
    // A whole buffer that ended with a line's end: only a longer file has more.
    if (rules_length == COPY_BLOCK_SIZE) {
        int16_t handle = file_open_read(rules_name);
        bool missing;
        own_file_failure(&missing);
        if (handle < 0) return 0;
        static uint8_t scratch[COPY_BLOCK_SIZE + 1];
        int16_t total = 0, got;
        while (total <= COPY_BLOCK_SIZE &&
               (got = file_read(handle, scratch + total, static_cast<uint16_t>(COPY_BLOCK_SIZE + 1 - total))) > 0)
            total = static_cast<int16_t>(total + got);
        file_close(handle);
        if (total <= COPY_BLOCK_SIZE) return 0;
    }
    uint16_t lines = 1;
    for (uint16_t i = 0; i < rules_length; ++i) lines = static_cast<uint16_t>(lines + (copy_buffer[i] == '\n'));
    return lines;
}

// A run names this many bad lines at most; --list names them all.
const uint8_t RUN_BAD_LINES = 20;

void note_bad_rules() {
    if (rules_unreadable) passed_over_at_end(rules_name, rules_unreadable);
    uint16_t bad = 0;
    Rule rule;
    for (start_rule_walk(); next_rule(&rule);) {
        if (!rule.fault) continue;
        if (++bad > RUN_BAD_LINES) {
            passed_over_at_end(rule_line_name(rule.line), "and the lines after it that cannot be read: dateflip --list names each");
            return;
        }
        passed_over_at_end(rule_line_name(rule.line), rule_fault_text(rule));
    }
    if (uint16_t cut = rules_cut_line()) {
        Rule rule{};
        rule.fault = RULE_CUT;
        passed_over_at_end(rule_line_name(cut), rule_fault_text(rule));
    }
}

void note_rule_passed_over(const Rule& rule) {
    bool missing;
    static NoteText reason;
    reason.length = 0;
    put(reason, own_file_failure(&missing));
    put(reason, "; named by ");
    put(reason, rule_line_name(rule.line));
    static NoteText name;
    name.length = 0;
    put(name, rule.name, rule.name_length);
    passed_over_at_end(name.bytes, reason.bytes);
}

const char* rule_text(const Rule& rule) {
    static NoteText t;
    t.length = 0;
    put(t, " (");
    put(t, rule_line_name(rule.line));
    put(t, ": ");
    put_written(t, rule.day_text, rule.day_length);
    put(t, ")");
    return t.bytes;
}

const char* rule_of_source() { return source_rule.line ? rule_text(source_rule) : ""; }
