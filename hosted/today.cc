// The date on every hosted system: today by the local clock, or the day an
// option gave.
#include "../platform/options.h"
#include "hosted.h"

static Date today;
static bool today_given;

void take_today(Date date) {
    today = date;
    today_given = true;
}

Date read_today() {
    if (!today_given) today = host_local_date();
    return today;
}
