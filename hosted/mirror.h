// The mirror of the simulated screen, for every hosted back end that keeps
// pcsim's adapter as its screen and shows it on a device of its own (a
// terminal, a console window): which cells the device must be sent since the
// last flush, as runs along a row, where the cursor goes, the bells rung,
// and the transcript of a run without a device. How a run becomes the
// device's bytes or calls is the back end's own (unix/screen.cc: ANSI).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "hosted.h"

// A cell that shows nothing but its background.
inline bool blank_cell(uint16_t cell) { return (cell & 0xFF) == ' ' || (cell & 0xFF) == 0; }

// Powers the simulated VGA on for a device of `rows`: 80 x 25, or the tall
// 50 rows on one of 50 or more. Nothing is to be sent yet: cells the
// program never writes stay as the device has them.
void mirror_start(int rows);
// The cursor placed there, as near as the screen allows, and taken as the
// device's: after the start, or after text went to the device and moved it.
void mirror_cursor_at(int row, int column);
// After text went to the device: what it shows is no longer known.
void mirror_forget_shown();

// A flush: the runs of cells to send, within the `rows` x `columns` that the
// device shows, row by row. A run is cells side by side on one row, each
// changed since it was last sent and not shown there already.
struct MirrorRun {
    int row, column, count;
};
void mirror_flush_start(int rows, int columns);
bool mirror_next_run(MirrorRun* run);
uint16_t mirror_cell(int row, int column);
// Whether the device shows the cell as the screen has it.
bool mirror_shown(int row, int column);
// The device shows the cell now.
void mirror_sent(int row, int column);
// Where the device's cursor must go: true, with the screen's cursor, when
// it moved since the last flush or `drew` moved the device's.
bool mirror_cursor_moved(bool drew, int* row, int* column);
// The bells rung since the last flush.
int mirror_new_bells();
// Whether the whole screen was blanked since the last time this was asked,
// and in which attribute: a device larger than the screen blanks its other
// cells too, so that nothing of what it showed stands beside a cleared screen.
bool mirror_screen_blanked(uint8_t* attribute);
