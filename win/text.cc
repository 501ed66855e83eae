// The PC's characters as Windows writes text: each glyph as its one UTF-16
// unit, for the console, and as UTF-8, for the log; UTF-8 and UTF-16 each
// as the other, and a name as the wide file calls take it; and all of a
// text to standard output or error, on the console as its characters,
// elsewhere as UTF-8 with CR LF line ends.
#include <string.h>
#include <wchar.h>

#include "../platform/pc_text.h"
#include "win.h"

// ---- The glyphs ----

wchar_t glyph_units[256];

void prepare_glyphs() {
    for (int b = 0; b < 256; ++b) {
        char u[4];
        int length = cp437_utf8(uint8_t(b), u);
        uint32_t c = length == 1 ? uint8_t(u[0]) : uint8_t(u[0]) & (0x7F >> length);
        for (int i = 1; i < length; ++i) c = c << 6 | (uint8_t(u[i]) & 0x3F);
        glyph_units[b] = wchar_t(c);
    }
}

int locale_glyph(uint8_t byte, char* out) { return cp437_utf8(byte, out); }

// ---- UTF-8 and UTF-16 ----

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

// ---- A name as the wide calls take it ----

bool wide_name(const char* name, wchar_t* out, bool full_path) {
    int units = wide_of(name, int(strlen(name)), out, WIDE_PATH);
    if (units < 0) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // In the long form already, or short enough for the plain calls.
    if (wcsncmp(out, L"\\\\?\\", 4) == 0) return true;
    static wchar_t full[WIDE_PATH];
    DWORD length = GetFullPathNameW(out, WIDE_PATH, full, nullptr);
    if (length == 0 || length >= WIDE_PATH - 8) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    if (length < MAX_PATH - 12) {
        if (full_path) wcscpy(out, full);
        return true;
    }
    // "\\server\share\..." is "\\?\UNC\server\share\...".
    bool unc = full[0] == '\\' && full[1] == '\\';
    wcscpy(out, unc ? L"\\\\?\\UNC" : L"\\\\?\\");
    wcscat(out, unc ? full + 1 : full);
    return true;
}

// ---- Standard output and standard error ----

HANDLE std_handle(int fd) { return GetStdHandle(fd == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

bool is_console(HANDLE handle) {
    DWORD mode;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool handle_write_all(HANDLE h, const void* data, size_t length, size_t* done) {
    const char* bytes = static_cast<const char*>(data);
    *done = 0;
    while (*done < length) {
        DWORD put = 0;
        size_t part = length - *done < (1u << 20) ? length - *done : 1u << 20;
        if (!WriteFile(h, bytes + *done, DWORD(part), &put, nullptr)) return false;
        if (put == 0) {
            SetLastError(ERROR_HANDLE_DISK_FULL);
            return false;
        }
        *done += put;
    }
    return true;
}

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

int write_error() {
    DWORD error = GetLastError();
    return int(error ? error : ERROR_WRITE_FAULT);
}
