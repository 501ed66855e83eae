// SCRDUMP file: writes the screen state and every shown cell of page 0.
#include "../../platform/platform.h"
#include "../dos_files.h"

int program_main(int count, char** arguments) { return count == 1 ? dump_screen(arguments[0]) : 2; }
