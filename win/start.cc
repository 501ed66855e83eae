// The start of the Windows back end: the process's first code, which hands
// the hosted start-up its arguments, and once the options are read, the way
// out on Ctrl-C and the console's close, and the screen, on the console if
// there is one.
#include <stdlib.h>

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

// The process's first code, in place of the C library's start-up:
// msvcrt.dll readies itself as it loads, and takes of a console program
// only its kind and its arguments. The start-up's pseudo-relocations (the
// link takes no data import that would need one), TLS callbacks and
// exception filter (it only calls signal handlers) served nothing here,
// and were some 9 KB of each program.
struct StartupInfo {
    int new_mode;
};
extern "C" void __set_app_type(int type);
extern "C" int __getmainargs(int* count, char*** arguments, char*** environment, int expand_wildcards,
                             StartupInfo* info);
extern "C" void __main();  // the constructors of statics
// The start-up held atexit, with which __main registers the destructors;
// msvcrt.dll's _onexit keeps the list that its exit runs.
extern "C" int atexit(void (*function)()) {
    return _onexit(reinterpret_cast<_onexit_t>(function)) ? 0 : -1;
}
int main(int argc, char** argv);  // hosted/start.cc
const int CONSOLE_APP = 1;

extern "C" void windows_entry() {
    __set_app_type(CONSOLE_APP);  // the library's own messages go to the console
    // Its arguments, no wildcard expanded, stand in where the wide command
    // line cannot be parsed.
    int count = 0;
    char** arguments = nullptr;
    char** environment = nullptr;
    static char* none[] = {nullptr};
    StartupInfo info = {0};
    if (__getmainargs(&count, &arguments, &environment, 0, &info) < 0 || !arguments) {
        count = 0;
        arguments = none;
    }
    // Called here, as main inlined into this function would not call it.
    __main();
    exit(main(count, arguments));
}
