// The simulated PC runs its programs as DOS does: DOS's exit statuses, no
// dry run, and a plain end of the process.
#include <unistd.h>

#include "pcsim.h"

const uint8_t STATUS_DONE = 1, STATUS_FAILED = 2, STATUS_USAGE = 1;

bool dry_run_requested() { return false; }

void end_program(uint8_t status) { _exit(status); }
