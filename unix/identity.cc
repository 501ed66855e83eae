// One file on Unix: its device and inode.
#include <limits.h>
#include <string.h>
#include <sys/stat.h>

#include <cstdio>

#include "../platform/platform.h"
#include "unix.h"

static bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` reads the file `target` is, through a link, or is that link itself.
static bool names(const char* name, const struct stat& target) {
    struct stat st;
    return (stat(name, &st) == 0 && same_inode(st, target)) || (lstat(name, &st) == 0 && same_inode(st, target));
}

// The target as the replacement takes it: a link is itself replaced, so
// only the link is the target, not what it names.
bool one_file(const char* target, const char* name) {
    struct stat t, st;
    if (lstat(target, &t) != 0) return false;
    if (names(name, t)) return true;
    // A name missing as written is read in another case, as a run finds a
    // candidate, where the run has read the folder already: the folder is
    // read at most once, and not at all when the names are all there.
    if (lstat(name, &st) == 0 || strchr(name, '/')) return false;
    char spelled[NAME_MAX + 1];
    std::snprintf(spelled, sizeof spelled, "%s", name);
    return find_read_case(spelled) && names(spelled, t);
}

// A name is taken as written.
const char* stored_name(const char* name) { return name; }
