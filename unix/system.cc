// The rest of the seam on Unix: the date, keys, pauses, standard output,
// and the end of the run with the statuses Unix callers read.
#include <errno.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "../posix/posix.h"
#include "unix.h"

// 0 everything done; 1 a warning: not replaced, or done with something
// for the sysop's eye; 2 the command line was wrong.
const uint8_t STATUS_DONE = 0, STATUS_WARNING = 1, STATUS_FAILED = 1, STATUS_USAGE = 2;
const uint16_t NAME_SIZE = PATH_MAX;  // any path the kernel takes

StartOptions start_options;

// Whether standard output is the terminal we draw on, so that text written
// there lands where the screen's cursor is.
static bool stdout_on_terminal;

static bool is_terminal_fd(int fd) {
    // A terminal whose session is ours is the controlling terminal: one per session.
    return screen_drawn() && isatty(fd) && tcgetsid(fd) == getsid(0);
}

void unix_start(const char* argv0) {
    const char* slash = argv0 ? strrchr(argv0, '/') : nullptr;
    start_options.program_name = slash ? slash + 1 : argv0 ? argv0 : "";
    setlocale(LC_CTYPE, "");  // the character set the glyphs are written in
    install_signal_handlers();
    terminal_open();
    screen_start();
    stdout_on_terminal = is_terminal_fd(STDOUT_FILENO);
}

static Date today;  // as read, for the log
static bool today_read;

Date read_today() {
    today = start_options.date;
    if (!start_options.date_given) {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        today = Date{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                     static_cast<uint8_t>(local.tm_mday)};
    }
    today_read = true;
    return today;
}

bool dry_run_requested() { return start_options.dry_run; }

static const int SEQUENCE_GAP_MS = 50;  // the bytes of one key come together

uint8_t key_read() {
    static uint8_t second_code;  // the scan code after a 0
    static bool second_pending;
    if (second_pending) {
        second_pending = false;
        return second_code;
    }
    if (!screen_drawn()) {
        screen_record();
        return 0;
    }
    screen_flush();
    terminal_keys_only(true);
    uint8_t bytes[16];
    int count = 0;
    Key key{};
    int byte = terminal_read_byte(-1);
    while (byte >= 0) {
        bytes[count++] = static_cast<uint8_t>(byte);
        key = decode_key(bytes, count, count == int(sizeof bytes));
        if (key.length) break;
        byte = terminal_read_byte(SEQUENCE_GAP_MS);
        if (byte < 0) key = decode_key(bytes, count, true);
    }
    terminal_keys_only(false);
    if (!key.length) return 0;  // the end of input
    terminal_unread(bytes + key.length, count - key.length);  // the start of the next key
    // A key is one code or two: 0 and a scan code come from two reads, as from the BIOS.
    if (key.count == 2) {
        second_code = key.codes[1];
        second_pending = true;
    }
    return key.codes[0];
}

void wait_ms(uint16_t milliseconds) {
    if (!screen_drawn()) return;  // no one to see the screen
    screen_flush();
    terminal_quiet(true);
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    terminal_quiet(false);
}

static int stdout_error;  // errno of a write to standard output that failed

// Text to a file descriptor; on the terminal it goes on at the screen's cursor.
static void write_text(int fd, const char* text, size_t length) {
    bool on_terminal = fd == STDOUT_FILENO ? stdout_on_terminal : is_terminal_fd(fd);
    if (on_terminal) screen_flush();
    if (!write_all(fd, text, length) && fd == STDOUT_FILENO && !stdout_error) stdout_error = errno;
    if (on_terminal) screen_text_written(text, length);
}

void stdout_write(const char* text) { write_text(STDOUT_FILENO, text, strlen(text)); }

// Why a terminal may not have resized, as far as its surroundings tell.
static const char* likely_reason() {
    if (getenv("TMUX")) return "tmux resizes no pane on request";
    if (getenv("STY")) return "screen resizes no window on request";
    if (getenv("XTERM_VERSION")) return "xterm resizes only with allowWindowOps set";
    return "it ignored the request";
}

