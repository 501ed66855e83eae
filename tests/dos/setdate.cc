// SETDATE year month day: sets the DOS clock for a scenario.
#include "services.h"
#include "../../platform/platform.h"
#include "helper.h"

int program_main(int count, char** arguments) {
    if (count != 3) return 2;
    dos_set_date(parse_decimal(arguments[0]), static_cast<uint8_t>(parse_decimal(arguments[1])),
                 static_cast<uint8_t>(parse_decimal(arguments[2])));
    return 0;
}
