// Keys and pauses on the terminal (hosted/keys.cc asks for them): a key
// read from it as the BIOS gives one, and a pause during which typing does
// not write on the screen.
#include <errno.h>
#include <time.h>

#include "unix.h"

static const int SEQUENCE_GAP_MS = 50;  // the bytes of one key come together

int display_key(uint8_t codes[2], int* repeats) {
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
    codes[0] = key.codes[0];
    codes[1] = key.codes[1];
    *repeats = 1;  // a key held down sends its bytes again
    return key.count;
}

void display_pause(uint16_t milliseconds) {
    terminal_quiet(true);
    screen_flush();
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    terminal_quiet(false);
}
