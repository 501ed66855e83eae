/*
 * Passes program_main's argument count and array unchanged to run_dateflip, adding nothing.
 */
#include "../platform/platform.h"
#include "dateflip.h"

int program_main(int count, char** arguments) { run_dateflip(count, arguments); }
