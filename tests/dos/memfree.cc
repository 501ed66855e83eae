// MEMFREE file: writes the paragraphs of memory that a program started now
// could have, as a 16-bit number, so that a scenario can show how little
// it ran with.
#include "services.h"
#include "../../platform/platform.h"

int program_main(int count, char** arguments) {
    uint16_t paragraphs = dos_memory_paragraphs();
    if (count != 1) return 2;
    int16_t file = file_create(arguments[0]);
    if (file < 0) return 2;
    file_write(file, &paragraphs, 2);
    file_close(file);
    return 0;
}
