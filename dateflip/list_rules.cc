// The rules in DATEFLIP's calendar (--list): every line that is no comment,
// its file as a run finds it, and what the listed days made of it; then the
// warnings: the lines that cannot be read, the rules whose file a run would
// pass over, and those that some earlier line or a dated or annual file
// beats on every day they match.
#include "../platform/hosted_calls.h"
#include "dateflip.h"
#include "list.h"
#include "rules.h"

// Every line that is no comment takes two bytes at least.
const uint16_t MAX_RULES = COPY_BLOCK_SIZE / 2;

struct ListedRule {
    Rule rule;
    char file[RULE_NAME_SIZE];  // as a run finds it
    char unusable[128];         // why a run would pass the file over; "" when it opens
    int32_t entry;              // the file among the display files, or -1
    bool picked;
    // The days it matched and did not pick: the first one's winner, a rule
    // (by index) or a display file, and whether the others had another.
    bool beaten, beaten_by_others;
    int16_t beaten_by_rule;
    const char* beaten_by_file;
};
static ListedRule listed[MAX_RULES];
static uint16_t listed_count;

static void copy_text(char* to, uint16_t size, const char* from, uint16_t count) {
    uint16_t i = 0;
    for (; i < count && i < size - 1 && from[i]; ++i) to[i] = from[i];
    to[i] = 0;
}

void calendar_read_rules() {
    read_rules_file();
    Rule rule;
    for (start_rule_walk(); listed_count < MAX_RULES && next_rule(&rule);) {
        ListedRule& l = listed[listed_count++];
        l = ListedRule{};
        l.rule = rule;
        l.entry = -1;
        if (rule.fault) continue;
        copy_text(l.file, sizeof l.file, rule.name, rule.name_length);
        // Tried as a run tries it, which writes the name as found over it.
        int16_t handle = file_open_read(l.file);
        bool missing;
        const char* reason = own_file_failure(&missing);
        if (handle >= 0) file_close(handle);
        else copy_text(l.unusable, sizeof l.unusable, reason, 0xFFFF);
        l.entry = snapshot_find(l.file);
    }
}

static void beaten(ListedRule& l, int16_t by_rule, const char* by_file) {
    if (!l.beaten) {
        l.beaten = true;
        l.beaten_by_rule = by_rule;
        l.beaten_by_file = by_file;
    } else if (l.beaten_by_rule != by_rule || l.beaten_by_file != by_file) {
        l.beaten_by_others = true;
    }
}

int16_t calendar_rule_of_day(Date day, const char* winner) {
    int16_t picked = -1;
    for (uint16_t i = 0; i < listed_count; ++i) {
        ListedRule& l = listed[i];
        if (l.rule.fault || l.unusable[0] || !rule_matches(l.rule, day)) continue;
        if (!winner && picked < 0) {
            picked = static_cast<int16_t>(i);
            l.picked = true;
        } else {
            beaten(l, winner ? -1 : picked, winner);
        }
    }
    return picked;
}

const char* calendar_rule_file(int16_t index) { return listed[index].file; }
const char* calendar_rule_text(int16_t index) { return rule_text(listed[index].rule); }

bool calendar_rules_name(uint32_t entry) {
    for (uint16_t i = 0; i < listed_count; ++i)
        if (!listed[i].rule.fault && listed[i].entry == static_cast<int32_t>(entry)) return true;
    return false;
}

// `name` and the parts of why on the log.
static void warn(const char* name, const char* why, const char* more = "", const char* rest = "", const char* end = "") {
    static char text[512];
    uint16_t length = 0;
    const char* parts[] = {why, more, rest, end};
    for (const char* part : parts)
        for (; *part && length < sizeof text - 1; ++part) text[length++] = *part;
    text[length] = 0;
    log_note("", name, text);
}

bool calendar_rules_warn() {
    bool warned = false;
    if (const char* why = rules_file_unreadable()) {
        warn(rules_name, " cannot be read: ", why);
        warned = true;
    }
    static const char NEVER[] = " is never picked: ";
    for (uint16_t i = 0; i < listed_count; ++i) {
        const ListedRule& l = listed[i];
        char line[RULE_NAME_SIZE + 16];
        copy_text(line, sizeof line, rule_line_name(l.rule.line), 0xFFFF);
        if (l.rule.fault) warn(line, " cannot be read: ", rule_fault_text(l.rule));
        else if (l.unusable[0]) warn(line, NEVER, l.file, ": ", l.unusable);
        else if (l.picked || !l.beaten) continue;
        else if (l.beaten_by_others) warn(line, NEVER, "earlier lines or dated or annual files win each of its days");
        else if (l.beaten_by_file) warn(line, NEVER, l.beaten_by_file, " wins each of its days");
        else warn(line, NEVER, rule_line_name(listed[l.beaten_by_rule].rule.line), " wins each of its days");
        warned = true;
    }
    if (uint16_t cut = rules_cut_line()) {
        Rule rule{};
        rule.fault = RULE_CUT;
        warn(rule_line_name(cut), " cannot be read: ", rule_fault_text(rule));
        warned = true;
    }
    return warned;
}
