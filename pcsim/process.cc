// The simulated PC runs its programs as DOS does: DOS's exit statuses and a
// plain end of the process.
#include <unistd.h>

#include "pcsim.h"

const uint8_t STATUS_DONE = 1, STATUS_WARNING = 1, STATUS_FAILED = 2, STATUS_USAGE = 1;
const uint16_t NAME_SIZE = 80;

void warning_shown(const char*, const char*) {}

void end_program(uint8_t status) { _exit(status); }
