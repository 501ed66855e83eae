// Names that differ only in case. The current folder is read at most once
// a run, and only when a display file is missing as named; the target's
// folder when the target is missing, unless that read served it too. The
// calendar's listing (--list) is the same read, each display file judged
// as a run judges it, without opening any.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../platform/calendar.h"
#include "unix.h"

int name_case_compare(const char* a, const char* b) { return strcasecmp(a, b); }

// The case rule: of the names that match `name` but for case, the first in
// byte order; `entry` is kept over `best` ("" while none) when it comes first.
static bool better_case_match(const char* entry, const char* name, const char* best) {
    return strcasecmp(entry, name) == 0 && std::strlen(entry) == std::strlen(name) &&
           (!best[0] || std::strcmp(entry, best) < 0);
}

// Only these can be a candidate.
static bool ends_in_df(const char* name) {
    size_t length = std::strlen(name);
    return length >= 3 && strcasecmp(name + length - 3, ".DF") == 0;
}

// The target's last part, looked for in its folder in other spellings.
static int target_dir = -1;
static const char* target_base = "";
static bool target_in_current;   // its folder is the current one
static bool target_folder_read;  // tried, whether or not it could be read
static char target_spelling[NAME_MAX + 1];

void expect_target(int dir_fd, const char* base, bool in_current_folder) {
    target_dir = dir_fd;
    target_base = base;
    target_in_current = in_current_folder;
}

static void take_target_spelling(const char* name) {
    if (std::strcmp(name, target_base) != 0 && better_case_match(name, target_base, target_spelling))
        std::snprintf(target_spelling, sizeof target_spelling, "%s", name);
}

// Each name of the folder to `take`; nullptr, or why it could not be read whole.
static const char* read_folder(DIR* dir, void (*take)(const char* name)) {
    if (!dir) return strerror(errno);
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        take(entry->d_name);
        errno = 0;
    }
    int error = errno;
    closedir(dir);
    return error ? strerror(error) : nullptr;
}

// The current folder's display files, kept by hosted/snapshot.cc; for the
// calendar each with whether a run could use it.
static bool current_read, judging, listing_full;
// Its other names of a DOS name's length, for the files a rule names, which
// may be named as any file is; in the order read.
static char (*other_names)[13];
static size_t other_count, other_room;

static void take_other(const char* name) {
    if (std::strlen(name) > 12) return;
    if (other_count == other_room) {
        size_t room = other_room ? 2 * other_room : 64;
        void* grown = realloc(other_names, room * sizeof *other_names);
        if (!grown) {
            listing_full = true;
            return;
        }
        other_names = static_cast<char (*)[13]>(grown);
        other_room = room;
    }
    std::snprintf(other_names[other_count++], sizeof *other_names, "%s", name);
}

static void take_current(const char* name) {
    if (target_in_current) take_target_spelling(name);
    if (!ends_in_df(name)) return take_other(name);
    if (listing_full) return;
    const char* unusable = nullptr;
    if (judging && judge_display_file(name, &unusable) != 0 && !unusable) unusable = strerror(ENOENT);
    if (judging && !unusable[0]) unusable = nullptr;
    if (!snapshot_add(name, unusable)) listing_full = true;
}

static const char* read_current(bool judged) {
    current_read = true;
    judging = judged;
    snapshot_clear();
    other_count = 0;
    const char* failure = read_folder(opendir("."), take_current);
    if (target_in_current) target_folder_read = true;
    if (!failure && listing_full) failure = strerror(ENOMEM);
    return failure;
}

bool find_any_case(char* name) {
    if (std::strchr(name, '/')) return false;
    if (!current_read) {
        if (const char* failure = read_current(false)) {
            static char here[PATH_MAX];
            sysop_note("%s could not be listed: names were looked for only as written (%s)",
                       folder_path(AT_FDCWD, ".", here, sizeof here), failure);
        }
    }
    const char* found = nullptr;
    if (ends_in_df(name)) {
        int32_t entry = snapshot_find(name);
        if (entry < 0) return false;
        found = snapshot_name(uint32_t(entry));
    } else {
        static char best[13];
        best[0] = 0;
        for (size_t i = 0; i < other_count; ++i)
            if (better_case_match(other_names[i], name, best)) std::snprintf(best, sizeof best, "%s", other_names[i]);
        if (!best[0]) return false;
        found = best;
    }
    if (std::strcmp(found, name) == 0) return false;  // gone since it was listed
    std::memcpy(name, found, std::strlen(found));
    return true;
}

bool find_read_case(char* name) { return current_read && find_any_case(name); }

void note_other_spelling(const char* target) {
    if (!target_folder_read && target_dir >= 0) {
        target_folder_read = true;
        int fd = openat(target_dir, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
        DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
        if (fd >= 0 && !dir) close(fd);
        if (const char* failure = read_folder(dir, take_target_spelling)) {
            static char there[PATH_MAX];
            sysop_note("%s could not be listed: names were looked for only as written (%s)",
                       folder_path(target_dir, ".", there, sizeof there), failure);
        }
    }
    if (!target_spelling[0]) return;
    // Named as the target was, with its folder as typed.
    static char spelled[PATH_MAX + NAME_MAX + 1];
    const char* slash = std::strrchr(target, '/');
    int folder_length = slash ? int(slash - target) + 1 : 0;
    std::snprintf(spelled, sizeof spelled, "%.*s%s", folder_length, target, target_spelling);
    sysop_note("%s is not there, but %s is: that file is left as it was", target, spelled);
}

const char* snapshot_read() {
    // As a run in this folder would act: as root, perhaps as the folder's owner.
    if (!take_folders_rights(-1)) return strerror(file_error);
    const char* failure = read_current(true);
    if (failure) return failure;
    snapshot_sort();
    return nullptr;
}
