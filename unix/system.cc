// The rest of the seam on Unix: the date, keys, pauses, standard output,
// and the end of the run with the statuses Unix callers read.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "../posix/posix.h"
#include "unix.h"

const uint8_t STATUS_DONE = 0, STATUS_FAILED = 1, STATUS_USAGE = 2;

StartOptions start_options;

// Whether standard output is the terminal we draw on, so that text written
// there lands where the screen's cursor is.
static bool stdout_on_terminal;

static bool is_terminal_fd(int fd) {
    // A terminal whose session is ours is the controlling terminal: one per session.
    return terminal_present() && isatty(fd) && tcgetsid(fd) == getsid(0);
}

void unix_start(const char* argv0) {
    const char* slash = argv0 ? strrchr(argv0, '/') : nullptr;
    start_options.program_name = slash ? slash + 1 : argv0 ? argv0 : "";
    install_signal_handlers();
    terminal_open();
    stdout_on_terminal = is_terminal_fd(STDOUT_FILENO);
    screen_start();
}

Date read_today() {
    if (start_options.date_given) return start_options.date;
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return Date{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                static_cast<uint8_t>(local.tm_mday)};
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
    if (!terminal_present()) {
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
    if (!terminal_present()) return;  // no one to see the screen
    screen_flush();
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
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

void end_program(uint8_t status) {
    if (status == STATUS_USAGE && start_options.help_asked) status = STATUS_DONE;
    RefusedSwitch refused = screen_refused_switch();
    if (refused.asked && status == STATUS_DONE) status = STATUS_FAILED;
    // What was to be written and was not makes the run a failure, as with any Unix tool.
    if (stdout_error && status == STATUS_DONE) status = STATUS_FAILED;
    screen_flush();
    if (!terminal_present() && (status != STATUS_DONE || start_options.help_asked)) {
        // The screens go where they can be read: the help asked for to
        // standard output, the rest to the log that standard error is.
        screen_record();
        size_t length;
        const char* text = screen_transcript(&length);
        write_all(status == STATUS_DONE ? STDOUT_FILENO : STDERR_FILENO, text, length);
    }
    if (refused.asked) note_refused(refused);
    if (stdout_error) {
        char note[160];
        int length = snprintf(note, sizeof note, "%s: standard output: %s\n", start_options.program_name,
                              strerror(stdout_error));
        write_text(STDERR_FILENO, note, size_t(length));
    }
    terminal_restore();
    _exit(status);
}
