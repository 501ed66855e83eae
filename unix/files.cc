// The files on Unix: opening for reading, each file judged before it is
// opened and found in another case where the name is missing as written;
// reading, writing and closing.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../platform/platform.h"
#include "unix.h"

int16_t handle_of(int fd) {
    if (fd > INT16_MAX) {
        close(fd);
        errno = EMFILE;
        return -1;
    }
    return static_cast<int16_t>(fd);
}

int16_t failed(int error) {
    file_error = error;
    return -1;
}

// The files open for reading, each by the name it was opened with, for the
// reasons that name it (the copy's source rewritten meanwhile).
struct OpenedFile {
    int fd;
    char name[PATH_MAX];
};
static OpenedFile opened[4];

static void keep_name(int fd, const char* name) {
    for (OpenedFile& o : opened)
        if (!o.name[0]) {
            o.fd = fd;
            std::snprintf(o.name, sizeof o.name, "%s", name);
            return;
        }
}

const char* opened_name(int fd) {
    for (const OpenedFile& o : opened)
        if (o.name[0] && o.fd == fd) return o.name;
    return "the file read";
}

// `other_case` looks for the name in another case, and writes it over `name`.
static int16_t open_read(char* name, bool (*other_case)(char* name)) {
    if (rights_refused()) {
        file_open_result(strerror(EPERM));
        return failed(EPERM);
    }
    const char* reason;
    Place place;
    int error = judge_file(name, &reason, &place);
    if (error == ENOENT && !reason && other_case(name)) error = judge_file(name, &reason, &place);
    int fd = -1;
    if (!error) {
        // A device is never opened: one put in the file's place since the look is not read either.
        fd = open_place(place, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        leave_place(&place);
        struct stat st;
        if (fd < 0) {
            error = errno;
            reason = strerror(error);
        } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            fd = -1;
            error = EINVAL;
            reason = "not a regular file";
        }
    }
    if (fd < 0) {
        file_open_result(reason);
        return error == OWN_REASON ? failed_because("%s", reason) : failed(error);
    }
    file_open_result("");
    int16_t handle = handle_of(fd);
    if (handle >= 0) keep_name(handle, name);
    return handle;
}

int16_t file_open_read(char* name) { return open_read(name, find_any_case); }
int16_t file_open_read_known(char* name) { return open_read(name, find_read_case); }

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

int16_t file_close(int16_t handle) {
    for (OpenedFile& o : opened)
        if (o.name[0] && o.fd == handle) o.name[0] = 0;
    return close(handle) == 0 ? 0 : failed(errno);
}
