// What only Linux has, for the rest of unix/, which is plain POSIX: a file
// with no name until it is complete (O_TMPFILE) and its naming, a folder's
// descriptor that reads nothing in it (O_PATH), the paths
// of /proc/self/fd, random bytes without waiting (getrandom), the kernel's
// own copy between two files (copy_file_range), the extended attributes
// and the ACL, and the signals only Linux has. Another Unix's back end
// writes this file for its system and may take the rest as it is; the Linux
// console is unix/console_font.cc's.
#include <endian.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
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

// The ACL as the kernel keeps it (linux/posix_acl_xattr.h): a header, then
// entries of a tag, the rights and the user's or group's number, little-endian.
static posix_acl_xattr_entry acl_entry(const uint8_t* acl, ssize_t at) {
    posix_acl_xattr_entry entry;
    std::memcpy(&entry, acl + at, sizeof entry);
    return entry;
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
    posix_acl_xattr_header header;
    if (length < ssize_t(sizeof header)) return -1;
    std::memcpy(&header, acl, sizeof header);
    if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION) return -1;
    const ssize_t first = sizeof header, size = sizeof(posix_acl_xattr_entry);
    // A named entry's rights count as far as the mask lets them.
    unsigned mask = ACL_WRITE;
    for (ssize_t at = first; at + size <= length; at += size)
        if (le16toh(acl_entry(acl, at).e_tag) == ACL_MASK) mask = le16toh(acl_entry(acl, at).e_perm);
    for (ssize_t at = first; at + size <= length; at += size) {
        posix_acl_xattr_entry entry = acl_entry(acl, at);
        *id = le32toh(entry.e_id);
        if (!(le16toh(entry.e_perm) & mask & ACL_WRITE) || *id == 0) continue;
        if (le16toh(entry.e_tag) == ACL_USER) return NAMED_USER;
        if (le16toh(entry.e_tag) == ACL_GROUP) return NAMED_GROUP;
    }
    return 0;
}

static const int SIGNALS[] = {SIGPWR, SIGSTKFLT};

const int* system_ending_signals(int* count) {
    *count = int(sizeof SIGNALS / sizeof SIGNALS[0]);
    return SIGNALS;
}
