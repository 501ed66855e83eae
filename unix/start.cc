// The start of the terminal back end, and the rest of the seam on Unix:
// keys, pauses and standard output, on the terminal when there is one.
#include <errno.h>
#include <limits.h>
#include <locale.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "../posix/posix.h"
#include "unix.h"

const uint16_t NAME_SIZE = PATH_MAX;  // any path the kernel takes

// Whether standard output is the terminal we draw on, so that text written
// there lands where the screen's cursor is.
static bool stdout_on_terminal;

static bool is_terminal_fd(int fd) {
    // A terminal whose session is ours is the controlling terminal: one per session.
    return screen_drawn() && isatty(fd) && tcgetsid(fd) == getsid(0);
}

void back_end_start() {
    setlocale(LC_CTYPE, "");  // the character set the glyphs are written in
    install_signal_handlers();
    terminal_open();
    screen_start();
    stdout_on_terminal = is_terminal_fd(STDOUT_FILENO);
}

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

void write_text(int fd, const char* text, size_t length) {
    bool on_terminal = fd == STDOUT_FILENO ? stdout_on_terminal : is_terminal_fd(fd);
    if (on_terminal) screen_flush();
    if (!write_all(fd, text, length) && fd == STDOUT_FILENO && !stdout_error) stdout_error = errno;
    if (on_terminal) screen_text_written(text, length);
}

void stdout_write(const char* text) { write_text(STDOUT_FILENO, text, strlen(text)); }

