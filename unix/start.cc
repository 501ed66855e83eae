// The start-up of a program that reads no options: every argument goes to
// the program as it came (ROWSY shows its help for any). Only the help and
// the version asked for by their usual names end as done.
#include <string.h>

#include "unix.h"

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        const char* slash = strrchr(argv[0], '/');
        start_options.program_name = slash ? slash + 1 : argv[0];
        return print_version() ? STATUS_DONE : STATUS_FAILED;
    }
    start_options.help_asked = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    unix_start(argv[0]);
    program_start(argc - 1, argv + 1);
}
