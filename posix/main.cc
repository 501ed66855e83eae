// On POSIX the shell has split the command line already; the words are used as given.
#include "../console/console.h"

int main(int argc, char** argv) { program_start(argc - 1, argv + 1); }
