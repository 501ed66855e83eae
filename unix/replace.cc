// Replacing a file whole on Unix: the new file beside the target, nameless
// until it is complete where the file system allows it, else named and
// removed on every way out, given the old target's rights, flushed, then
// renamed over the target, whose folder is flushed too; a device or a pipe
// is written as it is. Root's rights in a board's folders are taken first
// (unix/root_rights.cc).
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../platform/platform.h"
#include "unix.h"

// The one replacement of a run: the directory it happens in, the name it
// replaces there, and the new file's name while it has one.
static int dir_fd = -1;
static char dir_part[PATH_MAX + 1];  // the target's directory as typed, "" for the current one
static char base_name[NAME_MAX + 1];
static char new_name[NEW_NAME_SIZE];
static volatile sig_atomic_t new_named;
static bool unnamed;  // the new file has no name until it is complete
static bool direct;  // a device or a pipe, written as it is
static Place end;    // where it is written then: the target, or where its link leads
static struct stat old_target;
static bool old_rights;  // the old target is a file whose rights the new one takes

void replacement_cleanup() {
    if (new_named) unlinkat(dir_fd, new_name, 0);
    new_named = 0;
}

// The same on a way out the run takes itself: a new file that stays (an
// append-only folder takes new names but lets none go) is named, to be removed.
static void remove_new_file() {
    if (new_named && unlinkat(dir_fd, new_name, 0) != 0 && errno != ENOENT) {
        const char* reason = strerror(errno);
        static char left[PATH_MAX + NEW_NAME_SIZE];
        std::snprintf(left, sizeof left, "%s%s", dir_part, new_name);
        sysop_note("%s, the new file, could not be removed (%s): remove it", left, reason);
    }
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

// A fresh name for the new file (".program-XXXXXX") in `new_name`.
static void make_new_name() {
    uint8_t random[6] = {};
    if (!random_bytes(random, sizeof random)) {
        static unsigned counter;
        unsigned mix = unsigned(getpid()) * 2654435761u + ++counter * 40503u;
        for (uint8_t& r : random) r = uint8_t(mix >>= 5);
    }
    new_file_name(new_name, random);
}

// Where no nameless file can be made: a named one, removed on every way out.
static int create_named(mode_t mode) {
    for (int tries = 0; tries < 100; ++tries) {
        SignalsHeld held;
        make_new_name();
        int fd = openat(dir_fd, new_name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0) {
            new_named = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Opens the directory of `target` and takes its last part, once a run: the
// folder whose owner the rights were taken from is the folder written in.
static int directory_error(const char* target) {
    const char* slash = std::strrchr(target, '/');
    const char* base = slash ? slash + 1 : target;
    if (!*base || std::strlen(base) > NAME_MAX) return *base ? ENAMETOOLONG : EISDIR;  // "dir/" names a directory
    std::snprintf(base_name, sizeof base_name, "%s", base);
    size_t length = slash ? size_t(slash - target) + 1 : 0;  // "/x" is in "/"
    if (length > PATH_MAX) return ENAMETOOLONG;
    std::memcpy(dir_part, target, length);
    dir_part[length] = 0;
    dir_fd = open(length ? dir_part : ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    return dir_fd < 0 ? errno : 0;
}

static bool open_directory(const char* target) {
    static const char* opened_for;
    static int error;
    if (opened_for != target) error = directory_error(target);
    opened_for = target;
    if (error) file_error = error;
    return !error;
}

bool replacement_prepare(const char* target) {
    // A folder that cannot be opened fails the run later; the current folder counts all the same.
    bool folder = target[0] && open_directory(target);
    if (!take_folders_rights(folder ? dir_fd : -1)) return false;
    struct stat here, there;
    if (folder && stat(".", &here) == 0 && fstat(dir_fd, &there) == 0)
        expect_target(dir_fd, base_name, same_inode(here, there));
    return true;
}

// A device or a pipe at `end`, written as it is. A block device is a disk:
// never written, however named (a board's user could link one in).
static int16_t check_direct(const struct stat& st) {
    if (S_ISBLK(st.st_mode)) return failed_because("a block device, which %s never writes", program_name);
    if (faccessat(end.dir, end.last, W_OK, AT_EACCESS) != 0) return failed(errno);
    direct = true;
    return 0;
}

// The new file could not be made in the target's folder, though the target may be writable.
static int16_t beside_refused(int error) {
    static char path[PATH_MAX + 1];
    const char* folder = folder_path(dir_fd, dir_part[0] ? dir_part : ".", path, sizeof path);
    return failed_because("no new file could be made beside it, in %s: %s", folder, strerror(error));
}

// Its other names stay with the old file: only writing in place would
// reach them, and that is what the new file beside it exists to avoid.
static void note_other_names(const char* target, nlink_t names) {
    char others[24];
    std::snprintf(others, sizeof others, "%lu", static_cast<unsigned long>(names - 1));
    if (names == 2)
        sysop_note("%s has another name, which keeps the old screen (use a symbolic link for a second name)", target);
    else
        sysop_note("%s has %s other names, which keep the old screen (use a symbolic link for a second name)", target,
                   others);
}

// A board may read the file the link names, which keeps the old screen: as
// with other names, the run is done but the sysop should look.
static void note_link_replaced(const char* target) {
    static char named[PATH_MAX + 1];
    ssize_t length = readlinkat(dir_fd, base_name, named, sizeof named - 1);
    if (length < 0) return;
    named[length] = 0;
    sysop_note("%s is a symbolic link to %s, which keeps the old screen (name the file itself)", target, named);
}

// The target's kind, its folder and whether the run may write it, learnt
// without opening it; once a run, for the dry run and the run alike.
static int16_t check_target(const char* target) {
    direct = old_rights = false;
    if (!target[0]) return failed(ENOENT);
    if (!open_directory(target)) return -1;
    end = Place{dir_fd, false, false, ""};
    std::snprintf(end.last, sizeof end.last, "%s", base_name);
    struct stat st;
    if (fstatat(dir_fd, base_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return failed(errno);
        note_other_spelling(target);
    } else if (S_ISLNK(st.st_mode)) {
        // A link to a device or a pipe is a way to write to it; a link to a
        // file is itself replaced, as mv would, by a new file of the acting
        // user's: what it names is never written, its rights never taken.
        // Root follows it only through folders of root's alone.
        const char* reason;
        struct stat led_to;
        int error = find_place(dir_fd, base_name, &end, &led_to, &reason);
        if (error == OWN_REASON) return failed_because("%s", reason);
        if (!error) {
            if (S_ISDIR(led_to.st_mode)) return failed(EISDIR);
            if (!S_ISREG(led_to.st_mode)) return check_direct(led_to);
            note_link_replaced(target);
        }
    } else if (S_ISDIR(st.st_mode)) {
        return failed(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        return check_direct(st);
    } else {
        // No write bit for anyone: read-only, as on DOS and Windows, to root too.
        if (!(st.st_mode & 0222)) return failed(EACCES);
        if (faccessat(dir_fd, base_name, W_OK, AT_EACCESS) != 0) return failed(errno);
        old_target = st;
        old_rights = true;
        if (st.st_nlink > 1) note_other_names(target, st.st_nlink);
    }
    if (faccessat(dir_fd, ".", W_OK | X_OK, AT_EACCESS) != 0) return beside_refused(errno);
    return 0;
}

int16_t replacement_check(const char* target) {
    static bool made;
    static int16_t result;
    if (!made) result = check_target(target);
    made = true;
    return result;
}

// A device or a pipe, opened for writing; a pipe without a reader fails at once.
static int16_t open_direct() {
    int fd = open_place(end, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // written as any file, once open
    return handle_of(fd);
}

int16_t replacement_open(const char* target) {
    int16_t refusal = replacement_check(target);
    if (refusal < 0) return refusal;
    if (direct) return open_direct();
    // Nameless until complete: a run killed on the way leaves nothing behind.
    int fd = open_nameless(dir_fd, 0600);
    unnamed = fd >= 0;
    if (fd < 0) fd = create_named(0600);
    if (fd < 0) return beside_refused(errno);
    int16_t handle = handle_of(fd);
    if (handle < 0) remove_new_file();
    return handle;
}

// Gives the nameless file `fd` a fresh name in the directory.
static bool link_new_name(int fd) {
    for (int tries = 0; tries < 100; ++tries) {
        make_new_name();
        if (link_nameless(fd, dir_fd, new_name)) {
            new_named = 1;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// The old target, for its rights: through the folder's descriptor where
// the system can name it so, else by its name as typed.
static const char* old_target_path(const char* target) {
    static char path[PATH_MAX + 64];
    const char* in_folder = path_in_folder(dir_fd, base_name, path, sizeof path);
    return in_folder ? in_folder : target;
}

bool replacement_commit(int16_t handle, const char* target) {
    if (direct) return file_close(handle) == 0;
    give_rights(handle, old_rights ? &old_target : nullptr, old_target_path(target));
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
        report_rights(target);
        return true;
    }
    if (done) file_error = errno;
    remove_new_file();
    return false;
}

void replacement_abandon(int16_t handle) {
    close(handle);
    remove_new_file();
}

bool target_written_directly() { return direct; }

// rename() puts the new file in the target's place in one step: nothing is ever kept.
const char* replacement_kept() { return nullptr; }
