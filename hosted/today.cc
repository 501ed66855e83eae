// The date on every hosted system: today by the local clock, or the day an
// option gave.
#include <time.h>

#include "../platform/options.h"
#include "hosted.h"

static Date today;
static bool today_given, today_read;

void take_today(Date date) {
    today = date;
    today_given = true;
}

Date read_today() {
    if (!today_given) {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        today = Date{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
                     static_cast<uint8_t>(local.tm_mday)};
    }
    today_read = true;
    return today;
}

bool today_known(Date* date) {
    *date = today;
    return today_read;
}
