// The calls whose effect a display shows, on the simulated PC: nothing shows
// them but the machine state, and the bell is counted.
#include "pcsim.h"

void video_set_mode(uint8_t mode) { sim_set_mode(sim, mode); }

void video_load_8x8_font() { sim_load_font(sim, 8); }

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    sim_scroll_up(sim, lines, attribute, bottom, right);
}

void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell) { sim_write_text_cell(sim, segment, index, cell); }

void video_beep() { sim_ring_bell(sim); }
