// DATEFLIP where the command line holds the target alone (DOS, and the
// simulated PC, which runs it as DOS does): no dry run, and no log of the
// candidates, the warning or what the rules pass over, as the screen is all
// there is.
#include "dateflip.h"
#include "rules.h"

bool dry_run_requested() { return false; }
bool list_requested() { return false; }
void show_calendar() { end_program(STATUS_USAGE); }
bool check_requested() { return false; }
void show_check(int, char**) { end_program(STATUS_USAGE); }

int16_t open_candidate(char* name) { return file_open_read(name); }
void warning_shown(const char*, const char*, const char*) {}

void rules_file_tried() {}
void note_bad_rules() {}
void note_rule_passed_over(const Rule&) {}
const char* rule_of_source() { return ""; }
