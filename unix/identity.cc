// One file on Unix: its device and inode; and a file that holds what another does.
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "../platform/platform.h"
#include "unix.h"

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
    // A name missing as written is read in another case, as file_open_read
    // finds one where the run has read the folder already, else in upper or
    // lower case: the folder is read at most once, and not for this.
    if (lstat(name, &st) == 0 || strchr(name, '/')) return false;
    char spelled[NAME_MAX + 1];
    std::snprintf(spelled, sizeof spelled, "%s", name);
    return find_read_case(spelled) && names(spelled, t);
}

static long read_some(intptr_t fd, char* into, size_t size) { return long(read(int(fd), into, size)); }

bool same_file(const char* first, const char* second) {
    struct stat a, b;
    if (stat(first, &a) != 0 || stat(second, &b) != 0) return false;
    if (same_inode(a, b)) return true;
    // Compared before anything is written: a target in place costs a read, not a copy.
    if (!S_ISREG(a.st_mode) || !S_ISREG(b.st_mode) || a.st_size != b.st_size) return false;
    const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fa = open_found(first, flags), fb = open_found(second, flags);
    struct stat sa, sb;
    bool same = fa >= 0 && fb >= 0 && fstat(fa, &sa) == 0 && fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) &&
                S_ISREG(sb.st_mode) && sa.st_size == sb.st_size && same_bytes(read_some, fa, fb);
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

// A name is taken as written.
const char* stored_name(const char* name) { return name; }
