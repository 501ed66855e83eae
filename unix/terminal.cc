// The controlling terminal: its own modes for the run but while a key is
// awaited, the pause runs or an answer is read (raw input without echo then),
// its size and cursor, the resize request, and the way out on a signal that
// leaves it as it was found.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "unix.h"

static int tty = -1;
static struct termios original, raw, keys;  // keys: raw, and Ctrl-C a key
// The modes the run has set: the terminal's own, or raw while it waits; a
// stop signal reads them, so they change in one store.
static const struct termios* volatile in_force = &original;
static volatile sig_atomic_t colours_changed;

// Bytes that came while we waited for an answer: keys typed ahead.
static uint8_t typed_ahead[64];
static int typed_ahead_count;

static void keep_typed(uint8_t byte) {
    if (typed_ahead_count < int(sizeof typed_ahead)) typed_ahead[typed_ahead_count++] = byte;
}

bool terminal_open() {
    const char* term = getenv("TERM");
    if (term && strcmp(term, "dumb") == 0) return false;  // no cursor to address
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // A background job leaves the terminal to the foreground (and would be stopped for using it).
    if (tcgetpgrp(fd) != getpgrp() || tcgetattr(fd, &original) != 0) {
        close(fd);
        return false;
    }
    raw = original;
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);  // Enter is CR; Ctrl-S and Ctrl-Q are keys
    raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // no stopping with the terminal in our mode
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    keys = raw;
    keys.c_lflag &= ~ISIG;
    tty = fd;  // from here on the handlers restore it
    return true;
}

// Raw while we wait: a kill then can leave the terminal raw, but no longer
// than that wait; ISIG off while only a key is awaited.
static void set_mode(bool raw_mode, bool keys_only) {
    if (tty < 0) return;
    in_force = keys_only ? &keys : raw_mode ? &raw : &original;
    tcsetattr(tty, TCSANOW, in_force);
}

bool terminal_present() { return tty >= 0; }

int terminal_descriptor() { return tty; }

bool terminal_maps_newline() { return (original.c_oflag & OPOST) && (original.c_oflag & ONLCR); }

void terminal_size(int* rows, int* columns) {
    struct winsize size = {};
    bool known = tty >= 0 && ioctl(tty, TIOCGWINSZ, &size) == 0 && size.ws_row && size.ws_col;
    *rows = known ? size.ws_row : 25;
    *columns = known ? size.ws_col : 80;
}

void terminal_colours_changed() { colours_changed = 1; }

