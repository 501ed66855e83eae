// What a hosted run tells its log at its end, once the terminal is
// restored (DOS's screen is all there is, dateflip/no_options.cc): each
// candidate passed over and each line of the rules that was
// (dateflip/rule_notes.cc), where, for which day and why; and the warning
// the screen shows, where no one may see it. A job done with something
// passed over is done with a warning.
#include "../platform/hosted_calls.h"
#include "dateflip.h"
#include "rules.h"
#include "texts.h"

// The candidates tried, in order: each one's name as found, and whether it
// opened (reason ""), was missing (nullptr), or is there but cannot be used
// (the reason).
struct CandidateTried {
    char name[DATE_NAME_SIZE];
    const char* reason;
};
static CandidateTried tried[CANDIDATE_COUNT];
static uint8_t tried_count;

static bool unusable(const CandidateTried& c) { return c.reason && c.reason[0]; }

static void write_lines();

int16_t open_candidate(char* name) {
    int16_t handle = file_open_read(name);
    bool missing;
    const char* reason = file_open_failure(&missing);
    if (tried_count == CANDIDATE_COUNT) return handle;
    CandidateTried& c = tried[tried_count++];
    for (uint8_t i = 0; i < sizeof c.name; ++i)
        if (!(c.name[i] = i + 1 < int(sizeof c.name) ? name[i] : 0)) break;
    c.reason = missing ? nullptr : reason;
    if (unusable(c)) done_with_warning();
    log_at_end(write_lines, nullptr);
    return handle;
}

// The rules' lines of that kind, kept for the end: each a name and a
// reason, terminated, one after the other. What does not fit is dropped.
static char passed_at_end[16384];
static uint16_t passed_at_end_length;

void passed_over_at_end(const char* name, const char* reason) {
    done_with_warning();
    log_at_end(write_lines, nullptr);
    uint16_t name_length = 0, reason_length = 0;
    while (name[name_length++]) {
    }
    while (reason[reason_length++]) {
    }
    if (name_length + reason_length > sizeof passed_at_end - passed_at_end_length) return;
    char* at = passed_at_end + passed_at_end_length;
    for (uint16_t i = 0; i < name_length; ++i) *at++ = name[i];
    for (uint16_t i = 0; i < reason_length; ++i) *at++ = reason[i];
    passed_at_end_length = static_cast<uint16_t>(passed_at_end_length + name_length + reason_length);
}

const char* own_file_failure(bool* missing) {
    const char* reason = file_open_failure(missing);
    file_failures_forget();
    return reason;
}

// ---- The lines ----

// `value` in decimal at `at`, two digits at least where `two` asks; the end.
static char* put_decimal(char* at, uint16_t value, bool two) {
    if (two && value < 10) *at++ = '0';
    if (value >= 10) at = put_decimal(at, value / 10, false);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
}

// "in DIR", and ", for MM/DD/YYYY" with the day the candidates are for.
static void put_where(bool with_day) {
    log_put("in ");
    const char* dir = current_directory();
    log_put_name(dir ? dir : ".");
    if (!with_day) return;
    char day[sizeof ", for 00/00/65535"] = ", for ";
    char* at = put_decimal(day + 6, candidate_day.month, true);
    *at++ = '/';
    at = put_decimal(at, candidate_day.day, true);
    *at++ = '/';
    *put_decimal(at, candidate_day.year, false) = 0;
    log_put(day);
}

static void write_passed_over(const char* name, const char* reason) {
    log_begin();
    log_put_name(name);
    log_put(" passed over (");
    put_where(true);
    log_put(": ");
    log_put(reason);
    log_put(")");
    log_write();
}

static void write_lines() {
    for (uint8_t i = 0; i < tried_count; ++i)
        if (unusable(tried[i])) write_passed_over(tried[i].name, tried[i].reason);
    for (uint16_t at = 0; at < passed_at_end_length;) {
        const char* name = passed_at_end + at;
        while (passed_at_end[at++]) {
        }
        const char* reason = passed_at_end + at;
        while (passed_at_end[at++]) {
        }
        write_passed_over(name, reason);
    }
}

// ---- The warning ----

static const char* warning_what;
static const char* warning_name;
static const char* warning_reason;

// Whether the day's source opened: a candidate, or a rule's file.
static bool source_opened() {
    for (uint8_t i = 0; i < tried_count; ++i)
        if (tried[i].reason && !tried[i].reason[0]) return true;
    return source_rule.line != 0;
}

// "A, B or C" of the candidates that are missing (or that cannot be used).
static void put_candidates(bool missing, const char* last_joint) {
    uint8_t count = 0, total = 0;
    for (uint8_t i = 0; i < tried_count; ++i) total += missing ? !tried[i].reason : unusable(tried[i]);
    for (uint8_t i = 0; i < tried_count; ++i) {
        const CandidateTried& c = tried[i];
        if (missing ? c.reason != nullptr : !unusable(c)) continue;
        if (count) log_put(++count == total ? last_joint : ", ");
        else ++count;
        log_put_name(c.name);
    }
}

// `what` with the name for its %s, in pieces of what lies between.
static void put_what() {
    char piece[32];
    uint8_t length = 0;
    for (const char* p = warning_what;; ++p) {
        bool name = p[0] == '%' && p[1] == 's';
        if (name || !*p || length == sizeof piece - 1) {
            piece[length] = 0;
            log_put(piece);
            length = 0;
        }
        if (!*p) return;
        if (name) {
            log_put_name(warning_name ? warning_name : "");
            ++p;
        } else {
            piece[length++] = *p;
        }
    }
}

// The warning as the screen showed it, then where, for which day, and why.
static void write_warning() {
    log_begin();
    log_put(dateflip_texts::WARNING);
    put_what();
    log_put(" (");
    if (tried_count && !source_opened()) {
        // None of the day's files could be had: which were missing, which unusable.
        put_where(true);
        log_put(": ");
        bool any_missing = false;
        for (uint8_t i = 0; i < tried_count; ++i) any_missing |= !tried[i].reason;
        if (any_missing) {
            log_put("no ");
            put_candidates(true, " or ");
        }
        for (uint8_t i = 0; i < tried_count; ++i)
            if (unusable(tried[i])) {
                log_put(any_missing ? "; " : "");
                put_candidates(false, " and ");
                log_put(" passed over");
                break;
            }
    } else {
        put_where(false);
        // The program's own reason, or the system's (a reason of the back end's own may name a file).
        if (const char* why = warning_reason ? warning_reason : file_failure(warning_name)) {
            log_put(": ");
            log_put_name(why);
        }
    }
    log_put(")");
    log_write();
}

void warning_shown(const char* what, const char* name, const char* reason) {
    warning_what = what;
    warning_name = name;
    warning_reason = reason;
    log_at_end(nullptr, write_warning);
}
