// Keys and pauses on the console (hosted/keys.cc asks for them): a
// key-down event of the console's input as the BIOS gives the key, with
// Ctrl-C a key while one is awaited, and a pause.
#include "win.h"

int display_key(uint8_t codes[2], int* repeats) {
    screen_flush();
    HANDLE input = console_input();
    if (input == INVALID_HANDLE_VALUE) return 0;
    // Ctrl-C a key as at the PC's keyboard: processed input off while one is awaited.
    console_keys_only(true);
    int count = 0;
    while (!count) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        count = key_codes(record.Event.KeyEvent, codes);
        *repeats = record.Event.KeyEvent.wRepeatCount;
    }
    console_keys_only(false);
    return count;  // 0: the console's input is gone
}

void display_pause(uint16_t milliseconds) {
    screen_flush();
    Sleep(milliseconds);
}
