// The files on Windows: the program's handles for the system's, opening
// for reading (the name then in the case the directory stores it in),
// reading, writing and closing.
#include <string.h>
#include <wchar.h>

#include "../platform/platform.h"
#include "win.h"

// ---- Handles: the program's small numbers for the system's ----

static HANDLE open_handles[20];

int16_t handle_of(HANDLE handle) {
    for (int i = 0; i < int(sizeof open_handles / sizeof open_handles[0]); ++i)
        if (!open_handles[i]) {
            open_handles[i] = handle;
            return int16_t(i);
        }
    CloseHandle(handle);
    return file_failed(ERROR_TOO_MANY_OPEN_FILES);
}

HANDLE handle_at(int16_t handle) {
    bool valid = handle >= 0 && handle < int16_t(sizeof open_handles / sizeof open_handles[0]);
    return valid ? open_handles[handle] : nullptr;
}

BOOL close_handle(int16_t handle) {
    HANDLE h = handle_at(handle);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    open_handles[handle] = nullptr;
    return CloseHandle(h);
}

// The case the directory stores a name's last part in, written over it
// where it is as long: the messages name the file as a listing shows it.
static void take_stored_case(char* name) {
    static wchar_t wide[WIDE_PATH];
    if (strpbrk(name, "*?") || !wide_name(name, wide)) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FindClose(search);
    char* base = name;
    for (char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    char stored[MAX_PATH * 3];
    int length = utf8_of(found.cFileName, int(wcslen(found.cFileName)), stored, sizeof stored);
    wchar_t base_wide[MAX_PATH + 1];
    if (length > 0 && size_t(length) == strlen(base) && wide_of(base, length, base_wide, MAX_PATH + 1) >= 0 &&
        CompareStringOrdinal(found.cFileName, -1, base_wide, -1, TRUE) == CSTR_EQUAL)
        memcpy(base, stored, size_t(length));
}

int16_t file_open_read(char* name) {
    DWORD error;
    const char* reason;
    HANDLE h = open_usable(name, &error, &reason, true);
    if (h == INVALID_HANDLE_VALUE) {
        file_open_result(reason);
        return file_failed(error);
    }
    take_stored_case(name);
    file_open_result("");
    return handle_of(h);
}

// Names have no case here: no folder is listed to find one.
int16_t file_open_read_known(char* name) { return file_open_read(name); }

// ---- Reading and writing ----

int16_t file_read(int16_t handle, void* buffer, uint16_t count) {
    DWORD got = 0;
    if (!ReadFile(handle_at(handle), buffer, count, &got, nullptr)) {
        DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        return file_failed(error);
    }
    return static_cast<int16_t>(got);
}

bool write_whole(HANDLE h, const void* data, size_t length, size_t* done) {
    if (handle_write_all(h, data, length, done)) return true;
    file_error = int(GetLastError());
    return false;
}

int16_t file_write(int16_t handle, const void* buffer, uint16_t count) {
    size_t done;
    if (!write_whole(handle_at(handle), buffer, count, &done)) return static_cast<int16_t>(done ? done : -1);
    return static_cast<int16_t>(done);
}

int16_t file_close(int16_t handle) { return close_handle(handle) ? 0 : file_failed(GetLastError()); }
