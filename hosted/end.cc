// The end of every hosted run: the rules that turn a finished run into a
// status (hosted/statuses.cc), and what a run says at its end without
// a terminal: the screen's rows of a help or a failure, the refused resize,
// and the log lines on standard error.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../platform/calendar.h"
#include "hosted.h"

static void note_refused(const RefusedSwitch& refused) {
    char note[200];
    const char* name = program_name;
    int length;
    const char* display = HOST_DISPLAY_WORD;
    if (!terminal_present())
        length = snprintf(note, sizeof note, "%s: no %s to resize to %d rows\n", name, display, refused.asked);
    else if (refused.got == refused.before)
        length = snprintf(note, sizeof note, "%s: the %s did not resize to %d rows: %s\n", name, display,
                          refused.asked, terminal_refusal_reason());
    else
        length = snprintf(note, sizeof note, "%s: the %s did not resize to %d rows: it has %d\n", name, display,
                          refused.asked, refused.got);
    // A name too long for the note is cut, and the line still ends.
    if (length < 0) return;
    if (size_t(length) >= sizeof note) {
        length = int(sizeof note) - 1;
        note[length - 1] = '\n';
    }
    write_text(STDERR_FILENO, note, size_t(length));
}

// ---- The log: Unix lines on standard error ----

// A line built in a fixed buffer; what does not fit is dropped.
static char* const line = log_line_buffer;
static size_t line_length;

static void put(const char* text, size_t length) {
    if (length > LOG_LINE_SIZE - line_length) length = LOG_LINE_SIZE - line_length;
    memcpy(line + line_length, text, length);
    line_length += length;
}
static void put(const char* text) { put(text, strlen(text)); }

// A name as the files have it, but a control byte as its glyph: nothing in the log moves the cursor.
static void put_name(const char* name) {
    for (; *name; ++name) {
        uint8_t b = static_cast<uint8_t>(*name);
        char glyph[8];
        if (b < 0x20 || b == 0x7F) put(glyph, size_t(locale_glyph(b, glyph)));
        else put(name, 1);
    }
}

static void put_where(bool with_date) {
    put("in ");
    const char* dir = host_current_directory();
    put_name(dir ? dir : ".");
    Date today;
    if (with_date && today_known(&today)) {
        char date[16];
        snprintf(date, sizeof date, "%02u/%02u/%u", today.month, today.day, today.year);
        put(", for ");
        put(date);
    }
}

static void start_line() {
    line_length = 0;
    put(program_name);
    put(": ");
}

static void end_line() {
    if (line_length == LOG_LINE_SIZE) --line_length;  // a line cut short still ends
    put("\n");
    write_all(STDERR_FILENO, line, line_length);
}

static bool unusable(const CandidateTried& c) { return c.reason && c.reason[0]; }

static bool candidate_opened() {
    for (int i = 0; i < candidates_tried_count; ++i)
        if (candidates_tried[i].reason && !candidates_tried[i].reason[0]) return true;
    return false;
}

// "A, B or C" of the candidates that are missing (or that cannot be used).
static void put_candidates(bool missing, const char* last_joint) {
    int count = 0, total = 0;
    for (int i = 0; i < candidates_tried_count; ++i) total += missing ? !candidates_tried[i].reason
                                                                     : unusable(candidates_tried[i]);
    for (int i = 0; i < candidates_tried_count; ++i) {
        const CandidateTried& c = candidates_tried[i];
        if (missing ? c.reason != nullptr : !unusable(c)) continue;
        if (count) put(++count == total ? last_joint : ", ");
        else ++count;
        put_name(c.name);
    }
}

static void log_one_passed_over(const char* name, const char* reason) {
    start_line();
    put_name(name);
    put(" passed over (");
    put_where(true);
    put(": ");
    put(reason);
    put(")");
    end_line();
}

// The program's own lines of that kind, kept for the end: each a name and a
// reason, terminated, one after the other. What does not fit is dropped.
static char passed_at_end[16384];
static size_t passed_at_end_length;
static bool passed_at_end_any;

void log_passed_over_at_end(const char* name, const char* reason) {
    passed_at_end_any = true;
    size_t name_length = strlen(name) + 1, reason_length = strlen(reason) + 1;
    if (name_length + reason_length > sizeof passed_at_end - passed_at_end_length) return;
    memcpy(passed_at_end + passed_at_end_length, name, name_length);
    memcpy(passed_at_end + passed_at_end_length + name_length, reason, reason_length);
    passed_at_end_length += name_length + reason_length;
}

