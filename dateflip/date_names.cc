#include "../platform/platform.h"
#include "dateflip.h"

char year_text[6];
char month_text[5];
char day_text[5];
char dated_name[NAME_SIZE];
char annual_name[NAME_SIZE];
char fallback_name[NAME_SIZE];

// Writes `value` in decimal without leading zeros.
static void write_decimal(char* text, uint16_t value) {
    char digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) *text++ = digits[--count];
    *text = 0;
}

// The decimal text, with a 0 in front unless it is two characters long:
// written behind a 0 first, then again from the start when the digits
// alone are exactly two (text[1] and text[2] set, text[3] the end).
static void write_two_digits(char* text, uint8_t value) {
    write_decimal(text + 1, value);
    text[0] = '0';
    if (text[3] == 0 && text[2] != 0) write_decimal(text, value);
}

static char* append(char* end, const char* text) {
    while (*text) *end++ = *text++;
    *end = 0;
    return end;
}

void compose_date_names() {
    // The fallback never changes; it is filled here rather than carried in the image.
    append(fallback_name, "GENERAL.DF");
    Date today = read_today();
    write_decimal(year_text, today.year);
    write_two_digits(month_text, today.month);
    write_two_digits(day_text, today.day);
    append(append(append(append(dated_name, month_text), day_text), year_text), ".DF");
    append(append(append(annual_name, month_text), day_text), "DISP.DF");
}
