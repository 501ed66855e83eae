// What the hosted start-up and end take from Unix: the arguments as they
// came, the name after the last '/', errno's texts, the local date.
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "unix.h"

void host_arguments(int* /*count*/, char*** /*arguments*/) {}

const char* host_program_name(const char* started_as) {
    const char* slash = strrchr(started_as, '/');
    return slash ? slash + 1 : started_as;
}

const char* const HOST_DISPLAY_WORD = "terminal";

// "/?" is a name on Unix, and so is "/h".
const char* const HOST_HELP_SWITCH = nullptr;
bool host_switch(const char*) { return false; }

const char* current_directory() {
    static char dir[PATH_MAX];
    return getcwd(dir, sizeof dir);
}

const char* host_error_text(int error) { return error == OWN_REASON ? own_reason() : strerror(error); }

const int HOST_NAME_TOO_LONG = ENAMETOOLONG;

Date host_local_date() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return Date{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                static_cast<uint8_t>(local.tm_mday)};
}

char log_line_buffer[3 * PATH_MAX + 1024];
const size_t LOG_LINE_SIZE = sizeof log_line_buffer;