static void log_passed_over() {
    for (int i = 0; i < candidates_tried_count; ++i)
        if (unusable(candidates_tried[i])) log_one_passed_over(candidates_tried[i].name, candidates_tried[i].reason);
    for (size_t at = 0; at < passed_at_end_length;) {
        const char* name = passed_at_end + at;
        const char* reason = name + strlen(name) + 1;
        log_one_passed_over(name, reason);
        at = size_t(reason + strlen(reason) + 1 - passed_at_end);
    }
}

// `format` with each %s a name of `names`, in turn.
static void put_format(const char* format, const char* const* names, int count) {
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            put_name(count > 0 && *names ? *names : "");
            ++names, --count;
            ++p;
        } else {
            put(p, 1);
        }
    }
}

static void log_notes() {
    for (int i = 0; i < sysop_note_count(); ++i) {
        const SysopNote& note = sysop_note_at(i);
        start_line();
        put_format(note.format, note.parts, 3);
        end_line();
    }
}

const char* file_tried_forget(bool* missing) {
    *missing = false;
    if (!candidates_tried_count) return "";
    const CandidateTried& c = candidates_tried[--candidates_tried_count];
    *missing = !c.reason;
    // The failure was the program's own business: the log's reasons go by the files it tries next.
    int error = file_error;
    file_error = 0;
    return c.reason ? c.reason : host_error_text(error);
}

static const char* warning_what;
static const char* warning_name;
static const char* warning_reason;

void warning_shown(const char* what, const char* name, const char* reason) {
    warning_what = what;
    warning_name = name;
    warning_reason = reason;
}

// The warning as the screen showed it, then where, for which day, and why.
static void log_warning() {
    start_line();
    put("WARNING! Could NOT ");
    put_format(warning_what, &warning_name, 1);
    put(" (");
    if (candidates_tried_count && !candidate_opened()) {
        // None of the day's files could be had: which were missing, which unusable.
        put_where(true);
        put(": ");
        bool any_missing = false;
        for (int i = 0; i < candidates_tried_count; ++i) any_missing |= !candidates_tried[i].reason;
        if (any_missing) {
            put("no ");
            put_candidates(true, " or ");
        }
        for (int i = 0; i < candidates_tried_count; ++i)
            if (unusable(candidates_tried[i])) {
                put(any_missing ? "; " : "");
                put_candidates(false, " and ");
                put(" passed over");
                break;
            }
    } else {
        put_where(false);
        // A name the program refused before any call: the system's reason for it.
        if (!file_error && warning_name && strlen(warning_name) >= size_t(NAME_SIZE - 1)) file_error = HOST_NAME_TOO_LONG;
        if (warning_reason || file_error) {
            put(": ");
            // The program's own reason, or the system's (a reason of the back end's own may name a file).
            put_name(warning_reason ? warning_reason : host_error_text(file_error));
        }
    }
    put(")");
    end_line();
}

void log_note(const char* text, const char* name, const char* rest) {
    start_line();
    put(text);
    put_name(name);
    put(rest);
    end_line();
}

void log_stdout_error(int error) {
    start_line();
    put("standard output: ");
    put(host_error_text(error));
    end_line();
}

void end_program(uint8_t status) {
    bool help_shown = status == STATUS_USAGE || status == STATUS_HELP;
    bool help = help_shown || help_asked;
    if (help_shown && help_asked) status = STATUS_DONE;
    RefusedSwitch refused = screen_refused_switch();
    bool passed_over = false;
    for (int i = 0; i < candidates_tried_count; ++i) passed_over |= unusable(candidates_tried[i]);
    passed_over |= passed_at_end_any;
    // Done, but not all of it, or not as it should be: the sysop should look.
    if (status == STATUS_DONE && (refused.asked || stdout_error || passed_over || sysop_note_count()))
        status = STATUS_WARNING;
    screen_finish();
    if (!screen_drawn() && help) {
        // The help asked for to standard output, that of a usage error to
        // standard error, where a log keeps it.
        screen_record();
        size_t length;
        const char* text = screen_transcript(&length);
        write_all(status == STATUS_DONE ? STDOUT_FILENO : STDERR_FILENO, text, length);
    }
    terminal_restore();
    log_passed_over();
    log_notes();
    // On the screen the warning stands already; without one it goes to the
    // log, and to a log beside a screen no one may see.
    if (warning_what && (!screen_drawn() || warning_logged_beside_screen())) log_warning();
    if (refused.asked) note_refused(refused);
    if (stdout_error) log_stdout_error(stdout_error);
    _exit(status);
}
