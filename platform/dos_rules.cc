// What a program sees of DOS beside its calls, on MS-DOS and on the
// simulated PC, which runs the programs as DOS does: the exit statuses that
// batch files read, the length of a name, and a warning that is shown on
// the screen alone.
#include "platform.h"

// A finished job keeps status 1, which every batch file written for DATEFLIP
// has seen, with a warning or without, and so does the help asked for; a
// failure is 2, which IF ERRORLEVEL 2 tells apart, and so is a wrong command
// line in a batch file (a second word, a switch DATEFLIP does not take):
// the target was not replaced.
const uint8_t STATUS_DONE = 1, STATUS_WARNING = 1, STATUS_FAILED = 2, STATUS_USAGE = 2, STATUS_HELP = 1;
const uint16_t NAME_SIZE = 80;

void warning_shown(const char*, const char*, const char*) {}  // the screen is all there is
