// The start of the Unix back end (the options were read by the hosted
// start-up before it): the locale's glyphs, the signals, the controlling
// terminal if there is one, and the screen drawn on it.
#include <limits.h>
#include <locale.h>

#include "unix.h"

const uint16_t NAME_SIZE = PATH_MAX;  // any path the kernel takes

void back_end_start() {
    setlocale(LC_CTYPE, "");  // the character set the glyphs are written in
    install_signal_handlers();
    terminal_open();
    screen_start();
}
