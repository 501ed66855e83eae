// What a program sees of DOS beside its calls, on MS-DOS and on the
// simulated PC, which runs the programs as DOS does: the exit statuses that
// batch files read, the length of a name, and a warning that is shown on
// the screen alone.
#include "platform.h"

// A finished job keeps status 1, which every batch file written for DATEFLIP
// has seen, with a warning or without; a failure is 2, which IF ERRORLEVEL 2 tells apart.
const uint8_t STATUS_DONE = 1, STATUS_WARNING = 1, STATUS_FAILED = 2, STATUS_USAGE = 1;
const uint16_t NAME_SIZE = 80;

void warning_shown(const char*, const char*) {}  // the screen is all there is
