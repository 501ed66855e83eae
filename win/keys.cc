// Keys and pauses on the console: a key-down event of the console's input
// as the BIOS gives the key (a character, or 0 and a scan code), with
// Ctrl-C a key while one is awaited. With no console drawn on, nothing waits.
#include "../platform/pc_text.h"
#include "win.h"

static HANDLE input = INVALID_HANDLE_VALUE;
static DWORD found_mode;
static volatile bool mode_changed;

// The console's input, opened by its own name: standard input may be a file.
static bool open_input() {
    static bool tried;
    if (!tried) {
        tried = true;
        input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
        if (input != INVALID_HANDLE_VALUE && !GetConsoleMode(input, &found_mode)) {
            CloseHandle(input);
            input = INVALID_HANDLE_VALUE;
        }
    }
    return input != INVALID_HANDLE_VALUE;
}

void keys_restore() {
    if (!mode_changed) return;
    SetConsoleMode(input, found_mode);
    mode_changed = false;
}

// The BIOS's scan code of a key that has no character; 0 for one that is
// no key of its own to the BIOS (Shift, Ctrl, Alt, the locks).
static uint8_t scan_code(WORD key) {
    switch (key) {
    case VK_UP: return 0x48;
    case VK_DOWN: return 0x50;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_HOME: return 0x47;
    case VK_END: return 0x4F;
    case VK_PRIOR: return 0x49;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_F11: return 0x85;
    case VK_F12: return 0x86;
    }
    if (key >= VK_F1 && key <= VK_F10) return uint8_t(0x3B + (key - VK_F1));
    return 0;
}

// The codes of one key-down event: 1 or 2, 0 when it is no key to the BIOS.
static int key_codes(const KEY_EVENT_RECORD& key, uint8_t* codes) {
    wchar_t unit = key.uChar.UnicodeChar;
    if (key.wVirtualKeyCode == VK_TAB && (key.dwControlKeyState & SHIFT_PRESSED)) {
        codes[0] = 0;
        codes[1] = 0x0F;
        return 2;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;  // the second half of a character beyond the PC's
    if (unit) {
        int byte = unit < 0x80 ? int(unit) : cp437_byte(unit);
        codes[0] = byte > 0 ? uint8_t(byte) : '?';
        return 1;
    }
    codes[1] = scan_code(key.wVirtualKeyCode);
    if (!codes[1]) return 0;
    codes[0] = 0;
    return 2;
}

uint8_t key_read() {
    static uint8_t pending[2];  // the scan code after a 0, and a key repeated
    static int pending_count;
    static uint8_t repeat_codes[2];
    static int repeat_count, repeats_left;
    if (pending_count) return pending[--pending_count];
    if (repeats_left) {
        --repeats_left;
        if (repeat_count == 2) {
            pending[0] = repeat_codes[1];
            pending_count = 1;
        }
        return repeat_codes[0];
    }
    if (!screen_drawn()) {
        screen_record();
        return 0;
    }
    screen_flush();
    if (!open_input()) return 0;
    // Ctrl-C a key as at the PC's keyboard: processed input off while one is awaited.
    mode_changed = true;
    SetConsoleMode(input, found_mode & ~DWORD(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    uint8_t codes[2];
    int count = 0;
    WORD repeats = 1;
    while (!count) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        count = key_codes(record.Event.KeyEvent, codes);
        repeats = record.Event.KeyEvent.wRepeatCount;
    }
    keys_restore();
    if (!count) return 0;  // the console's input is gone
    if (repeats > 1) {
        repeat_codes[0] = codes[0];
        repeat_codes[1] = codes[1];
        repeat_count = count;
        repeats_left = repeats - 1;
    }
    if (count == 2) {
        pending[0] = codes[1];
        pending_count = 1;
    }
    return codes[0];
}

void wait_ms(uint16_t milliseconds) {
    if (!screen_drawn()) return;  // no one to see the screen
    screen_flush();
    Sleep(milliseconds);
}
