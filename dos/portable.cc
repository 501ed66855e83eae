// The parts of the DOS back end that are plain C++ over its calls.
#include "../platform/platform.h"
#include "calls.h"

void stdout_write(const char* text) {
    // A text stream: each "\n" goes out as CR LF. One character a call: the
    // hint is all there is to write, and it needs no buffer.
    for (; *text; ++text) {
        bool line_end = *text == '\n';
        dos_write(STDOUT_HANDLE, line_end ? "\r\n" : text, line_end ? 2 : 1);
    }
}

void wait_ms(uint16_t milliseconds) {
    while (milliseconds) {
        uint16_t step = milliseconds > WAIT_STEP_MS ? WAIT_STEP_MS : milliseconds;
        bios_wait_us(static_cast<uint16_t>(step * 1000));
        milliseconds -= step;
    }
}

// The one replacement of a run, whose state starts out zero. DOS cannot
// rename over a file, so the old target is deleted only once the new file
// is whole, closed and as long as what was written, and the new one takes
// its name at once.
static char full_target[FULL_NAME_SIZE];       // the target as DOS names it
static char new_name[FULL_NAME_SIZE + 13];     // its directory and an 8-letter name
static int16_t old_attributes;                 // negative: there was no old target
static bool direct;                            // a device, written as it is
static uint32_t written;                       // bytes the writes took
static const char* kept;

// DOS has no links: one file is one full name (though a SUBST drive's, in
// DOSBox, is not the folder's beneath it), which a name that is not there
// has too. Asked before the replacement begins, so its buffers hold the two
// full names meanwhile; in this order the calls take the fewest bytes.
bool one_file(const char* target, const char* name) {
    return dos_names_one_file(target, name, full_target, new_name);
}

const char* stored_name(const char* name) {
    static char stored[FULL_NAME_SIZE];
    return dos_full_name(name, stored) ? stored : name;
}

int16_t file_write(int16_t handle, const void* buffer, uint16_t count) { return dos_write(handle, buffer, count); }

// One block through the program's buffer, counted for the check before the commit.
int8_t file_copy_step(int16_t source, int16_t target, uint8_t* buffer, uint16_t size) {
    int16_t count = file_read(source, buffer, size);
    if (count <= 0) return count < 0 ? COPY_READ_FAILED : COPY_END;
    if (dos_write(target, buffer, static_cast<uint16_t>(count)) != count) return COPY_WRITE_FAILED;
    written += static_cast<uint16_t>(count);
    return COPY_MOVED;
}

// DOS has one user, and no dry run to check for.
bool replacement_prepare(const char* /*target*/) { return true; }
int16_t replacement_check(const char* /*target*/) { return 0; }

int16_t replacement_open(const char* target) {
    // One spelling for the open, the delete and the rename, so that all three
    // name one file, and a name DOS would take but not rename to is refused.
    if (!dos_full_name(target, full_target)) return -1;
    char* directory_end = new_name;
    for (char *from = full_target, *to = new_name; char c = *from++;) {
        if (c == '*' || c == '?') return -1;  // names no one file
        *to++ = c;
        if (c == '\\') directory_end = to;
    }
    *directory_end = 0;

    // One open for writing tells the two apart: CON, NUL, PRN and the like
    // have no file to replace and are written as they are; a file that is
    // there but we may not write (read-only, or denied by the system or by a
    // board that has it open), or a directory, is refused before anything is
    // written. A failed open leaves no handle, which DOS finds no device
    // behind and nothing to close.
    int16_t handle = dos_open(full_target, OPEN_WRITE);
    if (dos_is_device(handle)) {
        direct = true;
        return handle;
    }
    dos_close(handle);
    old_attributes = dos_get_attributes(full_target);
    if (old_attributes >= 0 && (handle < 0 || old_attributes & (ATTRIBUTE_READ_ONLY | ATTRIBUTE_DIRECTORY)))
        return -1;

    // The new file goes beside the target; a target that is there, but has no
    // room beside it (a full root directory), could not be written.
    handle = dos_create_unique(new_name);
    if (handle < 0 && old_attributes >= 0) return REPLACEMENT_NO_ROOM;
    return handle;
}

// The size of a file as DOS sees it now, negative when it cannot be opened.
static int32_t size_now(const char* name) {
    int16_t handle = dos_open(name, OPEN_READ);
    if (handle < 0) return -1;
    int32_t size = dos_seek_end(handle);
    dos_close(handle);
    return size;
}

bool replacement_commit(int16_t handle, const char* /*target*/) {
    bool closed = dos_close(handle) >= 0;
    if (direct) return closed;
    // A drive that buffers writes (a host folder, a network drive, a cache)
    // can take them all and lose some when it flushes, silently: the new file
    // is read back as DOS now sees it before the old one goes.
    bool deleted = false;  // from here the new file holds the only copy
    if (closed && size_now(new_name) == static_cast<int32_t>(written) &&
        (old_attributes < 0 || (deleted = dos_delete(full_target))) && dos_rename(new_name, full_target)) {
        // Hidden and system carry over; archive is set, as DOS sets it on any
        // write, so that the next backup takes the new contents.
        uint8_t carried = old_attributes >= 0 ? old_attributes & (ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM) : 0;
        dos_set_attributes(full_target, carried | ATTRIBUTE_ARCHIVE);
        return true;
    }
    if (deleted) kept = new_name;
    else dos_delete(new_name);
    return false;
}

const char* replacement_kept() { return kept; }

void replacement_abandon(int16_t handle) {
    dos_close(handle);
    if (!direct) dos_delete(new_name);
}
