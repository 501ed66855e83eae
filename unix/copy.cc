// The copy on Unix: the kernel moves the bytes, as cp does. Into the new
// file the source's data goes extent by extent, so that its holes stay
// holes, and a source rewritten meanwhile is copied once more; to a device
// or a pipe the bytes go in order.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../platform/platform.h"
#include "unix.h"

static const size_t COPY_STEP = 1 << 20;
static uint8_t block[COPY_STEP];  // where the kernel cannot move the bytes itself

// To a device or a pipe, in order: the kernel moves the bytes where it can,
// else a buffer far larger than the program's block, two calls a megabyte.
static int8_t stream_step(int source, int target) {
    static bool plain;
    while (!plain) {
        ssize_t moved = kernel_copy(source, nullptr, target, nullptr, COPY_STEP);
        if (moved > 0) return COPY_MOVED;
        if (moved == 0) return COPY_END;
        if (errno == EINTR) continue;
        // Not between these two (a device, a pipe), or a failure that reads and writes tell apart.
        plain = true;
    }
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

// The copy into the new file: the source's data, extent by extent at the
// same offsets, so that its holes stay holes; then the source looked at
// again, and copied once more if it changed meanwhile.
static struct stat source_before;  // the source as the copy began
static bool copy_begun, copied_again, plain_copy;
static off_t copy_at, extent_end;  // where the copy is, and where the data there ends

static void begin_copy(int source) {
    fstat(source, &source_before);
    copy_at = extent_end = 0;
    copy_begun = true;
}

static bool same_times(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

static bool source_changed(int source) {
    struct stat now;
    return fstat(source, &now) != 0 || now.st_size != source_before.st_size ||
           !same_times(now.st_mtim, source_before.st_mtim) || !same_times(now.st_ctim, source_before.st_ctim);
}

// The copy has reached the end of the source's data.
static int8_t end_of_copy(int source, int target) {
    // The last hole, up to the length the source had.
    if (ftruncate(target, source_before.st_size) != 0) {
        file_error = errno;
        return COPY_WRITE_FAILED;
    }
    if (!source_changed(source)) return COPY_END;
    // Rewritten meanwhile (an editor's save, another node's tool): what was
    // copied may be half the old and half the new.
    if (copied_again) {
        failed_because("%s changed while it was copied", opened_name(source));
        return COPY_READ_FAILED;
    }
    copied_again = true;
    if (ftruncate(target, 0) != 0) {
        file_error = errno;
        return COPY_WRITE_FAILED;
    }
    begin_copy(source);
    return COPY_MOVED;
}

// Up to COPY_STEP bytes from `at` to the same offset of the target.
static ssize_t copy_range(int source, int target, off_t at, size_t length) {
    for (;;) {
        if (!plain_copy) {
            off_t from = at, to = at;
            ssize_t moved = kernel_copy(source, &from, target, &to, length);
            if (moved >= 0) return moved;
            if (errno == EINTR) continue;
            // Not between these two (another file system, an old kernel), or
            // a failure that reads and writes tell apart.
            plain_copy = true;
        }
        ssize_t got = pread(source, block, length, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = pwrite(target, block + done, size_t(got - done), at + done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                if (put == 0) errno = ENOSPC;
                return -2;  // -1 is the read's
            }
            done += put;
        }
        return got;
    }
}

int8_t file_copy_step(int16_t source, int16_t target, uint8_t* /*buffer*/, uint16_t /*size*/) {
    if (target_written_directly()) return stream_step(source, target);
    if (!copy_begun) begin_copy(source);
    if (copy_at >= extent_end) {
        // The next data, past any hole; none: the source's data is all there.
        if (copy_at >= source_before.st_size) return end_of_copy(source, target);
        off_t data = lseek(source, copy_at, SEEK_DATA);
        off_t hole = data >= 0 ? lseek(source, data, SEEK_HOLE) : -1;
        if (data < 0 && errno == ENXIO) return end_of_copy(source, target);  // a hole to the end
        // A file system that cannot tell holes (EINVAL): all of it is data.
        if (data < 0 || hole < 0) {
            if (errno != EINVAL) {
                file_error = errno;
                return COPY_READ_FAILED;
            }
            data = copy_at;
            hole = source_before.st_size;
        }
        copy_at = data;
        extent_end = hole < source_before.st_size ? hole : source_before.st_size;
    }
    size_t length = size_t(extent_end - copy_at) < COPY_STEP ? size_t(extent_end - copy_at) : COPY_STEP;
    ssize_t moved = copy_range(source, target, copy_at, length);
    if (moved < 0) {
        file_error = errno ? errno : EIO;
        return moved == -1 ? COPY_READ_FAILED : COPY_WRITE_FAILED;
    }
    // Shorter than it was: the check at the end sees that it changed.
    if (moved == 0) return end_of_copy(source, target);
    copy_at += moved;
    return COPY_MOVED;
}

