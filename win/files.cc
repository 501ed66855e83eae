// The files on Windows: the candidates, the copy, and the replacement of the
// target. Names are UTF-8 inside and go to the wide calls as UTF-16; a name
// too long for MAX_PATH goes as the "\\?\" form of its full path.
#include <string.h>
#include <wchar.h>

#include "../platform/calendar.h"
#include "../platform/platform.h"
#include "win.h"

int file_error;
CandidateTried candidates_tried[MAX_CANDIDATES_TRIED];
int candidates_tried_count;

static int16_t failed(DWORD error) {
    file_error = int(error);
    return -1;
}

// ---- Names ----

static const int WIDE_PATH = 32768;

// `name` as the wide calls take it, in `out`, as its full path where
// `full_path` asks for it (wine's ReplaceFileW takes no other); false, with
// the error set, for a name that is no UTF-8 or too long for any call.
static bool wide_name(const char* name, wchar_t* out, bool full_path = false) {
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

static int16_t handle_of(HANDLE handle) {
    for (int i = 0; i < int(sizeof open_handles / sizeof open_handles[0]); ++i)
        if (!open_handles[i]) {
            open_handles[i] = handle;
            return int16_t(i);
        }
    CloseHandle(handle);
    return failed(ERROR_TOO_MANY_OPEN_FILES);
}

static HANDLE handle_at(int16_t handle) {
    bool valid = handle >= 0 && handle < int16_t(sizeof open_handles / sizeof open_handles[0]);
    return valid ? open_handles[handle] : nullptr;
}

static BOOL close_handle(int16_t handle) {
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

static const DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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
// not a directory or a device. Its handle, or INVALID_HANDLE_VALUE with the
// reason (nullptr: missing) in `reason`. Others may go on writing or
// deleting it meanwhile: a board's node does not block the run.
static HANDLE open_usable(const char* name, DWORD* error, const char** reason) {
    *error = 0;
    *reason = "";
    HANDLE h = INVALID_HANDLE_VALUE;
    if (wide_name(name, first_wide))
        h = CreateFileW(first_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                        nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        *reason = missing(*error) ? nullptr : kept_reason(*error);
        return h;
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool directory = GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (directory || GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        *error = ERROR_INVALID_FUNCTION;
        *reason = directory ? "a directory, not a regular file" : "not a regular file";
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
    HANDLE h = open_usable(name, &error, &reason);
    if (h == INVALID_HANDLE_VALUE) {
        note_candidate(name, reason ? int(error) : 0, reason);
        return failed(error);
    }
    take_stored_case(name);
    note_candidate(name, 0, "");
    return handle_of(h);
}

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
        HANDLE h = open_usable(name, &error, &reason);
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
        return failed(error);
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

int16_t file_close(int16_t handle) { return close_handle(handle) ? 0 : failed(GetLastError()); }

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

bool same_file(const char* first, const char* second) {
    if (!wide_name(first, first_wide) || !wide_name(second, second_wide)) return false;
    HANDLE a = open_attributes(first_wide), b = open_attributes(second_wide);
    BY_HANDLE_FILE_INFORMATION ia, ib;
    bool known = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileInformationByHandle(a, &ia) &&
                 GetFileInformationByHandle(b, &ib);
    bool same = false;
    if (known) {
        // The volume and the file's number on it: through case, short names, "\\?\" and SUBST drives.
        same = ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow && (ia.nFileIndexHigh || ia.nFileIndexLow);
        if (!same && !(ia.nFileIndexHigh || ia.nFileIndexLow)) {
            // A file system without file numbers: the final paths.
            static wchar_t pa[WIDE_PATH], pb[WIDE_PATH];
            DWORD la = GetFinalPathNameByHandleW(a, pa, WIDE_PATH, 0), lb = GetFinalPathNameByHandleW(b, pb, WIDE_PATH, 0);
            same = la && lb && la < WIDE_PATH && lb < WIDE_PATH && CompareStringOrdinal(pa, -1, pb, -1, TRUE) == CSTR_EQUAL;
        }
    }
    if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    if (same || !known) return same;
    // Compared before anything is written: a target in place costs a read, not a copy.
    bool files = !(ia.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(ib.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                 ia.nFileSizeHigh == ib.nFileSizeHigh && ia.nFileSizeLow == ib.nFileSizeLow;
    if (!files) return false;
    a = CreateFileW(first_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    b = CreateFileW(second_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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

// ---- Replacing a file whole ----

// The one replacement of a run: the target's name, the new file's, and
// whether the new file has a name that would stay if the run ended now
// (while it is marked for deletion on close, it has none that stays).
static wchar_t target_wide[WIDE_PATH], new_wide[WIDE_PATH];
static volatile bool new_named;
static bool direct;      // a device, written as it is
static bool marked;      // deleted when its handle closes
static bool old_exists;  // replaced, or made anew
static DWORD old_attributes;
static char kept_name[3 * WIDE_PATH];
static bool kept;
static CRITICAL_SECTION naming;  // the commit and the way out, one at a time

static volatile bool naming_ready;

void replacement_cleanup() {
    if (!naming_ready) return;
    EnterCriticalSection(&naming);
    if (new_named) DeleteFileW(new_wide);
    new_named = false;
    LeaveCriticalSection(&naming);
}

// A node that holds the target open is waited for this long, then the run gives up.
static const DWORD SHARING_WAIT_MS = 2000, SHARING_STEP_MS = 100;

static bool sharing(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// A fresh ".dateflip-XXXXXX" beside the target, in `new_wide`.
static void make_new_name(size_t directory_length) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned counter;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint32_t mix = uint32_t(now.QuadPart) ^ GetCurrentProcessId() * 2654435761u ^ ++counter * 40503u;
    wchar_t* at = new_wide + directory_length;
    wcscpy(at, L".dateflip-");
    for (int i = 0; i < 6; ++i) {
        mix = mix * 1103515245u + 12345u;
        at[10 + i] = wchar_t(LETTERS[(mix >> 16) % (sizeof LETTERS - 1)]);
    }
    at[16] = 0;
}

// The target opened with `access`, waited for while a node holds it open,
// as long as a node is given; INVALID_HANDLE_VALUE, with the error, when it
// is not there or still held, or may not be opened so.
static HANDLE open_target(DWORD access, DWORD* error) {
    for (DWORD waited = 0;; waited += SHARING_STEP_MS) {
        HANDLE h = CreateFileW(target_wide, access, SHARE_ALL, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        *error = GetLastError();
        if (!sharing(*error) || waited >= SHARING_WAIT_MS) return h;
        Sleep(SHARING_STEP_MS);
    }
}

// The access ReplaceFileW needs to the old target: a node that has it open
// without letting it be deleted keeps it from being replaced.
static const DWORD REPLACE_ACCESS = GENERIC_WRITE | DELETE;

int16_t replacement_open(const char* target) {
    if (!naming_ready) InitializeCriticalSection(&naming);
    naming_ready = true;
    direct = old_exists = marked = kept = false;
    if (!target[0]) return failed(ERROR_FILE_NOT_FOUND);
    if (!wide_name(target, target_wide, true)) return failed(GetLastError());
    // The directory's part of the name, and the last part.
    size_t directory_length = 0;
    for (size_t i = 0; target_wide[i]; ++i)
        if (target_wide[i] == '\\' || target_wide[i] == '/' || (target_wide[i] == ':' && i == 1)) directory_length = i + 1;
    if (!target_wide[directory_length]) return failed(ERROR_INVALID_NAME);  // "dir\" names a directory
    if (directory_length + 17 >= size_t(WIDE_PATH)) return failed(ERROR_FILENAME_EXCED_RANGE);

    // The same test as opening it for writing, retried while a node holds it:
    // a read-only file, a directory or a missing directory is refused.
    DWORD error = 0;
    HANDLE probe = open_target(GENERIC_WRITE, &error);
    if (probe == INVALID_HANDLE_VALUE) {
        if (error != ERROR_FILE_NOT_FOUND) return failed(error);
    } else if (GetFileType(probe) != FILE_TYPE_DISK) {
        // A device (NUL, CON, COM1): written as it is.
        direct = true;
        return handle_of(probe);
    } else {
        // A read-only file is refused as Windows refuses it (wine run as root would write it).
        BY_HANDLE_FILE_INFORMATION info;
        bool known = GetFileInformationByHandle(probe, &info);
        CloseHandle(probe);
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return failed(ERROR_ACCESS_DENIED);
        old_attributes = known ? info.dwFileAttributes : 0;
        old_exists = true;
        // Held by a node that lets it be written but not replaced: refused now, before anything is written.
        probe = open_target(REPLACE_ACCESS, &error);
        if (probe == INVALID_HANDLE_VALUE) return failed(error);
        CloseHandle(probe);
    }

    wmemcpy(new_wide, target_wide, directory_length);
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        make_new_name(directory_length);
        h = CreateFileW(new_wide, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (h == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return error == ERROR_DISK_FULL ? REPLACEMENT_NO_ROOM : failed(error);
    // Deleted when it closes, however the run ends, until it is complete.
    FILE_DISPOSITION_INFO dispose = {TRUE};
    marked = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
    new_named = !marked;
    int16_t handle = handle_of(h);
    if (handle < 0) replacement_cleanup();
    return handle;
}

// The new file in the target's place: over an old target with ReplaceFileW,
// which keeps the target's attributes; a new target by a move. False, with
// the error, when it did not happen.
static bool put_in_place() {
    if (!old_exists)
        return MoveFileExW(new_wide, target_wide, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
               (file_error = int(GetLastError()), false);
    if (ReplaceFileW(target_wide, new_wide, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        // Wine's ReplaceFileW keeps the mode but not the hidden and system marks.
        DWORD kept_marks = old_attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        DWORD now = GetFileAttributesW(target_wide);
        if (now != INVALID_FILE_ATTRIBUTES && (now & kept_marks) != kept_marks)
            SetFileAttributesW(target_wide, now | kept_marks);
        return true;
    }
    DWORD error = GetLastError();
    file_error = int(error);
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_FILE_NOT_FOUND) {
        // The old target is gone (or went meanwhile): the new file takes its name by a move.
        if (GetFileAttributesW(target_wide) != INVALID_FILE_ATTRIBUTES) return false;
        if (MoveFileExW(new_wide, target_wide, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        file_error = int(GetLastError());
        kept = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
    }
    return false;
}

bool replacement_commit(int16_t handle, const char* /*target*/) {
    if (direct) return file_close(handle) == 0;
    HANDLE h = handle_at(handle);
    // On the disk before it takes the target's name.
    bool done = FlushFileBuffers(h) || (file_error = int(GetLastError()), false);
    // A node that opened the old target meanwhile is waited for while the new
    // file is still deleted on any way out, so that nothing is left behind.
    if (done && old_exists) {
        DWORD error = 0;
        HANDLE old = open_target(REPLACE_ACCESS, &error);
        if (old == INVALID_HANDLE_VALUE) {
            file_error = int(error);
            done = false;
        } else {
            CloseHandle(old);
        }
    }
    EnterCriticalSection(&naming);
    if (done && marked) {
        FILE_DISPOSITION_INFO keep = {FALSE};
        done = SetFileInformationByHandle(h, FileDispositionInfo, &keep, sizeof keep) ||
               (file_error = int(GetLastError()), false);
    }
    if (done) new_named = true;
    if (!close_handle(handle) && done) {
        file_error = int(GetLastError());
        done = false;
    }
    done = done && put_in_place();
    if (done || kept) new_named = false;
    LeaveCriticalSection(&naming);
    if (kept) utf8_of(new_wide, int(wcslen(new_wide)), kept_name, sizeof kept_name);
    if (!done) replacement_cleanup();
    return done;
}

void replacement_abandon(int16_t handle) {
    close_handle(handle);
    replacement_cleanup();
}

const char* replacement_kept() { return kept ? kept_name : nullptr; }

// No user's folders call for other rights here.
bool replacement_prepare(const char* /*target*/) { return true; }

// The checks are the open's own: a new file marked for deletion is made and
// let go, which leaves nothing.
int16_t replacement_check(const char* target) {
    int16_t handle = replacement_open(target);
    if (handle < 0) return handle;
    replacement_abandon(handle);
    return 0;
}
