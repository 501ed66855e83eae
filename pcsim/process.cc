// The simulated PC runs its programs as DOS does, with DOS's statuses
// (platform/dos_rules.cc), and ends them as a plain end of the process.
#include <unistd.h>

#include "pcsim.h"

void end_program(uint8_t status) { _exit(status); }
