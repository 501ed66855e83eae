// The files on Unix: the candidates, the copy, and the replacement of the target.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../platform/calendar.h"
#include "../platform/platform.h"
#include "unix.h"

static int16_t handle_of(int fd) {
    if (fd > INT16_MAX) {
        close(fd);
        errno = EMFILE;
        return -1;
    }
    return static_cast<int16_t>(fd);
}

int file_error;
CandidateTried candidates_tried[MAX_CANDIDATES_TRIED];
int candidates_tried_count;

static int16_t failed(int error) {
    file_error = error;
    return -1;
}

// The case rule: of the names that match `name` but for case, the first in
// byte order; `entry` is kept over `best` ("" while none) when it comes first.
static bool better_case_match(const char* entry, const char* name, const char* best) {
    return strcasecmp(entry, name) == 0 && std::strlen(entry) == std::strlen(name) &&
           (!best[0] || std::strcmp(entry, best) < 0);
}

// Of the names in the current directory that match `name` but for case, the
// first in byte order, written over it.
static bool find_any_case(char* name) {
    if (std::strchr(name, '/')) return false;
    DIR* dir = opendir(".");
    if (!dir) return false;
    char best[NAME_MAX + 1] = "";
    while (dirent* entry = readdir(dir))
        if (better_case_match(entry->d_name, name, best)) std::snprintf(best, sizeof best, "%s", entry->d_name);
    closedir(dir);
    if (!best[0]) return false;
    std::memcpy(name, best, std::strlen(best));
    return true;
}

static void note_candidate(const char* name, int error, const char* reason) {
    if (candidates_tried_count == MAX_CANDIDATES_TRIED) return;
    CandidateTried& c = candidates_tried[candidates_tried_count++];
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.error = error;
    c.reason = reason;
}

// The usable-file rule: a name that opens for reading and is a regular
// file. Its descriptor, or -1 with the reason (nullptr: missing) in `reason`.
static int open_usable(const char* name, int* error, const char** reason) {
    // Without waiting: a pipe or a device opens at once, and is then refused.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        struct stat st;
        // Missing, or there and not to be read (a mode, an owner, a link to nothing).
        bool there = *error != ENOENT || lstat(name, &st) == 0;
        *reason = there ? strerror(*error) : nullptr;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *error = EINVAL;
        *reason = S_ISDIR(st.st_mode) ? "a directory, not a regular file" : "not a regular file";
        return -1;
    }
    *error = 0;
    *reason = "";
    return fd;
}

int16_t file_open_read(char* name) {
    int error;
    const char* reason;
    int fd = open_usable(name, &error, &reason);
    if (fd < 0 && error == ENOENT && find_any_case(name)) fd = open_usable(name, &error, &reason);
    if (fd < 0) {
        note_candidate(name, reason ? error : 0, reason);
        return failed(error);
    }
    note_candidate(name, 0, "");
    return handle_of(fd);
}

// ---- The display files, read once for a calendar ----

int name_case_compare(const char* a, const char* b) { return strcasecmp(a, b); }

const char* snapshot_read() {
    snapshot_clear();
    DIR* dir = opendir(".");
    if (!dir) return strerror(errno);
    bool full = false;
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        size_t length = std::strlen(name);
        // Names ending in ".DF" in any case: only those can be a candidate.
        if (length < 3 || strcasecmp(name + length - 3, ".DF") != 0) continue;
        int error;
        const char* reason;
        int fd = open_usable(name, &error, &reason);
        if (fd >= 0) close(fd);
        // Gone since the listing: a run would not find it either.
        if (!snapshot_add(name, fd >= 0 ? nullptr : reason ? reason : strerror(error))) {
            full = true;
            break;
        }
        errno = 0;
    }
    int error = errno;
    closedir(dir);
    if (error) return strerror(error);
    if (full) return "more display files than a listing keeps";
    snapshot_sort();
    return nullptr;
}

int16_t file_read(int16_t handle, void* buffer, uint16_t count) {
    ssize_t got;
    do got = read(handle, buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0) return failed(errno);
    return static_cast<int16_t>(got);
}

int16_t file_write(int16_t handle, const void* buffer, uint16_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    uint16_t done = 0;
    while (done < count) {
        ssize_t put = write(handle, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            file_error = put < 0 ? errno : ENOSPC;
            return static_cast<int16_t>(done ? done : -1);
        }
        done += static_cast<uint16_t>(put);
    }
    return static_cast<int16_t>(done);
}

