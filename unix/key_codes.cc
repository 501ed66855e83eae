// The keys of a terminal as the PC's BIOS gives them: a character code, or
// 0 and a scan code for a key that has no character (arrows, F1 to F12).
#include "../platform/pc_text.h"
#include "unix.h"

static const uint8_t ESC = 0x1B;
static const uint8_t UNKNOWN_KEY = 0;  // a sequence no PC key stands for: 0, then 0

static Key one(int length, uint8_t code) { return Key{length, 1, {code, 0}}; }
static Key extended(int length, uint8_t scan) { return Key{length, 2, {0, scan}}; }

// Scan codes of the keys a final letter names (CSI or SS3 A, B, ... S).
static uint8_t letter_scan(uint8_t letter) {
    switch (letter) {
    case 'A': return 0x48;  // up
    case 'B': return 0x50;  // down
    case 'C': return 0x4D;  // right
    case 'D': return 0x4B;  // left
    case 'H': return 0x47;  // home
    case 'F': return 0x4F;  // end
    case 'P': return 0x3B;  // F1 to F4
    case 'Q': return 0x3C;
    case 'R': return 0x3D;
    case 'S': return 0x3E;
    case 'Z': return 0x0F;  // shift-tab
    default: return UNKNOWN_KEY;
    }
}

// Scan codes of the keys CSI n ~ names.
static uint8_t tilde_scan(int n) {
    static const uint8_t function_keys[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0, 0x40, 0x41, 0x42, 0x43, 0x44,
                                            0, 0x85, 0x86};  // 11 to 24: F1 to F12
    switch (n) {
    case 1: case 7: return 0x47;  // home
    case 2: return 0x52;          // insert
    case 3: return 0x53;          // delete
    case 4: case 8: return 0x4F;  // end
    case 5: return 0x49;          // page up
    case 6: return 0x51;          // page down
    }
    return n >= 11 && n <= 24 ? function_keys[n - 11] : UNKNOWN_KEY;
}

static Key control_sequence(const uint8_t* bytes, int count, bool complete) {
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (count >= 3 && bytes[2] == '[') {
        if (count < 4) return complete ? one(1, ESC) : Key{};
        return extended(4, bytes[3] >= 'A' && bytes[3] <= 'E' ? static_cast<uint8_t>(0x3B + bytes[3] - 'A')
                                                              : UNKNOWN_KEY);
    }
    int number = 0;  // the first parameter; those after a ';' are modifiers, which the PC key ignores
    bool first_parameter = true;
    for (int i = 2; i < count; ++i) {
        uint8_t b = bytes[i];
        if (b >= 0x40 && b <= 0x7E) return extended(i + 1, b == '~' ? tilde_scan(number) : letter_scan(b));
        if (b == ';') first_parameter = false;
        else if (b >= '0' && b <= '9' && first_parameter && number < 100) number = number * 10 + (b - '0');
        else if (b < 0x20 || b > 0x3F) return one(1, ESC);  // not a sequence after all
    }
    return complete ? one(1, ESC) : Key{};
}

static Key utf8_character(const uint8_t* bytes, int count, bool complete) {
    uint8_t lead = bytes[0];
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1) return one(1, lead);  // not UTF-8: the byte as it came
    if (count < length) return complete ? one(1, lead) : Key{};
    uint32_t code_point = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return one(1, lead);
        code_point = code_point << 6 | (bytes[i] & 0x3F);
    }
    int byte = cp437_byte(code_point);
    return one(length, byte > 0 ? static_cast<uint8_t>(byte) : '?');
}

Key decode_key(const uint8_t* bytes, int count, bool complete) {
    if (count <= 0) return Key{};
    uint8_t first = bytes[0];
    if (first == 0x7F) return one(1, 0x08);  // the terminal's backspace is the PC's
    if (first >= 0x80) return utf8_character(bytes, count, complete);
    if (first != ESC) return one(1, first);
    if (count == 1) return complete ? one(1, ESC) : Key{};
    if (bytes[1] == '[') return control_sequence(bytes, count, complete);
    if (bytes[1] == 'O') {
        if (count < 3) return complete ? one(1, ESC) : Key{};
        return extended(3, letter_scan(bytes[2]));
    }
    return one(1, ESC);  // Esc, and what follows is a key of its own
}
