// What the file calls share on Windows: a failure's error kept for the
// log, the few texts a run's files give, and the usable-file rule that a
// run and a program's listing judge a file by.
#include <string.h>

#include "win.h"

int16_t file_failed(DWORD error) {
    file_error = int(error);
    return -1;
}

static char reasons[12][160];

const char* kept_reason(DWORD error) {
    const char* text = host_error_text(int(error));
    for (auto& r : reasons) {
        if (strcmp(r, text) == 0) return r;
        if (!r[0]) {
            strncpy(r, text, sizeof r - 1);
            return r;
        }
    }
    return "it cannot be read";
}

static bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// ---- The usable-file rule (win.h) ----

HANDLE open_usable(const char* name, DWORD* error, const char** reason, bool wait) {
    *error = 0;
    *reason = "";
    HANDLE h = INVALID_HANDLE_VALUE;
    static wchar_t wide[WIDE_PATH];
    if (wide_name(name, wide))
        do h = CreateFileW(wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | link_open_flags(), nullptr);
        while (h == INVALID_HANDLE_VALUE && wait && held_open(GetLastError()) && wait_while_held(name));
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        *reason = missing(*error) ? nullptr : kept_reason(*error);
        return h;
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(h, &info);
    bool directory = known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    DWORD link = known ? link_refusal(info) : 0;
    if (directory || link || GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        *error = link ? link : ERROR_INVALID_FUNCTION;
        *reason = directory ? "a directory, not a regular file" : link ? kept_reason(link) : "not a regular file";
        return INVALID_HANDLE_VALUE;
    }
    return h;
}