int16_t file_close(int16_t handle) { return close(handle) == 0 ? 0 : failed(errno); }

// Whether the files at `first` and `second` hold the same bytes: read side
// by side, so that a difference stops the reading.
static bool same_bytes(const char* first, const char* second) {
    int a = open(first, O_RDONLY | O_NONBLOCK | O_CLOEXEC), b = open(second, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat sa, sb;
    bool same = a >= 0 && b >= 0 && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) &&
                S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    static char mine[1 << 17], theirs[1 << 17];
    while (same) {
        ssize_t got = read(a, mine, sizeof mine);
        if (got <= 0) {
            same = got == 0;
            break;
        }
        for (ssize_t off = 0; same && off < got;) {
            ssize_t more = read(b, theirs + off, size_t(got - off));
            if (more <= 0) same = false;
            else off += more;
        }
        same = same && std::memcmp(mine, theirs, size_t(got)) == 0;
    }
    if (a >= 0) close(a);
    if (b >= 0) close(b);
    return same;
}

bool same_file(const char* first, const char* second) {
    struct stat a, b;
    if (stat(first, &a) != 0 || stat(second, &b) != 0) return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
    // Compared before anything is written: a target in place costs a read, not a copy.
    return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_size == b.st_size && same_bytes(first, second);
}

// ---- The copy ----

static bool plain_copy;  // copy_file_range refused: reads and writes
static const size_t COPY_STEP = 1 << 20;

int8_t file_copy_step(int16_t source, int16_t target, uint8_t* /*buffer*/, uint16_t /*size*/) {
    // The kernel moves the bytes where it can; else a buffer far larger than
    // the program's block, so that a step costs two calls per megabyte.
    while (!plain_copy) {
        ssize_t moved = copy_file_range(source, nullptr, target, nullptr, COPY_STEP, 0);
        if (moved > 0) return COPY_MOVED;
        if (moved == 0) return COPY_END;
        if (errno == EINTR) continue;
        // Not between these two (a device, another file system, an old
        // kernel), or a failure that reads and writes tell apart.
        plain_copy = true;
    }
    static uint8_t block[COPY_STEP];
    ssize_t got;
    do got = read(source, block, sizeof block);
    while (got < 0 && errno == EINTR);
    if (got < 0) file_error = errno;
    if (got <= 0) return got < 0 ? COPY_READ_FAILED : COPY_END;
    if (!write_all(target, block, size_t(got))) {
        file_error = errno ? errno : ENOSPC;
        return COPY_WRITE_FAILED;
    }
    return COPY_MOVED;
}

// ---- Replacing a file whole ----

// The one replacement of a run: the directory it happens in, the name it
// replaces there, and the new file's name while it has one.
static int dir_fd = -1;
static char base_name[NAME_MAX + 1];
static char new_name[NAME_MAX + 1];
static volatile sig_atomic_t new_named;
static bool direct;  // a device or a pipe, written as it is
static bool unnamed;  // the new file has no name until it is complete
static struct stat old_target;
static bool old_exists;

void replacement_cleanup() {
    if (new_named) unlinkat(dir_fd, new_name, 0);
    new_named = 0;
}

// Signals held off while the new file's name and its existence may disagree,
// so that a signal's way out (replacement_cleanup) removes exactly what exists.
struct SignalsHeld {
    sigset_t before;
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

// A fresh ".dateflip-XXXXXX" in `new_name`.
static void make_new_name() {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint8_t random[6] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        static unsigned counter;
        unsigned mix = unsigned(getpid()) * 2654435761u + ++counter * 40503u;
        for (uint8_t& r : random) r = uint8_t(mix >>= 5);
    }
    std::snprintf(new_name, sizeof new_name, ".dateflip-");
    for (int i = 0; i < 6; ++i) new_name[10 + i] = LETTERS[random[i] % (sizeof LETTERS - 1)];
    new_name[16] = 0;
}

