// What the file calls of every hosted back end share: why the last call
// failed and what the last open found, for the program's log.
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
