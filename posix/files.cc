// Operating-system side on POSIX: files.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../platform/platform.h"
#include "posix.h"

static int16_t handle_of(int fd) {
    if (fd > INT16_MAX) {
        close(fd);
        return -1;
    }
    return static_cast<int16_t>(fd);
}

// Of the names in the current directory that match `name` but for case, the
// first in byte order, written over it.
static bool find_any_case(char* name) {
    if (std::strchr(name, '/')) return false;
    DIR* dir = opendir(".");
    if (!dir) return false;
    char best[NAME_MAX + 1] = "";
    while (dirent* entry = readdir(dir))
        if (strcasecmp(entry->d_name, name) == 0 && (!best[0] || std::strcmp(entry->d_name, best) < 0))
            std::snprintf(best, sizeof best, "%s", entry->d_name);
    closedir(dir);
    if (!best[0] || std::strlen(best) != std::strlen(name)) return false;
    std::memcpy(name, best, std::strlen(best));
    return true;
}

int16_t file_open_read(char* name) {
    int fd = open(name, O_RDONLY);
    if (fd < 0 && errno == ENOENT && find_any_case(name)) fd = open(name, O_RDONLY);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a directory reads as no file
        close(fd);
        return -1;
    }
    return handle_of(fd);
}

int16_t file_create(const char* name) { return handle_of(open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666)); }

int16_t file_read(int16_t handle, void* buffer, uint16_t count) {
    ssize_t got;
    do got = read(handle, buffer, count);
    while (got < 0 && errno == EINTR);
    return static_cast<int16_t>(got < 0 ? -1 : got);
}

int16_t file_write(int16_t handle, const void* buffer, uint16_t count) {
    const char* bytes = static_cast<const char*>(buffer);
    uint16_t done = 0;
    while (done < count) {
        ssize_t put = write(handle, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return static_cast<int16_t>(done ? done : -1);
        done += static_cast<uint16_t>(put);
    }
    return static_cast<int16_t>(done);
}

int16_t file_close(int16_t handle) { return close(handle) == 0 ? 0 : -1; }

bool same_file(const char* first, const char* second) {
    struct stat a, b;
    return stat(first, &a) == 0 && stat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The one replacement of a run: the new file, and the file it replaces
// (a symbolic link's end, so that the link stays).
static char new_path[PATH_MAX], replaced_path[PATH_MAX];
static int new_fd = -1;

void replacement_cleanup() {
    if (new_path[0]) unlink(new_path);
    new_path[0] = 0;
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

int16_t replacement_open(const char* target) {
    if (!target[0] || std::strlen(target) >= sizeof replaced_path - 16) return -1;
    std::snprintf(replaced_path, sizeof replaced_path, "%s", target);
    struct stat st;
    bool exists = stat(target, &st) == 0;
    // A link to nothing: writing through it would create a file somewhere else.
    if (!exists && lstat(target, &st) == 0) return -1;
    if (exists && !realpath(target, replaced_path)) return -1;
    if (exists) {
        // The same test as opening it for writing: a file we may not write,
        // or a directory, is not replaced.
        int probe = open(replaced_path, O_WRONLY);
        if (probe < 0) return -1;
        // A device or a pipe is written to as it is: there is no file to replace.
        if (!S_ISREG(st.st_mode)) return handle_of(probe);
        close(probe);
    }
    const char* slash = std::strrchr(replaced_path, '/');
    int dir_length = slash ? int(slash - replaced_path) + 1 : 0;
    {
        SignalsHeld held;
        std::snprintf(new_path, sizeof new_path, "%.*s.dateflip-XXXXXX", dir_length, replaced_path);
        new_fd = mkstemp(new_path);
        if (new_fd < 0) new_path[0] = 0;
    }
    if (new_fd < 0) return -1;
    if (exists) {
        // The owner first: a change of owner clears the set-user-ID bit that the mode may then give.
        if (fchown(new_fd, st.st_uid, st.st_gid) != 0) {
            // Only root may give a file away; the new file stays ours.
        }
        fchmod(new_fd, st.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(new_fd, 0666 & ~mask);
    }
    int16_t handle = handle_of(new_fd);
    if (handle < 0) replacement_cleanup();
    return handle;
}

// Whether the file at `path` holds exactly what `fd` holds.
static bool same_contents(int fd, const char* path) {
    int other = open(path, O_RDONLY);
    if (other < 0) return false;
    struct stat a, b;
    bool same = fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_size == b.st_size && S_ISREG(b.st_mode) &&
                lseek(fd, 0, SEEK_SET) == 0;
    static char mine[65536], theirs[65536];
    while (same) {
        ssize_t got = read(fd, mine, sizeof mine);
        if (got <= 0) {
            same = got == 0 && read(other, theirs, 1) == 0;
            break;
        }
        ssize_t off = 0;
        while (same && off < got) {
            ssize_t more = read(other, theirs + off, size_t(got - off));
            if (more <= 0) same = false;
            else off += more;
        }
        same = same && std::memcmp(mine, theirs, size_t(got)) == 0;
    }
    close(other);
    return same;
}

// Makes a rename in the directory of `path` last, as fsync made the file's data last.
static void sync_directory(const char* path) {
    char dir[PATH_MAX] = ".";
    const char* slash = std::strrchr(path, '/');
    if (slash) std::snprintf(dir, sizeof dir, "%.*s", int(slash - path) + 1, path);
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool replacement_commit(int16_t handle, const char* /*target*/) {
    if (!new_path[0]) return close(handle) == 0;  // written directly
    // A target that already holds these bytes is left alone, its time stamp
    // kept; the new file goes before any of it was forced to the disk.
    if (same_contents(handle, replaced_path)) {
        close(handle);
        replacement_cleanup();
        return true;
    }
    bool done = fsync(handle) == 0;
    done = close(handle) == 0 && done;
    {
        SignalsHeld held;
        done = done && rename(new_path, replaced_path) == 0;
        if (done) new_path[0] = 0;
    }
    if (done) sync_directory(replaced_path);
    replacement_cleanup();
    return done;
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