static void note_refused(const RefusedSwitch& refused) {
    char note[200];
    const char* name = start_options.program_name;
    int length;
    if (!terminal_present())
        length = snprintf(note, sizeof note, "%s: no terminal to resize to %d rows\n", name, refused.asked);
    else if (refused.got == refused.before)
        length = snprintf(note, sizeof note, "%s: the terminal did not resize to %d rows: %s\n", name, refused.asked,
                          likely_reason());
    else
        length = snprintf(note, sizeof note, "%s: the terminal did not resize to %d rows: it has %d\n", name,
                          refused.asked, refused.got);
    write_text(STDERR_FILENO, note, size_t(length));
}

// ---- The log: Unix lines on standard error ----

// A line built in a fixed buffer; what does not fit is dropped.
static char line[3 * PATH_MAX + 1024];
static size_t line_length;

static void put(const char* text, size_t length) {
    if (length > sizeof line - line_length) length = sizeof line - line_length;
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
    static char dir[PATH_MAX];
    put("in ");
    put_name(getcwd(dir, sizeof dir) ? dir : ".");
    if (with_date && today_read) {
        char date[16];
        snprintf(date, sizeof date, "%02u/%02u/%u", today.month, today.day, today.year);
        put(", for ");
        put(date);
    }
}

static void start_line() {
    line_length = 0;
    put(start_options.program_name);
    put(": ");
}

static void end_line() {
    if (line_length == sizeof line) --line_length;  // a line cut short still ends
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

static void log_passed_over() {
    for (int i = 0; i < candidates_tried_count; ++i) {
        const CandidateTried& c = candidates_tried[i];
        if (!unusable(c)) continue;
        start_line();
        put_name(c.name);
        put(" passed over (");
        put_where(true);
        put(": ");
        put(c.reason);
        put(")");
        end_line();
    }
}

static const char* warning_what;
static const char* warning_name;

void warning_shown(const char* what, const char* name) {
    warning_what = what;
    warning_name = name;
}

// The warning as the screen showed it, then where, for which day, and why.
static void log_warning() {
    start_line();
    put("WARNING! Could NOT ");
    for (const char* p = warning_what; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            put_name(warning_name ? warning_name : "");
            ++p;
        } else {
            put(p, 1);
        }
    }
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
        // A name the program refused before any call: the kernel's reason for it.
        if (!file_error && warning_name && strlen(warning_name) >= size_t(NAME_SIZE - 1)) file_error = ENAMETOOLONG;
        if (file_error) {
            put(": ");
            put(strerror(file_error));
        }
    }
    put(")");
    end_line();
}

bool print_version() {
    printf("%s\n", program_version);
    if (fflush(stdout) == 0 && !ferror(stdout)) return true;
    int error = errno;
    start_line();
    put("standard output: ");
    put(strerror(error));
    end_line();
    return false;
}

void end_program(uint8_t status) {
    bool help = status == STATUS_USAGE || start_options.help_asked;
    if (status == STATUS_USAGE && start_options.help_asked) status = STATUS_DONE;
    RefusedSwitch refused = screen_refused_switch();
    bool passed_over = false;
    for (int i = 0; i < candidates_tried_count; ++i) passed_over |= unusable(candidates_tried[i]);
    // Done, but not all of it, or not as it should be: the sysop should look.
    if (status == STATUS_DONE && (refused.asked || stdout_error || passed_over)) status = STATUS_WARNING;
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
    // On the screen the warning stands already; without one it goes to the log.
    if (warning_what && !screen_drawn()) log_warning();
    if (refused.asked) note_refused(refused);
    if (stdout_error) {
        start_line();
        put("standard output: ");
        put(strerror(stdout_error));
        end_line();
    }
    _exit(status);
}
