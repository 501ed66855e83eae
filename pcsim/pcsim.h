// The simulated PC: the state of a video adapter, its display memory and the
// BIOS data area (pcsim/adapter.cc, with the calls that change what a display
// shows in pcsim/display.cc), and a keyboard queue and a clock that records
// pauses (pcsim/clock.cc). Tests set it up, run a program against it and read
// the state back. The adapter links without the rest: a hosted back end
// keeps one as its screen, mirrors it to its display (hosted/mirror.cc)
// and makes the display's calls itself.
#pragma once
#include <stdint.h>

#include "../platform/platform.h"

enum class Adapter : uint8_t { MDA, CGA, EGA, VGA };

// `value` within `low` and `high`, as the cursor is kept on the screen (and
// a display's, by a mirroring back end).
inline int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// What a real adapter shows, as rules of its own, so that what DOSBox
// leaves is judged by the same rules (pcsim/rules.cc).
// Whether a cursor of these scan lines shows in a character cell this high.
bool cursor_shows(Adapter adapter, uint8_t char_height, uint8_t start, uint8_t end);

const int SIM_MAX_KEYS = 32;
const int SIM_MAX_WAITS = 16;
const uint32_t SIM_MEMORY_SIZE = 0x10000;  // B000:0000 to BFFF:000F
const uint16_t SIM_PAGE_BYTES = LARGEST_SCREEN_CELLS * 2;
const uint16_t SIM_TEXT_CELLS = TEXT_MEMORY_BYTES / 2;

// What the screen showed while the program waited, for a pause or for a key.
struct SimWait {
    bool for_key;
    uint16_t milliseconds;
    uint8_t rows, columns;
    uint8_t cursor_row, cursor_column;
    uint8_t page[SIM_PAGE_BYTES];
};

struct SimMachine {
    Adapter adapter;
    uint8_t mode;          // BIOS mode number
    uint8_t columns;
    uint16_t scan_lines;   // of the text screen, 200, 350 or 400
    uint16_t vga_scan_lines;  // what a VGA's next text mode set gives, 350 or 400
    uint8_t char_height;   // scan lines per character: the loaded font
    bool alternate_print_screen;
    uint8_t cursor_row, cursor_column;  // page 0, from 0
    uint8_t cursor_first, cursor_last;  // the cursor shape as last set
    uint8_t bda[256];                   // segment 0040h
    uint8_t memory[SIM_MEMORY_SIZE];    // display memory from segment B000h

    uint8_t keys[SIM_MAX_KEYS];
    int key_count, keys_read;

    Date today;
    int date_reads;
    SimWait waits[SIM_MAX_WAITS];
    int wait_count;
    int bells;
    // The cells of the current mode's display memory written since their
    // change was last cleared, for a back end that mirrors the screen.
    bool changed[SIM_TEXT_CELLS];
};

// A program that waits for a key no test gave would wait forever on a PC;
// here it ends with this status instead.
const int SIM_STATUS_NO_KEY = 125;

// The machine the back end works on; tests point it at memory they share
// with the process that runs the program.
extern SimMachine* sim;

// Power on with an adapter in its usual text mode (3, or 7 on an MDA).
// Nothing has changed yet.
void sim_power_on(SimMachine* machine, Adapter adapter);
// Power on a VGA in mode 3 for a display of `rows`: with the 8 x 8 font
// loaded, 50 rows, when it has room for them.
void sim_power_on_rows(SimMachine* machine, int rows);
// What the adapter shows now, from its scan lines and character height.
uint8_t sim_rows(const SimMachine* machine);
// Page 0 of the current mode, as the adapter shows it.
const uint8_t* sim_page(const SimMachine* machine);
bool sim_cursor_visible(const SimMachine* machine);
uint16_t sim_cell(const SimMachine* machine, uint8_t row, uint8_t column);  // from 0
void sim_set_cell(SimMachine* machine, uint8_t row, uint8_t column, uint16_t cell);
// Loads a ROM font of this height in block 0, as AX=1112h and AX=1111h do.
void sim_load_font(SimMachine* machine, uint8_t height);
// The state changes behind the calls whose effect a display shows (AH=00h,
// AH=06h, a cell written), for pcsim/display.cc and for a back end that
// mirrors the screen elsewhere.
void sim_set_mode(SimMachine* machine, uint8_t mode);
void sim_scroll_up(SimMachine* machine, uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right);
void sim_write_text_cell(SimMachine* machine, uint16_t segment, uint16_t index, uint16_t cell);
void sim_ring_bell(SimMachine* machine);
// The cursor placed as near `row` and `column` as the screen allows.
void sim_place_cursor(SimMachine* machine, int row, int column);
// What changed: whether cell `index` of the current mode's page was
// written (a cell written, scrolled, or a mode set) since its change was cleared.
bool sim_changed(const SimMachine* machine, uint16_t index);
void sim_clear_change(SimMachine* machine, uint16_t index);
