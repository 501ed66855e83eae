// Today's local date from the system clock.
#include <time.h>

#include "../platform/platform.h"

Date read_today() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return Date{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                static_cast<uint8_t>(local.tm_mday)};
}
