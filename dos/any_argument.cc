// The start-up's second half for a program that asks only whether it was
// given any argument (ROWSY): no split, and no list.
#include "../platform/command_tail.h"
#include "../platform/platform.h"
#include "calls.h"

extern "C" [[noreturn]] void dos_main() {
    program_start(any_argument(psp_command_tail + 1, static_cast<uint8_t>(psp_command_tail[0])), nullptr);
}
