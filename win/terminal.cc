// The console itself: its screen buffer (standard output's, or CONOUT$
// where standard output goes elsewhere, as /dev/tty on Unix) and its input
// (CONIN$: standard input may be a file), each with what the run changes
// on it, the input's mode while a key is awaited and the cursor's shape,
// given back on every way out; and why it may not have resized.
#include "win.h"

static HANDLE output = INVALID_HANDLE_VALUE, input = INVALID_HANDLE_VALUE;
static DWORD found_mode;
static volatile bool mode_changed;
static CONSOLE_CURSOR_INFO found_cursor;
static volatile bool cursor_changed;
static const char* refusal_reason;

bool terminal_open() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE standard = GetStdHandle(STD_OUTPUT_HANDLE);
    if (standard && standard != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(standard, &info)) {
        output = standard;
    } else {
        // Output redirected, but a console to draw on all the same.
        HANDLE own = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
        if (own != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(own, &info)) output = own;
        else if (own != INVALID_HANDLE_VALUE) CloseHandle(own);
    }
    return output != INVALID_HANDLE_VALUE;
}

HANDLE console_output() { return output; }

bool terminal_present() { return output != INVALID_HANDLE_VALUE; }

// ---- The input ----

HANDLE console_input() {
    static bool tried;
    if (!tried) {
        tried = true;
        input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
        if (input != INVALID_HANDLE_VALUE && !GetConsoleMode(input, &found_mode)) {
            CloseHandle(input);
            input = INVALID_HANDLE_VALUE;
        }
    }
    return input;
}

void console_keys_only(bool on) {
    if (on) {
        mode_changed = true;
        SetConsoleMode(input, found_mode & ~DWORD(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    } else if (mode_changed) {
        SetConsoleMode(input, found_mode);
        mode_changed = false;
    }
}

// ---- The cursor ----

void console_cursor_found() { GetConsoleCursorInfo(output, &found_cursor); }

const CONSOLE_CURSOR_INFO& console_found_cursor() { return found_cursor; }

void console_cursor_shape(const CONSOLE_CURSOR_INFO& shape) {
    if (SetConsoleCursorInfo(output, &shape)) cursor_changed = true;
}

// ---- The way out ----

void terminal_restore() {
    console_keys_only(false);
    if (!cursor_changed) return;
    SetConsoleCursorInfo(output, &found_cursor);
    cursor_changed = false;
}

void console_refused(const char* reason) { refusal_reason = reason; }

const char* terminal_refusal_reason() {
    return refusal_reason ? refusal_reason : "the console keeps its size (Windows Terminal does not follow these calls)";
}
