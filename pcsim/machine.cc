// The video BIOS, BIOS data area, display memory, keyboard and timer of the
// simulated PC. Each call changes the machine state as the real BIOS would.
#include <string.h>
#include <unistd.h>

#include "pcsim.h"

// Holds the whole PC as one SimMachine, which the video, cell, key and wait calls reach through
// `sim`, while the sim_ functions take the machine as an argument. Screen text lives only in
// `memory`: cell calls, scrolling and mode sets write it, and each wait copies the page out of it.
// A machine needs sim_power_on first, because zeroed state has no columns and no character height.
static SimMachine default_machine;
SimMachine* sim = &default_machine;

static const uint8_t ROW_BYTE_UNKNOWN = 0;  // CGA and MDA keep no row count

static bool has_ega(const SimMachine* m) { return m->adapter == Adapter::EGA || m->adapter == Adapter::VGA; }

// Derived afresh from the font height, rounding down: a VGA gives 400 / 16 = 25 or 400 / 8 = 50,
// an EGA 350 / 14 = 25 or 350 / 8 = 43.
uint8_t sim_rows(const SimMachine* m) {
    if (!has_ega(m)) return 25;
    return static_cast<uint8_t>(m->scan_lines / m->char_height);
}

// Offset into `memory`, whose byte 0 is B000:0000; colour text at B800h starts (B800h - B000h) *
// 16 = 8000h bytes later.
static uint32_t display_base(const SimMachine* m) { return m->mode == 7 ? 0 : 0x8000; }

bool sim_cursor_visible(const SimMachine* m) {
    if (m->cursor_first & 0x20 || m->cursor_first >= m->char_height) return false;
    // An EGA wraps a cursor whose end lies above its start; a VGA shows none.
    return m->adapter != Adapter::VGA || m->cursor_first <= m->cursor_last;
}

uint16_t sim_cell(const SimMachine* m, uint8_t row, uint8_t column) {
    // Two bytes a cell, so row 1, column 2 of an 80-column colour mode is 8000h + 82 * 2 = 80A4h.
    uint32_t at = display_base(m) + (row * m->columns + column) * 2u;
    return static_cast<uint16_t>(m->memory[at] | m->memory[at + 1] << 8);
}

void sim_set_cell(SimMachine* m, uint8_t row, uint8_t column, uint16_t cell) {
    uint32_t at = display_base(m) + (row * m->columns + column) * 2u;
    m->memory[at] = static_cast<uint8_t>(cell);
    m->memory[at + 1] = static_cast<uint8_t>(cell >> 8);
}

static bool mode_supported(const SimMachine* m, uint8_t mode) {
    switch (m->adapter) {
    case Adapter::MDA: return mode == 7;
    case Adapter::CGA: return mode <= 3;
    default: return mode <= 3 || mode == 7;
    }
}

static void set_mode(SimMachine* m, uint8_t mode) {
    // A mode the adapter lacks changes nothing, so the screen is not cleared either.
    if (!mode_supported(m, mode)) return;
    m->mode = mode;
    m->columns = mode < 2 ? 40 : 80;
    switch (m->adapter) {
    case Adapter::MDA: m->scan_lines = 350; m->char_height = 14; break;
    case Adapter::CGA: m->scan_lines = 200; m->char_height = 8; break;
    case Adapter::EGA: m->scan_lines = 350; m->char_height = 14; break;
    case Adapter::VGA: m->scan_lines = 400; m->char_height = 16; break;
    }
    // Blanks all 32 KB of the mode's text memory, beyond the visible page too.
    for (uint32_t at = display_base(m); at < display_base(m) + 0x8000; at += 2) {
        m->memory[at] = ' ';
        m->memory[at + 1] = 0x07;
    }
    m->cursor_row = m->cursor_column = 0;
    if (mode == 7) {
        m->cursor_first = 11;
        m->cursor_last = 12;
    } else {
        m->cursor_first = 6;
        m->cursor_last = 7;
    }
    m->bda[BDA_ROWS_MINUS_ONE] = has_ega(m) ? static_cast<uint8_t>(sim_rows(m) - 1) : ROW_BYTE_UNKNOWN;
}

void sim_power_on(SimMachine* m, Adapter adapter) {
    // Also empties the key queue and the recorded waits, so keys have to be queued after power on.
    memset(m, 0, sizeof *m);
    m->adapter = adapter;
    m->today = Date{1995, 9, 20};
    // Comes after the adapter is stored, since set_mode checks the mode and picks the scan lines
    // by it.
    set_mode(m, adapter == Adapter::MDA ? 7 : 3);
}

