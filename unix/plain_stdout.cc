// Standard output where no screen is drawn: the simulated PC, run on Linux
// by the tests, writes its text unchanged.
#include <unistd.h>

#include <cstring>

#include "../platform/platform.h"
#include "unix.h"

// The line end on POSIX is "\n" itself, so the text goes out unchanged.
void stdout_write(const char* text) { write_all(STDOUT_FILENO, text, std::strlen(text)); }
