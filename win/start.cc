// The start of the Windows back end (the options were read by the hosted
// start-up before it): the way out on Ctrl-C and the console's close, and
// the screen, on the console if there is one.
#include "win.h"

// The longest path the wide file calls take, as UTF-8 of one byte a character.
const uint16_t NAME_SIZE = 32767;

// Ctrl-C, Ctrl-Break, the console closed, a log-off: the new file and the
// console as they were found, and the run ends as not done, so that a
// batch file's "if errorlevel 1" sees it (the system's own way out may end
// it with 0, as wine's does, or with a status below 0).
static BOOL WINAPI end_on_event(DWORD /*event*/) {
    replacement_cleanup();
    terminal_restore();
    ExitProcess(STATUS_FAILED);
}

void back_end_start() {
    SetConsoleCtrlHandler(end_on_event, TRUE);
    terminal_open();
    screen_start();
}
