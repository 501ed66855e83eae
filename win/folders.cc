// A folder's names on Windows, read once for a program's listing: each one
// it keeps judged by the usable-file rule, as a run would open it. Names
// have no case here: no name is looked for in another.
#include <string.h>
#include <wchar.h>

#include "win.h"

// Names compared as the file system does, but for ASCII only: enough for the names a listing sorts.
int name_case_compare(const char* x, const char* y) {
    for (;; ++x, ++y) {
        int a = uint8_t(*x), b = uint8_t(*y);
        if (a >= 'a' && a <= 'z') a -= 'a' - 'A';
        if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
        if (a != b || !a) return a - b;
    }
}

const char* snapshot_read(bool (*wanted)(const char* name)) {
    snapshot_clear();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*", &found);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? nullptr : kept_reason(error);
    }
    bool full = false;
    do {
        char name[MAX_PATH * 3];
        int length = utf8_of(found.cFileName, int(wcslen(found.cFileName)), name, sizeof name);
        // Matched by its own name, never by its short one.
        if (length <= 0 || !wanted(name)) continue;
        DWORD error;
        const char* reason;
        HANDLE h = open_usable(name, &error, &reason, false);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        // Gone since the listing: a run would not find it either.
        if (!snapshot_add(name, h != INVALID_HANDLE_VALUE ? nullptr : reason ? reason : kept_reason(error))) {
            full = true;
            break;
        }
    } while (FindNextFileW(search, &found));
    DWORD error = full ? 0 : GetLastError();
    FindClose(search);
    if (full) return kept_reason(ERROR_NOT_ENOUGH_MEMORY);
    if (error != ERROR_NO_MORE_FILES) return kept_reason(error);
    snapshot_sort();
    return nullptr;
}