uint8_t video_read_mode(uint8_t* columns) {
    *columns = sim->columns;
    return sim->mode;
}

void video_set_mode(uint8_t mode) { set_mode(sim, mode); }

void video_set_cursor_shape(uint8_t first, uint8_t last) {
    sim->cursor_first = first;
    sim->cursor_last = last;
}

void video_set_cursor(uint8_t row, uint8_t column) {
    sim->cursor_row = row;
    sim->cursor_column = column;
}

void video_read_cursor(uint8_t* row, uint8_t* column) {
    *row = sim->cursor_row;
    *column = sim->cursor_column;
}

uint8_t video_read_attribute() { return static_cast<uint8_t>(sim_cell(sim, sim->cursor_row, sim->cursor_column) >> 8); }

void video_load_8x8_font() {
    if (!has_ega(sim)) return;
    // The layout follows the new character height; memory and cursor position
    // stay. The BIOS reprograms the cursor to start at bytes/char - 2, end 0.
    sim->char_height = 8;
    // Needs the new character height: 49 on a VGA, 42 on an EGA.
    sim->bda[BDA_ROWS_MINUS_ONE] = static_cast<uint8_t>(sim_rows(sim) - 1);
    // With end 0 above start 6, sim_cursor_visible then reports a cursor on an EGA but none on a
    // VGA.
    sim->cursor_first = 6;
    sim->cursor_last = 0;
}

uint8_t video_ega_info() { return has_ega(sim) ? 0x03 : 0x10; }

void video_alternate_print_screen() {
    if (has_ega(sim)) sim->alternate_print_screen = true;
}

uint8_t video_display_combination() { return sim->adapter == Adapter::VGA ? 0x1A : 0x00; }

void video_beep() { ++sim->bells; }

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    int rows = bottom + 1;
    // With `lines` equal to `rows` no row has a source below it, so the whole window is blanked.
    if (lines == 0 || lines > rows) lines = static_cast<uint8_t>(rows);
    // Runs from the top down, so each source row is read before it is overwritten.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= right; ++c) {
            uint16_t cell = r + lines < rows ? sim_cell(sim, static_cast<uint8_t>(r + lines), static_cast<uint8_t>(c))
                                             : static_cast<uint16_t>(' ' | attribute << 8);
            sim_set_cell(sim, static_cast<uint8_t>(r), static_cast<uint8_t>(c), cell);
        }
}

uint8_t bios_data_read(uint16_t offset) { return sim->bda[offset & 0xFF]; }

void bios_data_write(uint16_t offset, uint8_t value) { sim->bda[offset & 0xFF] = value; }

static uint32_t memory_address(uint16_t segment, uint16_t index) {
    // The mask keeps the address even and within `memory`, so the byte after it exists too; B800h
    // with index 1 gives 8002h.
    return ((segment - 0xB000u) * 16u + index * 2u) & (SIM_MEMORY_SIZE - 2);
}

uint16_t text_cell_read(uint16_t segment, uint16_t index) {
    uint32_t at = memory_address(segment, index);
    return static_cast<uint16_t>(sim->memory[at] | sim->memory[at + 1] << 8);
}

void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell) {
    uint32_t at = memory_address(segment, index);
    sim->memory[at] = static_cast<uint8_t>(cell);
    sim->memory[at + 1] = static_cast<uint8_t>(cell >> 8);
}

static void record_wait(bool for_key, uint16_t milliseconds) {
    // Once the records are full, later waits go unrecorded and the program carries on.
    if (sim->wait_count >= SIM_MAX_WAITS) return;
    SimWait& w = sim->waits[sim->wait_count++];
    w.for_key = for_key;
    w.milliseconds = milliseconds;
    w.rows = sim_rows(sim);
    w.columns = sim->columns;
    w.cursor_row = sim->cursor_row;
    w.cursor_column = sim->cursor_column;
    // Copies the size of the largest screen, 80 x 50 cells, whatever the current mode shows.
    memcpy(w.page, &sim->memory[display_base(sim)], SIM_PAGE_BYTES);
}

uint8_t key_read() {
    // Recorded before the queue is checked, so the screen is kept even when the missing key ends
    // the program.
    record_wait(true, 0);
    if (sim->keys_read >= sim->key_count) _exit(SIM_STATUS_NO_KEY);
    return sim->keys[sim->keys_read++];
}

// The virtual clock: a pause takes no time, but what it showed is kept.
void wait_ms(uint16_t milliseconds) { record_wait(false, milliseconds); }
