// What the file calls of every hosted back end share: why the last call
// failed and what the last open found, for the program's log; the name of
// the new file beside a target; and whether two files hold the same bytes.
#include <string.h>

#include "../platform/hosted_calls.h"
#include "hosted.h"

int file_error;

static const char* open_reason = "";  // "" opened, nullptr missing, else why it cannot be used

void file_open_result(const char* reason) { open_reason = reason; }

const char* file_open_failure(bool* missing) {
    *missing = !open_reason;
    return open_reason ? open_reason : host_error_text(file_error);
}

void file_failures_forget() { file_error = 0; }

const char* file_failure(const char* name) {
    // A name the program refused before any call: the system's reason for it.
    if (!file_error && name && strlen(name) >= size_t(NAME_SIZE - 1)) return host_error_text(HOST_NAME_TOO_LONG);
    return file_error ? host_error_text(file_error) : nullptr;
}

static size_t program_part() {
    size_t length = strlen(program_name);
    return length < NEW_NAME_PROGRAM_PART ? length : NEW_NAME_PROGRAM_PART;
}

size_t new_file_name_length() { return program_part() + 8; }

void new_file_name(char* out, const uint8_t random[6]) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    size_t length = program_part();
    *out++ = '.';
    memcpy(out, program_name, length);
    out += length;
    *out++ = '-';
    for (int i = 0; i < 6; ++i) *out++ = LETTERS[random[i] % (sizeof LETTERS - 1)];
    *out = 0;
}

bool same_bytes(long (*read)(intptr_t file, char* into, size_t size), intptr_t first, intptr_t second) {
    static char mine[1 << 17], theirs[1 << 17];
    for (;;) {
        long got = read(first, mine, sizeof mine);
        if (got <= 0) return got == 0;
        for (long at = 0; at < got;) {
            long more = read(second, theirs + at, size_t(got - at));
            if (more <= 0) return false;
            at += more;
        }
        if (memcmp(mine, theirs, size_t(got)) != 0) return false;
    }
}
