// DATEFLIP where the command line holds the target alone (DOS, and the
// simulated PC, which runs it as DOS does): no dry run.
#include "dateflip.h"

bool dry_run_requested() { return false; }
bool list_requested() { return false; }
void show_calendar() { end_program(STATUS_USAGE); }
