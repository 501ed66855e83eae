// Calls that only the DOS test helpers need: setting the clock, the last
// exit status, other fonts and scan lines, and the CRT controller's cursor.
#pragma once
#include <stdint.h>

void dos_set_date(uint16_t year, uint8_t month, uint8_t day);  // AH=2Bh
uint8_t dos_last_status();                                     // AH=4Dh
void video_load_8x14_font();                                   // AX=1111h, BL=0
void video_select_scan_lines(uint8_t choice);                  // AH=12h, BL=30h: AL 1 = 350, 2 = 400 (VGA)
void video_read_cursor_shape(uint8_t* first, uint8_t* last);   // AH=03h: CH, CL
uint8_t crtc_read(uint8_t index);                              // at the port the BIOS keeps at 0040:0063
