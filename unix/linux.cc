// What only Linux has, for the rest of unix/, which is plain POSIX: a file
// with no name until it is complete (O_TMPFILE) and its naming, a folder's
// descriptor that reads nothing in it (O_PATH), the paths
// of /proc/self/fd, random bytes without waiting (getrandom), the kernel's
// own copy between two files (copy_file_range), the extended attributes
// and the ACL, and the signals only Linux has. Another Unix's back end
// writes this file for its system and may take the rest as it is; the Linux
// console is unix/console_font.cc's.
#include <errno.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unix.h"

int open_nameless(int dir_fd, mode_t mode) { return openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode); }

bool link_nameless(int fd, int dir_fd, const char* name) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    // By the descriptor where we may (root), else through /proc.
    return linkat(fd, "", dir_fd, name, AT_EMPTY_PATH) == 0 ||
           (errno != EEXIST && linkat(AT_FDCWD, path, dir_fd, name, AT_SYMLINK_FOLLOW) == 0);
}

int open_folder_handle(int dir_fd, const char* name) {
    return openat(dir_fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool random_bytes(uint8_t* bytes, size_t count) { return getrandom(bytes, count, GRND_NONBLOCK) == ssize_t(count); }

const char* path_in_folder(int dir_fd, const char* name, char* buffer, size_t size) {
    if (access("/proc/self/fd", X_OK) != 0) return nullptr;
    std::snprintf(buffer, size, "/proc/self/fd/%d/%s", dir_fd, name);
    return buffer;
}

bool folder_path_of(int dir_fd, char* buffer, size_t size) {
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir_fd);
    ssize_t length = readlink(link, buffer, size - 1);
    if (length <= 0) return false;
    buffer[length] = 0;
    return true;
}

ssize_t kernel_copy(int from, off_t* from_at, int to, off_t* to_at, size_t length) {
    return copy_file_range(from, from_at, to, to_at, length, 0);
}

static const char ACL[] = "system.posix_acl_access";

void keep_attributes(int fd, const char* old_path, void (*not_kept)(const char* format, const char* a, const char* b)) {
    static char names[XATTR_LIST_MAX], value[XATTR_SIZE_MAX], own[XATTR_SIZE_MAX];
    ssize_t length = llistxattr(old_path, names, sizeof names);
    if (length < 0) {
        if (errno != ENOTSUP)
            not_kept("%s replaced, but its ACL and attributes could not be read (%s)", strerror(errno), "");
        return;
    }
    bool acl = false;
    for (const char* name = names; name < names + length; name += std::strlen(name) + 1) {
        if (std::strcmp(name, ACL) == 0) {
            acl = true;
            continue;
        }
        ssize_t size = lgetxattr(old_path, name, value, sizeof value);
        if (size < 0) {
            not_kept("%s replaced, but its attribute %s could not be read (%s)", name, strerror(errno));
        } else if (std::strncmp(name, "user.", 5) == 0) {
            if (fsetxattr(fd, name, value, size_t(size), 0) != 0)
                not_kept("%s replaced, but its attribute %s could not be kept (%s)", name, strerror(errno));
        } else {
            // Never carried; but the new file may have the same anyway, as a label the policy gives both.
            ssize_t own_size = fgetxattr(fd, name, own, sizeof own);
            if (own_size != size || std::memcmp(own, value, size_t(size)) != 0)
                not_kept("%s replaced without its attribute %s, which %s never carries", name, program_name);
        }
    }
    if (!acl) return;
    ssize_t size = lgetxattr(old_path, ACL, value, sizeof value);
    if (size < 0 || fsetxattr(fd, ACL, value, size_t(size), 0) != 0)
        not_kept("%s replaced, but its ACL could not be kept (%s)", strerror(errno), "");
}

// The ACL as the kernel keeps it: a version, then entries of a tag, the
// rights and the user's or group's number, each little-endian.
static const uint32_t ACL_VERSION = 2;
static const unsigned ACL_NAMED_USER = 0x02, ACL_NAMED_GROUP = 0x08, ACL_MASK = 0x10, ACL_MAY_WRITE = 0x02;

static unsigned little_endian(const uint8_t* at, int bytes) {
    unsigned value = 0;
    while (bytes--) value = value << 8 | at[bytes];
    return value;
}

int acl_writer(int dir_fd, unsigned* id) {
    // The folder opened to read its ACL: a handle that reads nothing in it
    // (O_PATH) has no attributes to give.
    int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    static uint8_t acl[XATTR_SIZE_MAX];
    ssize_t length = fd < 0 ? -1 : fgetxattr(fd, ACL, acl, sizeof acl);
    int error = errno;
    if (fd >= 0) close(fd);
    if (length < 0 && (error == ENODATA || error == ENOTSUP || error == ENOSYS)) return 0;  // none, or none kept here
    errno = length < 0 ? error : EPROTO;
    if (length < 4 || little_endian(acl, 4) != ACL_VERSION) return -1;
    // A named entry's rights count as far as the mask lets them.
    unsigned mask = ACL_MAY_WRITE;
    for (ssize_t at = 4; at + 8 <= length; at += 8)
        if (little_endian(acl + at, 2) == ACL_MASK) mask = little_endian(acl + at + 2, 2);
    for (ssize_t at = 4; at + 8 <= length; at += 8) {
        unsigned tag = little_endian(acl + at, 2), rights = little_endian(acl + at + 2, 2) & mask;
        *id = little_endian(acl + at + 4, 4);
        if (!(rights & ACL_MAY_WRITE) || *id == 0) continue;
        if (tag == ACL_NAMED_USER) return NAMED_USER;
        if (tag == ACL_NAMED_GROUP) return NAMED_GROUP;
    }
    return 0;
}

static const int SIGNALS[] = {SIGPWR, SIGSTKFLT};

const int* system_ending_signals(int* count) {
    *count = int(sizeof SIGNALS / sizeof SIGNALS[0]);
    return SIGNALS;
}
