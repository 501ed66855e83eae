#include "../platform/platform.h"
#include "dateflip.h"
#include "rules.h"

char candidate_names[CANDIDATE_COUNT][DATE_NAME_SIZE];
Date candidate_day;

static char* append(char* end, const char* text) {
    while (*text) *end++ = *text++;
    *end = 0;
    return end;
}

// `value` in decimal without leading zeros at `out`; returns the end.
static char* put_decimal(char* out, uint16_t value) {
    uint16_t tens = value / 10;
    char digit = static_cast<char>('0' + value % 10);
    if (tens) out = put_decimal(out, tens);
    *out++ = digit;
    return out;
}

// The decimal, with a 0 in front unless it is two digits long.
static char* put_two_digits(char* out, uint8_t value) {
    if (value < 10 || value >= 100) *out++ = '0';
    return put_decimal(out, value);
}

static char* put_month_day(char* out, Date today) {
    return put_two_digits(put_two_digits(out, today.month), today.day);
}

void compose_date_names() {
    // The fallback never changes; it is filled here rather than carried in the image.
    append(candidate_names[2], "GENERAL.DF");
    Date today = candidate_day = read_today();
    append(put_decimal(put_month_day(candidate_names[0], today), today.year), ".DF");
    append(put_month_day(candidate_names[1], today), "DISP.DF");
}
