// A key of the console's input as the BIOS gives it: a character of the
// PC's set, or 0 and a scan code for a key that has none.
#include "../platform/pc_text.h"
#include "win.h"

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
int key_codes(const KEY_EVENT_RECORD& key, uint8_t* codes) {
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
