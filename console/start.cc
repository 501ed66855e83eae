// The common start-up: the console takes its state from the screen before the
// program's entry is reached, and the program's status ends the run.
#include "../platform/platform.h"
#include "console.h"

void program_start(int count, char** arguments) {
    console_start();
    end_program(static_cast<uint8_t>(program_main(count, arguments)));
}
