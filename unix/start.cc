// The start-up of a program that reads no options: every argument goes to
// the program as it came (ROWSY shows its help for any). Only the help
// asked for by its usual name ends as done.
#include <string.h>

#include "unix.h"

int main(int argc, char** argv) {
    start_options.help_asked = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    unix_start(argv[0]);
    program_start(argc - 1, argv + 1);
}
