// Names that differ only in case. The current folder is read at most once
// a run, and only when a name is missing as written; a name looked for
// without a read of its own is tried all in upper and all in lower case
// alone. The target's folder is read when the target is missing, unless
// that read served it too. A program's listing of the folder
// (snapshot_read) is the same read, each name it keeps judged as a run
// judges a file, without opening any.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unix.h"

int name_case_compare(const char* a, const char* b) { return strcasecmp(a, b); }

// The case rule: of the names that match `name` but for case, the first in
// byte order; `entry` is kept over `best` ("" while none) when it comes first.
static bool better_case_match(const char* entry, const char* name, const char* best) {
    return strcasecmp(entry, name) == 0 && std::strlen(entry) == std::strlen(name) &&
           (!best[0] || std::strcmp(entry, best) < 0);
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

// The current folder's names, every one, for names in another case; and
// those a program's listing wants, kept by hosted/snapshot.cc, each with
// whether a run could use it.
static NameList current_names;
static bool current_read, listing_full;
static bool (*listing_wants)(const char* name);

static void take_current(const char* name) {
    if (target_in_current) take_target_spelling(name);
    if (listing_full) return;
    if (!names_add(&current_names, name, nullptr)) listing_full = true;
    if (!listing_wants || !listing_wants(name)) return;
    const char* unusable = nullptr;
    if (judge_file(name, &unusable) != 0 && !unusable) unusable = strerror(ENOENT);
    if (!unusable[0]) unusable = nullptr;
    if (!snapshot_add(name, unusable)) listing_full = true;
}

// `wanted`: the names a listing keeps, nullptr for none.
static const char* read_current(bool (*wanted)(const char* name)) {
    current_read = true;
    listing_wants = wanted;
    names_clear(&current_names);
    if (wanted) snapshot_clear();
    const char* failure = read_folder(opendir("."), take_current);
    if (target_in_current) target_folder_read = true;
    if (!failure && listing_full) failure = strerror(ENOMEM);
    return failure;
}

bool find_any_case(char* name) {
    if (std::strchr(name, '/')) return false;
    if (!current_read) {
        if (const char* failure = read_current(nullptr)) {
            static char here[PATH_MAX];
            sysop_note("%s could not be listed: names were looked for only as written (%s)",
                       folder_path(AT_FDCWD, ".", here, sizeof here), failure);
        }
    }
    int32_t entry = names_find(current_names, name);
    if (entry < 0) return false;
    const char* found = names_at(current_names, uint32_t(entry));
    if (std::strcmp(found, name) == 0) return false;  // gone since it was listed
    std::memcpy(name, found, std::strlen(found));
    return true;
}

static char in_case(char c, bool upper) {
    if (upper && c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    return c;
}

// Without the folder's names: the name all in upper case, then all in lower
// (the spellings a copy from DOS gives: FTP, Samba, a FAT disk's mount),
// each looked up as it is; the first in byte order of the two comes first.
static bool find_copied_case(char* name) {
    size_t length = std::strlen(name);
    if (std::strchr(name, '/') || length > NAME_MAX) return false;
    char spelled[NAME_MAX + 1];
    for (int upper = 1; upper >= 0; --upper) {
        for (size_t i = 0; i <= length; ++i) spelled[i] = in_case(name[i], upper);
        struct stat st;
        if (std::strcmp(spelled, name) != 0 && lstat(spelled, &st) == 0) {
            std::memcpy(name, spelled, length);
            return true;
        }
    }
    return false;
}

bool find_read_case(char* name) { return current_read ? find_any_case(name) : find_copied_case(name); }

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

const char* snapshot_read(bool (*wanted)(const char* name)) {
    // As a run in this folder would act: as root, perhaps as the folder's owner.
    if (!take_folders_rights(-1)) return strerror(file_error);
    const char* failure = read_current(wanted);
    if (failure) return failure;
    snapshot_sort();
    return nullptr;
}
