// The video BIOS, BIOS data area and display memory of the simulated PC.
// Each call changes the machine state as the real BIOS would.
#include <string.h>

#include "pcsim.h"

// Keeps one text display as bytes of memory plus a few registers, where a cell is two bytes, the
// character first and its attribute after it. The sim_ functions take the machine they work on,
// while the video_, bios_data_ and text_cell_ calls act on the one `sim` points to. A machine has
// to be powered on first, since that sets the mode, columns, scan lines and character height from
// which rows and addresses are worked out. Mode sets, scrolls and text cell writes also mark cells
// in `changed`, which the mirror reads and clears to learn what to send to its device.
static SimMachine default_machine;
SimMachine* sim = &default_machine;

static const uint8_t ROW_BYTE_UNKNOWN = 0;  // CGA and MDA keep no row count
static const uint8_t EGA_256K = 0x03;       // BL of the EGA information call: memory

static bool has_ega(const SimMachine* m) { return m->adapter == Adapter::EGA || m->adapter == Adapter::VGA; }

// The count is derived, not stored: 400 scan lines of 16-line characters give 25 rows, and 8-line
// characters give 50. The character height must be set before this is asked on an EGA or VGA, as
// it is the divisor.
uint8_t sim_rows(const SimMachine* m) {
    if (!has_ega(m)) return STANDARD_ROWS;
    return static_cast<uint8_t>(m->scan_lines / m->char_height);
}

// Display memory of the current mode, counted from segment B000h.
static uint32_t display_base(const SimMachine* m) { return (text_segment(m->mode) - MONO_TEXT_SEGMENT) * 16u; }

const uint8_t* sim_page(const SimMachine* m) { return &m->memory[display_base(m)]; }

bool sim_cursor_visible(const SimMachine* m) {
    return cursor_shows(m->adapter, m->char_height, m->cursor_first, m->cursor_last);
}

// At 80 columns, row 1, column 2 is cell 82, so its character lies 164 bytes past the display base
// and its attribute at 165.
uint16_t sim_cell(const SimMachine* m, uint8_t row, uint8_t column) {
    uint32_t at = display_base(m) + (row * m->columns + column) * 2u;
    return static_cast<uint16_t>(m->memory[at] | m->memory[at + 1] << 8);
}

// Leaves `changed` alone, so a caller whose write must reach the device marks the cell itself, as
// sim_scroll_up does.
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

// The layout follows the character height: rows and the row byte with it.
static void take_char_height(SimMachine* m, uint8_t height) {
    // The height goes in first because sim_rows, called below for the row byte, divides by it.
    m->char_height = height;
    m->bda[BDA_CHAR_HEIGHT] = has_ega(m) ? height : 0;
    m->bda[BDA_ROWS_MINUS_ONE] = has_ega(m) ? row_byte_of_rows(sim_rows(m)) : ROW_BYTE_UNKNOWN;
}

// A mode the adapter lacks leaves the machine untouched. The mode is stored before the clearing,
// since display_base follows it, and the scan lines before take_char_height, which needs them for
// the rows.
void sim_set_mode(SimMachine* m, uint8_t mode) {
    if (!mode_supported(m, mode)) return;
    m->mode = mode;
    m->columns = mode < 2 ? 40 : 80;
    uint8_t height = 14;
    switch (m->adapter) {
    case Adapter::MDA: m->scan_lines = 350; break;
    case Adapter::CGA: m->scan_lines = 200; height = 8; break;
    case Adapter::EGA: m->scan_lines = 350; break;
    case Adapter::VGA:
        m->scan_lines = m->vga_scan_lines;
        // Any other VGA line count keeps the height of 14, so 350 lines also make 25 rows.
        if (m->scan_lines == 400) height = 16;
        break;
    }
    for (uint32_t at = display_base(m); at < display_base(m) + TEXT_MEMORY_BYTES; at += 2) {
        m->memory[at] = ' ';
        m->memory[at + 1] = 0x07;
    }
    for (bool& c : m->changed) c = true;  // the whole screen cleared
    m->cursor_row = m->cursor_column = 0;
    if (mode == 7) {
        m->cursor_first = 11;
        m->cursor_last = 12;
    } else {
        m->cursor_first = 6;
        m->cursor_last = 7;
    }
    take_char_height(m, height);
}

void sim_power_on(SimMachine* m, Adapter adapter) {
    memset(m, 0, sizeof *m);
    m->adapter = adapter;
    // Must precede the mode set, which copies it into the scan lines of a VGA.
    m->vga_scan_lines = 400;
    m->today = Date{1995, 9, 20};
    sim_set_mode(m, adapter == Adapter::MDA ? 7 : 3);
    // The mode set has just marked every cell; without this the first flush would send a blank
    // screen.
    memset(m->changed, 0, sizeof m->changed);
}

