// Replacing a file whole on Windows: the copy goes to a new file beside the
// target, marked to be deleted when closed until it is complete, then takes
// the target's place by ReplaceFileW, which keeps what the old file had;
// a device is written as it is.
#include <string.h>
#include <wchar.h>

#include "../platform/platform.h"
#include "win.h"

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

// The target's name as given, for the note of a wait.
static const char* target_given;

// A fresh name for the new file (".program-XXXXXX") beside the target, in
// `new_wide`; false where it does not fit there.
static bool make_new_name(size_t directory_length) {
    static unsigned counter;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint32_t mix = uint32_t(now.QuadPart) ^ GetCurrentProcessId() * 2654435761u ^ ++counter * 40503u;
    uint8_t random[6];
    for (uint8_t& r : random) {
        mix = mix * 1103515245u + 12345u;
        r = uint8_t(mix >> 16);
    }
    char name[NEW_NAME_SIZE];
    new_file_name(name, random);
    return wide_of(name, int(strlen(name)), new_wide + directory_length, int(WIDE_PATH - directory_length)) > 0;
}

// The target opened with `access` (itself, in a run with an
// administrator's rights, not what a reparse point leads to), waited for
// while another program holds it open, as far as the run's waits allow;
// INVALID_HANDLE_VALUE, with the error, when it is not there or still
// held, or may not be opened so.
static HANDLE open_target(DWORD access, DWORD* error) {
    for (;;) {
        HANDLE h = CreateFileW(target_wide, access, SHARE_ALL, nullptr, OPEN_EXISTING, link_open_flags(), nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        *error = GetLastError();
        if (!held_open(*error) || !wait_while_held(target_given)) return h;
    }
}

// The bytes of a device's digit at `p`: 0 to 9, or a superscript 1, 2 or 3
// in UTF-8, which Windows takes after COM and LPT as well; 0 for none.
static size_t device_digit(const char* p) {
    if (*p >= '0' && *p <= '9') return 1;
    return p[0] == '\xC2' && (p[1] == '\xB9' || p[1] == '\xB2' || p[1] == '\xB3') ? 2 : 0;
}

// Whether `name`, in the "\\?\" or "\\.\" form, names a file in a folder
// by a name DOS and Windows keep for a device ("\\?\C:\BBS\NUL",
// "...\com1.txt", COM and a superscript 1): that form makes a file of that
// name, never what a sysop means. "\\.\COM1" alone is the device itself.
static bool device_in_folder(const char* name) {
    if (strncmp(name, "\\\\?\\", 4) != 0 && strncmp(name, "\\\\.\\", 4) != 0) return false;
    static const char* const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "COM#", "LPT#"};
    const char* base = name + 4;
    for (const char* p = base; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    if (base == name + 4) return false;
    size_t length = strcspn(base, ".");
    while (length > 0 && base[length - 1] == ' ') --length;
    for (const char* device : DEVICES) {
        size_t i = 0, d = 0;
        for (; i < length && device[d]; ++d) {
            char c = base[i] >= 'a' && base[i] <= 'z' ? char(base[i] - 'a' + 'A') : base[i];
            size_t taken = device[d] == '#' ? device_digit(base + i) : c == device[d];
            if (!taken) break;
            i += taken;
        }
        if (i == length && !device[d]) return true;
    }
    return false;
}

// The last part of the target's name as its directory stores it: the long
// name for a short 8.3 one, the stored case for another, so that the new
// file takes the name the old one had.
static void take_stored_name(size_t directory_length) {
    wchar_t* last = target_wide + directory_length;
    if (wcspbrk(last, L"*?")) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(target_wide, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FindClose(search);
    size_t length = wcslen(found.cFileName);
    if (length && directory_length + length < size_t(WIDE_PATH)) wcscpy(last, found.cFileName);
}

// The access ReplaceFileW needs to the old target: a node that has it open
// without letting it be deleted keeps it from being replaced.
static const DWORD REPLACE_ACCESS = GENERIC_WRITE | DELETE;

int16_t replacement_open(const char* target) {
    if (!naming_ready) InitializeCriticalSection(&naming);
    naming_ready = true;
    direct = old_exists = marked = kept = false;
    target_given = target;
    if (!target[0]) return file_failed(ERROR_FILE_NOT_FOUND);
    if (device_in_folder(target)) return file_failed(ERROR_OWN_DEVICE_NAME);
    if (!wide_name(target, target_wide, true)) return file_failed(GetLastError());
    // The directory's part of the name, and the last part.
    size_t directory_length = 0;
    for (size_t i = 0; target_wide[i]; ++i)
        if (target_wide[i] == '\\' || target_wide[i] == '/' || (target_wide[i] == ':' && i == 1)) directory_length = i + 1;
    if (!target_wide[directory_length]) return file_failed(ERROR_INVALID_NAME);  // "dir\" names a directory
    // Room for the new file's name beside it, and for the terminator.
    if (directory_length + new_file_name_length() + 1 >= size_t(WIDE_PATH)) return file_failed(ERROR_FILENAME_EXCED_RANGE);

    // The same test as opening it for writing, retried while a node holds it:
    // a read-only file, a directory or a missing directory is refused.
    DWORD error = 0;
    HANDLE probe = open_target(GENERIC_WRITE, &error);
    if (probe == INVALID_HANDLE_VALUE) {
        if (error != ERROR_FILE_NOT_FOUND) return file_failed(error);
    } else if (GetFileType(probe) != FILE_TYPE_DISK) {
        // A device (NUL, CON, COM1): written as it is.
        direct = true;
        return handle_of(probe);
    } else {
        // A read-only file is refused as Windows refuses it (wine run as root would write it).
        BY_HANDLE_FILE_INFORMATION info;
        bool known = GetFileInformationByHandle(probe, &info);
        CloseHandle(probe);
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return file_failed(ERROR_ACCESS_DENIED);
        if (DWORD link = known ? link_refusal(info) : 0) return file_failed(link);
        old_attributes = known ? info.dwFileAttributes : 0;
        old_exists = true;
        take_stored_name(directory_length);
        // Held by a node that lets it be written but not replaced: refused now, before anything is written.
        probe = open_target(REPLACE_ACCESS, &error);
        if (probe == INVALID_HANDLE_VALUE) return file_failed(error);
        CloseHandle(probe);
    }

    wmemcpy(new_wide, target_wide, directory_length);
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        if (!make_new_name(directory_length)) return file_failed(ERROR_FILENAME_EXCED_RANGE);
        h = CreateFileW(new_wide, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (h == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return error == ERROR_DISK_FULL ? REPLACEMENT_NO_ROOM : file_failed(error);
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
