// Operating-system side on POSIX: files, standard output and the program end.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "../platform/platform.h"

int16_t file_open_existing(const char* name) {
    // Read and write, as the DOS open does: a file we may not write counts as absent.
    int fd = open(name, O_RDWR);
    return fd < 0 || fd > INT16_MAX ? -1 : static_cast<int16_t>(fd);
}

int16_t file_create(const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return fd < 0 || fd > INT16_MAX ? -1 : static_cast<int16_t>(fd);
}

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
    return stat(first, &a) == 0 && stat(second, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

void stdout_write(const char* text) {
    // The line end on POSIX is "\n" itself, so the text goes out unchanged.
    size_t length = strlen(text);
    while (length) {
        ssize_t put = write(STDOUT_FILENO, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        length -= static_cast<size_t>(put);
    }
}

void end_program(uint8_t status) { _exit(status); }
