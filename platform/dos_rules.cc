// What a program sees of DOS beside its calls, on MS-DOS and on the
// simulated PC, which runs the programs as DOS does: the exit statuses that
// batch files read, and the length of a name.
#include "platform.h"

// A finished job ends with status 1, which the batch files written for
// these programs have always seen, with a warning or without, and so does
// the help asked for; a failure is 2, which IF ERRORLEVEL 2 tells apart, and
// so is a command line that was not right (a second word, a switch not
// taken): nothing was done.
const uint8_t STATUS_DONE = 1, STATUS_WARNING = 1, STATUS_FAILED = 2, STATUS_USAGE = 2, STATUS_HELP = 1;
const uint16_t NAME_SIZE = 80;