// Where no nameless file can be made: a named one, removed on every way out.
static int create_named(mode_t mode) {
    for (int tries = 0; tries < 100; ++tries) {
        SignalsHeld held;
        make_new_name();
        int fd = openat(dir_fd, new_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            new_named = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Opens the directory of `target` and takes its last part.
static bool open_directory(const char* target) {
    const char* slash = std::strrchr(target, '/');
    const char* base = slash ? slash + 1 : target;
    if (!*base || std::strlen(base) > NAME_MAX) {  // "dir/" names a directory
        file_error = *base ? ENAMETOOLONG : EISDIR;
        return false;
    }
    std::snprintf(base_name, sizeof base_name, "%s", base);
    if (dir_fd >= 0) close(dir_fd);
    if (!slash) {
        dir_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        static char dir[PATH_MAX + 1];
        size_t length = size_t(slash - target) + 1;  // "/x" is in "/"
        if (length > PATH_MAX) {
            file_error = ENAMETOOLONG;
            return false;
        }
        std::memcpy(dir, target, length);
        dir[length] = 0;
        dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (dir_fd < 0) file_error = errno;
    return dir_fd >= 0;
}

// A device or a pipe, written as it is; a pipe without a reader fails at once.
static int16_t open_direct() {
    int fd = openat(dir_fd, base_name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(errno == ENXIO ? ENXIO : errno);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // written as any file, once open
    direct = true;
    return handle_of(fd);
}

int16_t replacement_open(const char* target) {
    direct = unnamed = old_exists = false;
    if (!target[0]) return failed(ENOENT);
    if (!open_directory(target)) return -1;
    struct stat st;
    if (fstatat(dir_fd, base_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return failed(errno);
    } else if (S_ISLNK(st.st_mode)) {
        // A link to a device or a pipe is a way to write to it; a link to a
        // file is itself replaced, as mv would, so that what it names is never written.
        struct stat end;
        if (fstatat(dir_fd, base_name, &end, 0) == 0) {
            if (S_ISDIR(end.st_mode)) return failed(EISDIR);
            if (!S_ISREG(end.st_mode)) return open_direct();
            old_target = end;
            old_exists = true;
        }
    } else if (S_ISDIR(st.st_mode)) {
        return failed(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        return open_direct();
    } else {
        // The same test as opening it for writing: a file we may not write is not replaced.
        int probe = openat(dir_fd, base_name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return failed(errno);
        close(probe);
        old_target = st;
        old_exists = true;
    }

    mode_t mode;
    if (old_exists) {
        mode = old_target.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // Nameless until complete: a run killed on the way leaves nothing behind.
    int fd = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed = fd >= 0;
    if (fd < 0) fd = create_named(0600);
    if (fd < 0) return failed(errno);
    if (old_exists) {
        // The owner first: a change of owner clears the set-user-ID bit that the mode may then give.
        if (fchown(fd, old_target.st_uid, old_target.st_gid) != 0) {
            // Only root may give a file away; the new file stays ours.
        }
    }
    fchmod(fd, mode);
    int16_t handle = handle_of(fd);
    if (handle < 0) replacement_cleanup();
    return handle;
}

// Gives the nameless file `fd` a fresh name in the directory.
static bool link_new_name(int fd) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (int tries = 0; tries < 100; ++tries) {
        make_new_name();
        // By the descriptor where we may (root), else through /proc.
        if (linkat(fd, "", dir_fd, new_name, AT_EMPTY_PATH) == 0 ||
            (errno != EEXIST && linkat(AT_FDCWD, path, dir_fd, new_name, AT_SYMLINK_FOLLOW) == 0)) {
            new_named = 1;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool replacement_commit(int16_t handle, const char* /*target*/) {
    if (direct) return file_close(handle) == 0;
    // On the disk before it takes the target's name.
    bool done = fsync(handle) == 0;
    if (!done) file_error = errno;
    SignalsHeld held;
    // Between the link and the rename only SIGKILL can leave the new name behind.
    done = done && (!unnamed || link_new_name(handle));
    if (!done && !file_error) file_error = errno;
    if (close(handle) != 0 && done) {
        file_error = errno;
        done = false;
    }
    if (done && renameat(dir_fd, new_name, dir_fd, base_name) == 0) {
        new_named = 0;
        // The rename lasts as the file's data does. The target is replaced
        // either way: this cannot be undone, so it is no failure.
        fsync(dir_fd);
        return true;
    }
    if (done) file_error = errno;
    replacement_cleanup();
    return false;
}

void replacement_abandon(int16_t handle) {
    close(handle);
    replacement_cleanup();
}

// rename() puts the new file in the target's place in one step: nothing is ever kept.
const char* replacement_kept() { return nullptr; }

bool write_all(int fd, const void* data, size_t length) {
    const char* bytes = static_cast<const char*>(data);
    while (length) {
        ssize_t put = write(fd, bytes, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}
