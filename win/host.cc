// What the hosted start-up and end take from Windows: the wide command
// line in UTF-8, the executable's own name, "/?", the current directory,
// the system's texts for its errors, the local date.
#include "win.h"

#include <shellapi.h>
#include <stdio.h>
#include <string.h>

// The arguments of the wide command line, as UTF-8: any name the file system takes.
static char argument_pool[3 * 32768 + 16384];
static char* argument_list[16384 + 1];

void host_arguments(int* count, char*** arguments) {
    int wide_count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
    if (!wide) return;  // the C library's arguments, then
    size_t used = 0;
    int n = 0;
    for (int i = 0; i < wide_count && n < int(sizeof argument_list / sizeof argument_list[0]) - 1; ++i) {
        int bytes = utf8_of(wide[i], int(wcslen(wide[i])), argument_pool + used, int(sizeof argument_pool - used));
        if (bytes < 0) break;
        argument_list[n++] = argument_pool + used;
        used += size_t(bytes) + 1;
    }
    LocalFree(wide);
    argument_list[n] = nullptr;
    *count = n;
    *arguments = argument_list;
}

// The executable's own name, without its folder and ".exe", in lower case:
// the messages read as on Unix however it was typed.
const char* host_program_name(const char* started_as) {
    static char name[256];
    wchar_t path[MAX_PATH + 1];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    const char* from = started_as;
    static char module[3 * (MAX_PATH + 1)];
    if (length > 0 && length <= MAX_PATH && utf8_of(path, int(length), module, sizeof module) > 0) from = module;
    const char* base = from;
    for (const char* p = from; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    size_t n = strlen(base);
    if (n >= sizeof name) n = sizeof name - 1;
    for (size_t i = 0; i < n; ++i) name[i] = base[i] >= 'A' && base[i] <= 'Z' ? char(base[i] - 'A' + 'a') : base[i];
    name[n] = 0;
    if (n > 4 && strcmp(name + n - 4, ".exe") == 0) name[n - 4] = 0;
    return name;
}

const char* const HOST_DISPLAY_WORD = "console";

// As Windows users ask a program for its help.
const char* const HOST_HELP_SWITCH = "/?";

// A switch as cmd's own commands take one ("copy x /h" is an invalid
// switch): "/" and a word with no other "/", "\" or ".", which would
// otherwise name a file at the drive's root; "/BBS/PRELOG.BBS" stays a name.
bool host_switch(const char* word) {
    if (word[0] != '/') return false;
    for (const char* p = word + 1; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == '.') return false;
    return true;
}

const char* current_directory() {
    static wchar_t wide[32768];
    static char dir[3 * 32768];
    DWORD length = GetCurrentDirectoryW(32768, wide);
    if (length == 0 || length >= 32768) return nullptr;
    return utf8_of(wide, int(length), dir, sizeof dir) >= 0 ? dir : nullptr;
}

// The system's message for the error, without its ".\r\n" and blanks; or
// the back end's own reason.
const char* host_error_text(int error) {
    switch (DWORD(error)) {
    case ERROR_OWN_REPARSE_POINT:
        return "a link (a reparse point), which a run as an administrator or SYSTEM does not follow, as another "
               "account may have made it";
    case ERROR_OWN_MORE_NAMES:
        return "a file of more than one name (a hard link), which a run as an administrator or SYSTEM does not "
               "take, as another account may have made it";
    case ERROR_OWN_DEVICE_NAME: return "a device's name, which this form would make a file of";
    }
    static char text[512];
    wchar_t wide[256];
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, DWORD(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), wide,
                                  256, nullptr);
    if (length == 0) length = FormatMessageW(flags, nullptr, DWORD(error), 0, wide, 256, nullptr);
    while (length > 0 && (wide[length - 1] == '\r' || wide[length - 1] == '\n' || wide[length - 1] == ' ' ||
                          wide[length - 1] == '.'))
        --length;
    if (length == 0 || utf8_of(wide, int(length), text, sizeof text) <= 0)
        snprintf(text, sizeof text, "error %lu", static_cast<unsigned long>(DWORD(error)));
    return text;
}

const int HOST_NAME_TOO_LONG = ERROR_FILENAME_EXCED_RANGE;

Date host_local_date() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return Date{now.wYear, static_cast<uint8_t>(now.wMonth), static_cast<uint8_t>(now.wDay)};
}

// A name of the longest path, 3 bytes a character in UTF-8, a few times over.
char log_line_buffer[3 * 3 * 32767 + 1024];
const size_t LOG_LINE_SIZE = sizeof log_line_buffer;
