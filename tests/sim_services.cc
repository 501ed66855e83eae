// The test helpers' calls on the simulated PC, as its machine state answers
// them. The last exit status is not among them: the harness has it itself.
#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include "../pcsim/pcsim.h"
#include "dos/services.h"

// The simulated PC's files are the host's (unix/files.cc): a handle is a descriptor.
int16_t file_create(const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd > INT16_MAX) {
        close(fd);
        return -1;
    }
    return static_cast<int16_t>(fd);
}

void dos_set_date(uint16_t year, uint8_t month, uint8_t day) { sim->today = Date{year, month, day}; }

void video_load_8x14_font() { sim_load_font(sim, 14); }

void video_select_scan_lines(uint8_t choice) {
    if (sim->adapter == Adapter::VGA) sim->vga_scan_lines = choice == SCAN_LINES_350 ? 350 : 400;
}

void video_read_cursor_shape(uint8_t* first, uint8_t* last) {
    *first = sim->cursor_first;
    *last = sim->cursor_last;
}

uint8_t crtc_read(uint8_t index) {
    // The simulated adapter programs the shape as set, without emulation.
    return index == CRTC_CURSOR_START ? sim->cursor_first : index == CRTC_CURSOR_END ? sim->cursor_last : 0;
}
