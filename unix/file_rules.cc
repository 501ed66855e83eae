// What the file calls share: the back end's own reasons for a failure, a
// folder's path for the notes, and the usable-file rule that a run and a
// program's listing judge the files it reads by, without opening them.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unix.h"

static char reason_text[2 * PATH_MAX + 256];

int16_t failed_because(const char* format, const char* name, const char* detail) {
    std::snprintf(reason_text, sizeof reason_text, format, name, detail);
    file_error = OWN_REASON;
    return -1;
}

const char* own_reason() { return reason_text; }

const char* folder_path(int dir_fd, const char* fallback, char* buffer, size_t size) {
    if (dir_fd == AT_FDCWD) return getcwd(buffer, size) ? buffer : fallback;
    return folder_path_of(dir_fd, buffer, size) ? buffer : fallback;
}

int judge_file(const char* name, const char** reason, Place* kept) {
    Place place;
    struct stat st;
    int error = find_place(AT_FDCWD, name, &place, &st, reason);
    if (!error && !S_ISREG(st.st_mode)) {
        *reason = S_ISDIR(st.st_mode) ? "a directory, not a regular file" : "not a regular file";
        error = EINVAL;
    }
    // As the user the run acts for, after any change of rights.
    if (!error && faccessat(place.dir, place.last, R_OK, AT_EACCESS) != 0) {
        error = errno;
        *reason = strerror(error);
    }
    if (!error) *reason = "";
    if (error || !kept) leave_place(&place);
    else *kept = place;
    return error;
}
