// The start-up's second half for a program that reads its arguments: the
// command tail split as a DOS C start-up splits it.
#include "../platform/command_tail.h"
#include "../platform/platform.h"
#include "calls.h"

// The tail is split into storage of our own: PSP:0080h is also DOS's default
// disk transfer area, which a file search would write over.
extern "C" [[noreturn]] void dos_main() {
    static char storage[ARGUMENT_STORAGE_SIZE];
    static char* arguments[MAX_ARGUMENTS];
    collect_words(psp_command_tail + 1, static_cast<uint8_t>(psp_command_tail[0]), storage);
    program_start(list_words(storage, arguments), arguments);
}
