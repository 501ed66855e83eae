// SCRPREP file: sets the mode, font, screen contents and cursor of a scenario.
#include "../../platform/platform.h"
#include "../dos_files.h"

int program_main(int count, char** arguments) { return count == 1 ? prepare_screen(arguments[0]) : 2; }