void sim_power_on_rows(SimMachine* m, int rows) {
    sim_power_on(m, Adapter::VGA);
    if (rows >= LARGEST_ROWS) sim_load_font(m, 8);
}

void sim_place_cursor(SimMachine* m, int row, int column) {
    m->cursor_row = static_cast<uint8_t>(clamp(row, 0, sim_rows(m) - 1));
    m->cursor_column = static_cast<uint8_t>(clamp(column, 0, m->columns - 1));
}

// The count only grows here; mirror_new_bells takes the difference from the last count it saw.
void sim_ring_bell(SimMachine* m) { ++m->bells; }

bool sim_changed(const SimMachine* m, uint16_t index) { return index < SIM_TEXT_CELLS && m->changed[index]; }

void sim_clear_change(SimMachine* m, uint16_t index) {
    if (index < SIM_TEXT_CELLS) m->changed[index] = false;
}

void sim_load_font(SimMachine* m, uint8_t height) {
    if (!has_ega(m)) return;
    // Memory and cursor position stay. The BIOS reprograms the cursor to
    // start at bytes/char - 2 and end at 0.
    take_char_height(m, height);
    m->cursor_first = static_cast<uint8_t>(height - 2);
    m->cursor_last = 0;
}

// The window always starts at the top left corner. With `bottom` 24 and `lines` 3, row 0 takes row
// 3 and rows 22 to 24 become blanks in `attribute`.
void sim_scroll_up(SimMachine* m, uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    int rows = bottom + 1;
    if (lines == 0 || lines > rows) lines = static_cast<uint8_t>(rows);
    // Top to bottom, so that each source row is read before it is itself overwritten.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= right; ++c) {
            uint16_t cell = r + lines < rows ? sim_cell(m, static_cast<uint8_t>(r + lines), static_cast<uint8_t>(c))
                                             : static_cast<uint16_t>(' ' | attribute << 8);
            sim_set_cell(m, static_cast<uint8_t>(r), static_cast<uint8_t>(c), cell);
            // Marked even where the cell keeps its value; the mirror skips those its device
            // already shows.
            if (c < m->columns && r * m->columns + c < SIM_TEXT_CELLS) m->changed[r * m->columns + c] = true;
        }
}

uint8_t video_read_mode(uint8_t* columns) {
    *columns = sim->columns;
    return sim->mode;
}

void video_set_cursor_shape(uint8_t first, uint8_t last) {
    sim->cursor_first = first;
    sim->cursor_last = last;
}

// Stored as given; sim_place_cursor is the call that limits a position to the screen.
void video_set_cursor(uint8_t row, uint8_t column) {
    sim->cursor_row = row;
    sim->cursor_column = column;
}

void video_read_cursor(uint8_t* row, uint8_t* column) {
    *row = sim->cursor_row;
    *column = sim->cursor_column;
}

uint8_t video_read_attribute() { return static_cast<uint8_t>(sim_cell(sim, sim->cursor_row, sim->cursor_column) >> 8); }

uint8_t video_ega_info() { return has_ega(sim) ? EGA_256K : NO_EGA; }

void video_alternate_print_screen() {
    if (has_ega(sim)) sim->alternate_print_screen = true;
}

uint8_t video_display_combination() { return sim->adapter == Adapter::VGA ? DISPLAY_COMBINATION_SUPPORTED : 0x00; }

uint8_t bios_data_read(uint16_t offset) { return sim->bda[offset & 0xFF]; }

// Changes the byte alone: sim_rows goes by the scan lines and character height, so writing the row
// byte does not resize the screen.
void bios_data_write(uint16_t offset, uint8_t value) { sim->bda[offset & 0xFF] = value; }

static uint32_t memory_address(uint16_t segment, uint16_t index) {
    // The mask wraps the address into the memory and keeps it even, so the attribute byte at the
    // next address is inside too. Segment B800h, index 1 gives 800h * 16 + 2 = 32770 before the
    // mask.
    return ((segment - MONO_TEXT_SEGMENT) * 16u + index * 2u) & (SIM_MEMORY_SIZE - 2);
}

uint16_t text_cell_read(uint16_t segment, uint16_t index) {
    uint32_t at = memory_address(segment, index);
    return static_cast<uint16_t>(sim->memory[at] | sim->memory[at + 1] << 8);
}

void sim_write_text_cell(SimMachine* m, uint16_t segment, uint16_t index, uint16_t cell) {
    uint32_t at = memory_address(segment, index);
    m->memory[at] = static_cast<uint8_t>(cell);
    m->memory[at + 1] = static_cast<uint8_t>(cell >> 8);
    // A write to another segment is stored but not marked, as it is not at the current mode's
    // screen.
    if (segment == text_segment(m->mode) && index < SIM_TEXT_CELLS) m->changed[index] = true;
}
