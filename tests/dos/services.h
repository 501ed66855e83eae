// Calls that only the test helpers need: a file to write, setting the clock, the last exit
// status, other fonts and scan lines, the CRT controller's cursor and the
// free memory. The DOS build has them from the BIOS and DOS
// (tests/dos/services_dos.cc), the simulated PC from its machine state
// (tests/sim_services.cc), but for the free memory, which only DOS has.
#pragma once
#include <stdint.h>

// A file for writing, binary, truncated or new, whose handle the platform's
// file calls take; negative on failure. The DOS build creates it with
// AH=3Ch, the simulated PC's runs on the host.
int16_t file_create(const char* name);

void dos_set_date(uint16_t year, uint8_t month, uint8_t day);  // AH=2Bh
uint8_t dos_last_status();                                     // AH=4Dh
void video_load_8x14_font();                                   // AX=1111h, BL=0
void video_select_scan_lines(uint8_t choice);                  // AH=12h, BL=30h: AL 1 = 350, 2 = 400 (VGA)
const uint8_t SCAN_LINES_350 = 1, SCAN_LINES_400 = 2;
void video_read_cursor_shape(uint8_t* first, uint8_t* last);   // AH=03h: CH, CL
uint8_t crtc_read(uint8_t index);                              // at the port the BIOS keeps at 0040:0063
const uint8_t CRTC_CURSOR_START = 0x0A, CRTC_CURSOR_END = 0x0B;
// The paragraphs that a program started now could have: the caller's own
// block, its memory control block and the largest block left (AH=48h).
uint16_t dos_memory_paragraphs();
