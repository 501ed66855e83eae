// LASTERR file: writes the exit status of the program run before it as one byte.
#include "services.h"
#include "../../platform/platform.h"

int program_main(int count, char** arguments) {
    uint8_t status = dos_last_status();
    if (count != 1) return 2;
    int16_t file = file_create(arguments[0]);
    if (file < 0) return 2;
    file_write(file, &status, 1);
    file_close(file);
    return 0;
}
