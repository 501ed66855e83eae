// The start of the Unix back end (the options were read by the hosted
// start-up before it), and standard output, on the terminal when there is one.
#include <errno.h>
#include <limits.h>
#include <locale.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "unix.h"

const uint16_t NAME_SIZE = PATH_MAX;  // any path the kernel takes

// Whether standard output is the terminal we draw on, so that text written
// there lands where the screen's cursor is.
static bool stdout_on_terminal;

bool stream_on_terminal(int fd) {
    // Only the controlling terminal names its foreground group to us, and we
    // draw only as that group. (Not by the terminal's session: qemu-user
    // 7.2 answers TIOCGSID without writing the answer.)
    return screen_drawn() && isatty(fd) && tcgetpgrp(fd) == getpgrp();
}

void back_end_start() {
    setlocale(LC_CTYPE, "");  // the character set the glyphs are written in
    install_signal_handlers();
    terminal_open();
    screen_start();
    stdout_on_terminal = stream_on_terminal(STDOUT_FILENO);
}

int stdout_error;

void write_text(int fd, const char* text, size_t length) {
    bool on_terminal = fd == STDOUT_FILENO ? stdout_on_terminal : stream_on_terminal(fd);
    if (on_terminal) screen_flush();
    if (!write_all(fd, text, length) && fd == STDOUT_FILENO && !stdout_error) stdout_error = errno;
    if (on_terminal) screen_text_written(text, length);
}

void stdout_write(const char* text) { write_text(STDOUT_FILENO, text, strlen(text)); }