void terminal_write(const char* data, size_t length) {
    // A refresh cut short by a signal would leave half an escape sequence.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    write_all(tty, data, length);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

static int milliseconds_since(const struct timespec& start) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

// One byte from the terminal itself, waiting at most `timeout_ms`.
static int read_tty(int timeout_ms) {
    struct pollfd p = {tty, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, timeout_ms);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0) return -1;
    uint8_t byte;
    ssize_t got;
    do got = read(tty, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 1 ? byte : -1;
}

static const int ANSWER_TIMEOUT_MS = 300;

static bool read_cursor_report(int* row, int* column);

bool terminal_cursor(int* row, int* column) {
    set_mode(true, false);
    bool answered = read_cursor_report(row, column);
    set_mode(false, false);
    return answered;
}

static bool read_cursor_report(int* row, int* column) {
    static const char REPORT[] = "\x1b[6n";
    write_all(tty, REPORT, sizeof REPORT - 1);
    // The answer is ESC [ row ; column R; whatever else comes is typed.
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    uint8_t answer[16];
    int length = 0;
    for (;;) {
        int left = ANSWER_TIMEOUT_MS - milliseconds_since(start);
        int byte = left > 0 ? read_tty(left) : -1;
        if (byte < 0) break;
        answer[length++] = static_cast<uint8_t>(byte);
        bool fits = (length == 1 && byte == 0x1B) || (length == 2 && byte == '[') ||
                    (length > 2 && ((byte >= '0' && byte <= '9') || byte == ';' || byte == 'R'));
        if (fits && byte == 'R') {
            int r = 0, c = 0, i = 2;
            while (i < length && answer[i] != ';') r = r * 10 + (answer[i++] - '0');
            while (++i < length - 1) c = c * 10 + (answer[i] - '0');
            if (r < 1 || c < 1) break;
            *row = r - 1;
            *column = c - 1;
            return true;
        }
        if (!fits || length == int(sizeof answer)) {
            for (int i = 0; i < length; ++i) keep_typed(answer[i]);
            length = 0;
        }
    }
    for (int i = 0; i < length; ++i) keep_typed(answer[i]);
    return false;
}

int terminal_request_rows(int rows) {
    sigset_t resized, before;
    sigemptyset(&resized);
    sigaddset(&resized, SIGWINCH);
    // Held, the resize signal waits for sigtimedwait however soon it comes.
    sigprocmask(SIG_BLOCK, &resized, &before);
    struct timespec none = {0, 0};
    while (sigtimedwait(&resized, nullptr, &none) > 0) {
    }
    char request[24];
    int length = snprintf(request, sizeof request, "\x1b[8;%d;80t", rows);
    write_all(tty, request, size_t(length));
    struct timespec wait = {0, ANSWER_TIMEOUT_MS * 1000000L};
    while (sigtimedwait(&resized, nullptr, &wait) < 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    int now_rows, now_columns;
    terminal_size(&now_rows, &now_columns);
    return now_rows;
}

void terminal_unread(const uint8_t* bytes, int count) {
    if (count <= 0 || count + typed_ahead_count > int(sizeof typed_ahead)) return;
    memmove(typed_ahead + count, typed_ahead, size_t(typed_ahead_count));
    memcpy(typed_ahead, bytes, size_t(count));
    typed_ahead_count += count;
}

int terminal_read_byte(int timeout_ms) {
    if (typed_ahead_count) {
        int byte = typed_ahead[0];
        memmove(typed_ahead, typed_ahead + 1, size_t(--typed_ahead_count));
        return byte;
    }
    return tty >= 0 ? read_tty(timeout_ms) : -1;
}

void terminal_keys_only(bool on) { set_mode(on, on); }

void terminal_quiet(bool on) { set_mode(on, false); }

void terminal_restore() {
    if (tty < 0) return;
    tcsetattr(tty, TCSANOW, &original);
    if (colours_changed) write_all(tty, "\x1b[0m", 4);
    colours_changed = 0;
}

// Every signal whose default ends the process and that can be caught.
// (And the system's own, unix/linux.cc.)
static const int ENDING_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                                     SIGPROF, SIGIO,   SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV, SIGSYS,  SIGTRAP};

static void end_on_signal(int signal_number) {
    replacement_cleanup();
    terminal_restore();
    // The handler was reset on entry: raised again, the signal ends the
    // process as it would have, and the caller sees which one it was.
    raise(signal_number);
}

// A stop (kill -TSTP; Ctrl-Z itself is a key while one is awaited) gives
// the terminal its own modes back for the shell, and the run takes its
// modes again when it goes on, as full-screen programs do.
static void stop_on_signal(int signal_number) {
    int saved = errno;
    if (tty >= 0) tcsetattr(tty, TCSANOW, &original);
    struct sigaction action = {}, handler;
    action.sa_handler = SIG_DFL;
    sigaction(signal_number, &action, &handler);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, &before);
    raise(signal_number);  // stopped here until SIGCONT
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(signal_number, &handler, nullptr);
    if (tty >= 0) tcsetattr(tty, TCSANOW, in_force);
    errno = saved;
}

// Going on after any stop, SIGSTOP too, in the modes the run had set.
static void continue_on_signal(int) {
    int saved = errno;
    if (tty >= 0) tcsetattr(tty, TCSANOW, in_force);
    errno = saved;
}

static void catch_signal(int s, const struct sigaction& action) {
    struct sigaction before;
    // A signal the caller ignores (nohup, a board's event) stays ignored.
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
    sigaction(s, &action, nullptr);
}

void install_signal_handlers() {
    struct sigaction action = {};
    action.sa_handler = end_on_signal;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);  // one way out at a time
    for (int s : ENDING_SIGNALS) catch_signal(s, action);
    int count;
    const int* own = system_ending_signals(&count);
    for (int i = 0; i < count; ++i) catch_signal(own[i], action);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) catch_signal(s, action);
    // A file size limit (ulimit -f) makes the write fail, which is then
    // reported; so does a pipe whose reader has gone.
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    struct sigaction job = {};
    job.sa_handler = stop_on_signal;
    job.sa_flags = SA_RESTART;
    catch_signal(SIGTSTP, job);
    job.sa_handler = continue_on_signal;
    sigaction(SIGCONT, &job, nullptr);
}

const char* terminal_refusal_reason() {
    if (const char* console = console_refusal_reason()) return console;
    if (getenv("TMUX")) return "tmux resizes no pane on request";
    if (getenv("STY")) return "screen resizes no window on request";
    if (getenv("XTERM_VERSION")) return "xterm resizes only with allowWindowOps set";
    return "it ignored the request";
}
