// The files on Windows: names, handles, the candidates, the display files
// for a calendar, reading, writing and the copy (the replacement of the
// target: win/replace.cc). Names are UTF-8 inside and go to the wide calls
// as UTF-16; a name too long for MAX_PATH goes as the "\\?\" form of its full path.
#include <string.h>
#include <wchar.h>

#include "../platform/calendar.h"
#include "../platform/platform.h"
#include "win.h"

int file_error;
CandidateTried candidates_tried[MAX_CANDIDATES_TRIED];
int candidates_tried_count;

int16_t file_failed(DWORD error) {
    file_error = int(error);
    return -1;
}

// ---- Names ----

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

static wchar_t first_wide[WIDE_PATH], second_wide[WIDE_PATH];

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

// ---- Reasons, kept: the few texts a run's files give ----

static char reasons[12][160];

static const char* kept_reason(DWORD error) {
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

// ---- The candidates ----

static void note_candidate(const char* name, int error, const char* reason) {
    if (candidates_tried_count == MAX_CANDIDATES_TRIED) return;
    CandidateTried& c = candidates_tried[candidates_tried_count++];
    strncpy(c.name, name, sizeof c.name - 1);
    c.name[sizeof c.name - 1] = 0;
    c.error = error;
    c.reason = reason;
}

static bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The usable-file rule: a name that opens for reading and is a disk file,
// not a directory or a device, nor, in a run with an administrator's rights,
// a link (win/links.cc). Its handle, or INVALID_HANDLE_VALUE with the
// reason (nullptr: missing) in `reason`. Others may go on writing or
// deleting it meanwhile: a board's node does not block the run. One that
// another program holds open without letting it be read is waited for
// where `wait` asks for it, as far as the run's waits allow.
static HANDLE open_usable(const char* name, DWORD* error, const char** reason, bool wait) {
    *error = 0;
    *reason = "";
    HANDLE h = INVALID_HANDLE_VALUE;
    if (wide_name(name, first_wide))
        do h = CreateFileW(first_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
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

// The case the directory stores a name's last part in, written over it
// where it is as long: the messages name the file as a listing shows it.
static void take_stored_case(char* name) {
    if (strpbrk(name, "*?") || !wide_name(name, first_wide)) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(first_wide, &found);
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
        note_candidate(name, reason ? int(error) : 0, reason);
        return file_failed(error);
    }
    take_stored_case(name);
    note_candidate(name, 0, "");
    return handle_of(h);
}

// Names have no case here: no folder is listed to find one.
int16_t file_open_read_known(char* name) { return file_open_read(name); }

// ---- The display files, read once for a calendar ----

static bool ends_in_df(const char* name) {
    size_t length = strlen(name);
    return length >= 3 && name[length - 3] == '.' && (name[length - 2] | 0x20) == 'd' &&
           (name[length - 1] | 0x20) == 'f';
}

// Names compared as the file system does, but for ASCII only: enough for display files.
int name_case_compare(const char* x, const char* y) {
    for (;; ++x, ++y) {
        int a = uint8_t(*x), b = uint8_t(*y);
        if (a >= 'a' && a <= 'z') a -= 'a' - 'A';
        if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
        if (a != b || !a) return a - b;
    }
}

const char* snapshot_read() {
    snapshot_clear();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*.DF", &found);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? nullptr : kept_reason(error);
    }
    bool full = false;
    do {
        char name[MAX_PATH * 3];
        int length = utf8_of(found.cFileName, int(wcslen(found.cFileName)), name, sizeof name);
        // A short name's match ("LONGNA~1.DF") is not the file's own name.
        if (length <= 0 || !ends_in_df(name)) continue;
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
    if (full) return "more display files than a listing keeps";
    if (error != ERROR_NO_MORE_FILES) return kept_reason(error);
    snapshot_sort();
    return nullptr;
}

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

static bool write_whole(HANDLE h, const void* data, size_t length, size_t* done) {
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

// ---- One file however spelled ----

static HANDLE open_attributes(const wchar_t* name) {
    return CreateFileW(name, FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// Whether the two open files hold the same bytes: read side by side, so
// that a difference stops the reading.
static bool same_bytes(HANDLE a, HANDLE b) {
    static char mine[1 << 17], theirs[1 << 17];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(a, mine, sizeof mine, &got, nullptr)) return false;
        if (got == 0) return true;
        for (DWORD off = 0; off < got;) {
            DWORD more = 0;
            if (!ReadFile(b, theirs + off, got - off, &more, nullptr) || more == 0) return false;
            off += more;
        }
        if (memcmp(mine, theirs, got) != 0) return false;
    }
}

// Whether the two open files are one: the volume and the file's number on
// it, through case, short names, "\\?\" and SUBST drives.
static bool one_file_of(HANDLE a, HANDLE b, const BY_HANDLE_FILE_INFORMATION& ia, const BY_HANDLE_FILE_INFORMATION& ib) {
    bool numbered = ia.nFileIndexHigh || ia.nFileIndexLow;
    if (numbered)
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    // A file system without file numbers: the final paths.
    static wchar_t pa[WIDE_PATH], pb[WIDE_PATH];
    DWORD la = GetFinalPathNameByHandleW(a, pa, WIDE_PATH, 0), lb = GetFinalPathNameByHandleW(b, pb, WIDE_PATH, 0);
    return la && lb && la < WIDE_PATH && lb < WIDE_PATH && CompareStringOrdinal(pa, -1, pb, -1, TRUE) == CSTR_EQUAL;
}

// The two files opened for their attributes: whether both are there, with
// what GetFileInformationByHandle tells of each, and whether they are one.
static bool identify(const char* first, const char* second, BY_HANDLE_FILE_INFORMATION* ia,
                     BY_HANDLE_FILE_INFORMATION* ib, bool* same) {
    *same = false;
    if (!wide_name(first, first_wide) || !wide_name(second, second_wide)) return false;
    HANDLE a = open_attributes(first_wide), b = open_attributes(second_wide);
    bool known = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileInformationByHandle(a, ia) &&
                 GetFileInformationByHandle(b, ib);
    if (known) *same = one_file_of(a, b, *ia, *ib);
    if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    return known;
}

const char* stored_name(const char* name) {
    static wchar_t wide[WIDE_PATH];
    static char stored[3 * WIDE_PATH];
    if (!wide_name(name, wide, true)) return name;
    return utf8_of(wide, int(wcslen(wide)), stored, sizeof stored) > 0 ? stored : name;
}

bool one_file(const char* target, const char* name) {
    BY_HANDLE_FILE_INFORMATION it, in;
    bool same;
    return identify(target, name, &it, &in, &same) && same;
}

bool same_file(const char* first, const char* second) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    bool same;
    bool known = identify(first, second, &ia, &ib, &same);
    if (same || !known) return same;
    // Compared before anything is written: a target in place costs a read, not a copy.
    bool files = !(ia.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(ib.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                 ia.nFileSizeHigh == ib.nFileSizeHigh && ia.nFileSizeLow == ib.nFileSizeLow;
    if (!files) return false;
    HANDLE a = CreateFileW(first_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE b = CreateFileW(second_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileType(a) == FILE_TYPE_DISK &&
           GetFileType(b) == FILE_TYPE_DISK && same_bytes(a, b);
    if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    return same;
}

// ---- The copy ----

// A block far larger than the program's, so that a step costs two calls per megabyte.
int8_t file_copy_step(int16_t source, int16_t target, uint8_t* /*buffer*/, uint16_t /*size*/) {
    static uint8_t block[1 << 20];
    DWORD got = 0;
    if (!ReadFile(handle_at(source), block, sizeof block, &got, nullptr)) {
        file_error = int(GetLastError());
        return COPY_READ_FAILED;
    }
    if (got == 0) return COPY_END;
    size_t done;
    return write_whole(handle_at(target), block, got, &done) ? COPY_MOVED : COPY_WRITE_FAILED;
}
