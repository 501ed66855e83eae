// Standard output on POSIX, for the back ends that draw no screen of their own.
#include <unistd.h>

#include <cstring>

#include "../platform/platform.h"
#include "posix.h"

// The line end on POSIX is "\n" itself, so the text goes out unchanged.
void stdout_write(const char* text) { write_all(STDOUT_FILENO, text, std::strlen(text)); }
