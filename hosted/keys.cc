// Keys and pauses on every hosted display: a key as the BIOS gives one (a
// character, or 0 and then a scan code, in two reads), a key given several
// times over as that many keys. With no display drawn on, nothing waits: a
// key is none, its screen kept as plain rows for the end, and a pause takes
// no time, as no one would see the screen.
#include "hosted.h"

uint8_t key_read() {
    static uint8_t second_code;  // the scan code after a 0
    static bool second_pending;
    static uint8_t repeat_codes[2];
    static int repeat_count, repeats_left;
    if (second_pending) {
        second_pending = false;
        return second_code;
    }
    uint8_t codes[2];
    int count = 0, repeats = 1;
    if (repeats_left) {
        --repeats_left;
        codes[0] = repeat_codes[0];
        codes[1] = repeat_codes[1];
        count = repeat_count;
    } else {
        if (!screen_drawn()) {
            screen_record();
            return 0;
        }
        count = display_key(codes, &repeats);
        if (!count) return 0;  // the end of input
        if (repeats > 1) {
            repeat_codes[0] = codes[0];
            repeat_codes[1] = codes[1];
            repeat_count = count;
            repeats_left = repeats - 1;
        }
    }
    if (count == 2) {
        second_code = codes[1];
        second_pending = true;
    }
    return codes[0];
}

void wait_ms(uint16_t milliseconds) {
    if (screen_drawn()) display_pause(milliseconds);
}
