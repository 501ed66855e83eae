// The parts of the DOS back end that are plain C++ over its calls.
#include "../platform/platform.h"
#include "calls.h"

void stdout_write(const char* text) {
    // A text stream: each "\n" goes out as CR LF, in chunks of a small buffer.
    char chunk[64];
    uint16_t used = 0;
    for (;; ++text) {
        if (*text == '\n') chunk[used++] = '\r';
        if (*text) chunk[used++] = *text;
        if (!*text || used >= sizeof chunk - 1) {
            dos_write(STDOUT_HANDLE, chunk, used);
            used = 0;
        }
        if (!*text) return;
    }
}

void wait_ms(uint16_t milliseconds) {
    while (milliseconds) {
        uint16_t step = milliseconds > WAIT_STEP_MS ? WAIT_STEP_MS : milliseconds;
        bios_wait_us(static_cast<uint16_t>(step * 1000));
        milliseconds -= step;
    }
}
