#include "pcsim.h"

bool cursor_shows(Adapter adapter, uint8_t char_height, uint8_t start, uint8_t end) {
    // Bit 5 of the start register turns the cursor off; a start below the
    // cell shows nothing.
    if (start & 0x20 || (start & 0x1F) >= char_height) return false;
    // An EGA wraps a cursor whose end lies above its start; a VGA shows none.
    return adapter != Adapter::VGA || (start & 0x1F) <= (end & 0x1F);
}
