// The parts of the DOS back end that are plain C++ over its calls.
#include "../platform/platform.h"
#include "calls.h"

void stdout_write(const char* text) {
    // A text stream: each "\n" goes out as CR LF. One byte a call: the hint
    // is all there is to write, and it needs no buffer.
    for (; *text; ++text) {
        if (*text == '\n') dos_write(STDOUT_HANDLE, "\r", 1);
        dos_write(STDOUT_HANDLE, text, 1);
    }
}

void wait_ms(uint16_t milliseconds) {
    while (milliseconds) {
        uint16_t step = milliseconds > WAIT_STEP_MS ? WAIT_STEP_MS : milliseconds;
        bios_wait_us(static_cast<uint16_t>(step * 1000));
        milliseconds -= step;
    }
}

// The one replacement of a run. DOS cannot rename over a file, so the old
// target is deleted only once the new file is whole and closed, and the new
// one takes its name at once.
static char new_name[96];          // the target's directory and an 8-letter name
static int16_t old_attributes;     // negative: there was no old target
static bool direct;                // a device, written as it is

int16_t replacement_open(const char* target) {
    // The target's directory goes into new_name as the name is read.
    uint16_t directory_length = 0;
    for (uint16_t length = 0; char c = target[length]; ++length) {
        if (c == '*' || c == '?') return -1;  // names no one file
        if (length > sizeof new_name - 16) return -1;
        new_name[length] = c;
        if (c == '\\' || c == '/' || (c == ':' && length == 1)) directory_length = length + 1;
    }

    // CON, NUL, PRN and the like have no file to replace.
    int16_t handle = dos_open(target, OPEN_READ);
    direct = handle >= 0 && dos_is_device(handle);
    if (handle >= 0) dos_close(handle);
    if (direct) return dos_open(target, OPEN_WRITE);

    // A file we may not write (read-only, or denied by the system or by a
    // board that has it open) or a directory is refused before anything is written.
    old_attributes = dos_get_attributes(target);
    if (old_attributes >= 0) {
        if (old_attributes & (ATTRIBUTE_READ_ONLY | ATTRIBUTE_DIRECTORY)) return -1;
        int16_t probe = dos_open(target, OPEN_WRITE);
        if (probe < 0) return -1;
        dos_close(probe);
    }

    // The new file goes beside the target: in its directory, or in the
    // current one (".\"), of its drive where it names one.
    char* end = new_name + directory_length;
    if (directory_length == 0 || end[-1] == ':') {
        *end++ = '.';
        *end++ = '\\';
    }
    *end = 0;
    return dos_create_unique(new_name);
}

bool replacement_commit(int16_t handle, const char* target) {
    bool closed = dos_close(handle) >= 0;
    if (direct) return closed;
    if (!closed || (old_attributes >= 0 && !dos_delete(target))) {
        dos_delete(new_name);
        return false;
    }
    // Past the delete the new file holds the only copy: it stays, whatever its name.
    if (!dos_rename(new_name, target)) return false;
    if (old_attributes >= 0)
        dos_set_attributes(target, old_attributes & (ATTRIBUTE_HIDDEN | ATTRIBUTE_SYSTEM | ATTRIBUTE_ARCHIVE));
    return true;
}

void replacement_abandon(int16_t handle) {
    dos_close(handle);
    if (!direct) dos_delete(new_name);
}
