// Keys and pauses on the terminal: a key read from it as the BIOS gives
// one, and a pause during which typing does not write on the screen. With
// no terminal to draw on, nothing waits.
#include <errno.h>
#include <time.h>

#include "unix.h"

static const int SEQUENCE_GAP_MS = 50;  // the bytes of one key come together

uint8_t key_read() {
    static uint8_t second_code;  // the scan code after a 0
    static bool second_pending;
    if (second_pending) {
        second_pending = false;
        return second_code;
    }
    if (!screen_drawn()) {
        screen_record();
        return 0;
    }
    // Keys only before the prompt shows: a Ctrl-C typed as soon as it is seen is a key.
    terminal_keys_only(true);
    screen_flush();
    uint8_t bytes[16];
    int count = 0;
    Key key{};
    int byte = terminal_read_byte(-1);
    while (byte >= 0) {
        bytes[count++] = static_cast<uint8_t>(byte);
        key = decode_key(bytes, count, count == int(sizeof bytes));
        if (key.length) break;
        byte = terminal_read_byte(SEQUENCE_GAP_MS);
        if (byte < 0) key = decode_key(bytes, count, true);
    }
    terminal_keys_only(false);
    if (!key.length) return 0;  // the end of input
    terminal_unread(bytes + key.length, count - key.length);  // the start of the next key
    // A key is one code or two: 0 and a scan code come from two reads, as from the BIOS.
    if (key.count == 2) {
        second_code = key.codes[1];
        second_pending = true;
    }
    return key.codes[0];
}

void wait_ms(uint16_t milliseconds) {
    if (!screen_drawn()) return;  // no one to see the screen
    terminal_quiet(true);
    screen_flush();
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    terminal_quiet(false);
}
