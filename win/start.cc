// The start of the Windows back end (the options were read by the hosted
// start-up before it): the way out on Ctrl-C, the screen; standard output
// and standard error, on the console at its cursor when they are the
// console, else UTF-8 text with CR LF line ends; UTF-8 and UTF-16.
#include "win.h"

#include <stdio.h>
#include <string.h>

// The longest path the wide file calls take, as UTF-8 of one byte a character.
const uint16_t NAME_SIZE = 32767;

int wide_of(const char* text, int length, wchar_t* out, int size) {
    if (length == 0) {
        if (size < 1) return -1;
        out[0] = 0;
        return 0;
    }
    int units = MultiByteToWideChar(CP_UTF8, 0, text, length, out, size - 1);
    if (units <= 0) return -1;
    out[units] = 0;
    return units;
}

int utf8_of(const wchar_t* text, int length, char* out, int size) {
    if (length == 0) {
        if (size < 1) return -1;
        out[0] = 0;
        return 0;
    }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, out, size - 1, nullptr, nullptr);
    if (bytes <= 0) return -1;
    out[bytes] = 0;
    return bytes;
}

// ---- The start ----

// Ctrl-C, Ctrl-Break, the console closed, a log-off: the new file and the
// console as they were found, and the run ends as not done, so that a
// batch file's "if errorlevel 1" sees it (the system's own way out may end
// it with 0, as wine's does, or with a status below 0).
static BOOL WINAPI end_on_event(DWORD /*event*/) {
    replacement_cleanup();
    terminal_restore();
    ExitProcess(STATUS_FAILED);
}

// Whether standard output is the console the screen is drawn on.
static bool stdout_on_console;

static HANDLE std_handle(int fd) { return GetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

static bool is_console(HANDLE handle) {
    DWORD mode;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void back_end_start() {
    SetConsoleCtrlHandler(end_on_event, TRUE);
    screen_start();
    stdout_on_console = screen_drawn() && is_console(std_handle(1));
}

// ---- Standard output and standard error ----

// UTF-8 to a console as its characters: a sequence is never cut in two.
static bool console_write(HANDLE handle, const char* text, size_t length) {
    static wchar_t wide[4096];
    while (length) {
        size_t part = length < 2048 ? length : 2048;
        while (part < length && part > 0 && (uint8_t(text[part]) & 0xC0) == 0x80) --part;
        if (part == 0) part = length < 2048 ? length : 2048;
        int units = wide_of(text, int(part), wide, 4096);
        if (units < 0) return false;
        for (int done = 0; done < units;) {
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide + done, DWORD(units - done), &written, nullptr) || written == 0)
                return false;
            done += int(written);
        }
        text += part;
        length -= part;
    }
    return true;
}

// A Windows text stream: each "\n" goes out as CR LF.
static bool text_write(HANDLE handle, const char* text, size_t length) {
    static char out[8192];
    size_t n = 0, done;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out[n++] = '\r';
        out[n++] = text[i];
        if (n >= sizeof out - 2) {
            if (!handle_write_all(handle, out, n, &done)) return false;
            n = 0;
        }
    }
    return handle_write_all(handle, out, n, &done);
}

bool write_all(int fd, const void* data, size_t length) {
    HANDLE handle = std_handle(fd);
    // None at all (a service, a program started detached): no one asked for the text.
    if (!handle) return true;
    if (handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const char* text = static_cast<const char*>(data);
    return is_console(handle) ? console_write(handle, text, length) : text_write(handle, text, length);
}

int stdout_error;

void write_text(int fd, const char* text, size_t length) {
    bool on_console = fd == 1 ? stdout_on_console : screen_drawn() && is_console(std_handle(fd));
    if (on_console) {
        screen_flush();
        screen_text_colours();
    }
    if (!write_all(fd, text, length) && fd == 1 && !stdout_error) {
        DWORD error = GetLastError();
        stdout_error = int(error ? error : ERROR_WRITE_FAULT);
    }
    if (on_console) screen_text_written();
}

void stdout_write(const char* text) { write_text(1, text, strlen(text)); }
