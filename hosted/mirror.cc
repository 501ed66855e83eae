// The mirror of the simulated screen: the simulated VGA holds what the
// program wrote; the mirror knows what the device shows of it.
#include "mirror.h"

#include "../pcsim/pcsim.h"
#include "hosted.h"

static bool known[SIM_TEXT_CELLS];  // what the device shows there is shown[]
static uint16_t shown[SIM_TEXT_CELLS];
// The screen's cursor as the device last had it, and the bells rung so far.
static int flushed_row, flushed_column, flushed_bells;

void mirror_start(int rows) { sim_power_on_rows(sim, rows); }

void mirror_cursor_at(int row, int column) {
    sim_place_cursor(sim, row, column);
    flushed_row = sim->cursor_row;
    flushed_column = sim->cursor_column;
}

void mirror_forget_shown() { memset(known, 0, sizeof known); }

// The flush under way: the cells it shows, and where its next run is looked for.
static int flush_rows, flush_columns, next_row, next_column;

void mirror_flush_start(int rows, int columns) {
    flush_rows = sim_rows(sim) < rows ? sim_rows(sim) : rows;
    flush_columns = sim->columns < columns ? sim->columns : columns;
    next_row = next_column = 0;
}

uint16_t mirror_cell(int row, int column) {
    return sim_cell(sim, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

static int index_of(int row, int column) { return row * sim->columns + column; }

bool mirror_shown(int row, int column) {
    int i = index_of(row, column);
    return known[i] && shown[i] == mirror_cell(row, column);
}

// Whether the cell must be sent: written, and not shown already.
static bool needed(int row, int column) {
    return sim_changed(sim, uint16_t(index_of(row, column))) && !mirror_shown(row, column);
}

bool mirror_next_run(MirrorRun* run) {
    for (; next_row < flush_rows; ++next_row, next_column = 0)
        for (; next_column < flush_columns; ++next_column) {
            if (!needed(next_row, next_column)) {
                sim_clear_change(sim, uint16_t(index_of(next_row, next_column)));
                continue;
            }
            run->row = next_row;
            run->column = next_column;
            while (next_column < flush_columns && needed(next_row, next_column)) ++next_column;
            run->count = next_column - run->column;
            return true;
        }
    return false;
}

void mirror_sent(int row, int column) {
    int i = index_of(row, column);
    sim_clear_change(sim, uint16_t(i));
    known[i] = true;
    shown[i] = mirror_cell(row, column);
}

bool mirror_cursor_moved(bool drew, int* row, int* column) {
    *row = sim->cursor_row;
    *column = sim->cursor_column;
    if (!drew && *row == flushed_row && *column == flushed_column) return false;
    flushed_row = *row;
    flushed_column = *column;
    return true;
}

int mirror_new_bells() {
    int bells = sim->bells - flushed_bells;
    flushed_bells = sim->bells;
    return bells;
}

// ---- The calls whose effect the device shows, but for the mode set and the
// font load, which the device's size decides ----

void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell) { sim_write_text_cell(sim, segment, index, cell); }

static int blanked_attribute = -1;  // -1: not blanked since last asked

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    sim_scroll_up(sim, lines, attribute, bottom, right);
    if (lines == 0 && bottom + 1 >= sim_rows(sim) && right + 1 >= sim->columns) blanked_attribute = attribute;
}

bool mirror_screen_blanked(uint8_t* attribute) {
    if (blanked_attribute < 0) return false;
    *attribute = static_cast<uint8_t>(blanked_attribute);
    blanked_attribute = -1;
    return true;
}

void video_beep() { sim_ring_bell(sim); }

// ---- Without a device ----

// The screens of a run without a terminal: a few, of 50 rows at most.
static char transcript_buffer[1 << 16];
static Text transcript = {transcript_buffer, sizeof transcript_buffer, 0};

void screen_record() {
    size_t end = transcript.length;  // past the last row with text
    for (int r = 0; r < sim_rows(sim); ++r) {
        size_t row_start = transcript.length, row_end = row_start;
        for (int c = 0; c < sim->columns; ++c) {
            uint16_t cell = mirror_cell(r, c);
            char glyph[8];
            transcript.append(glyph, size_t(locale_glyph(static_cast<uint8_t>(cell), glyph)));
            if (!blank_cell(cell)) row_end = transcript.length;
        }
        transcript.length = row_end;  // the row's blank end cut
        transcript.append('\n');
        if (row_end > row_start) end = transcript.length;
    }
    transcript.length = end;  // and the blank rows after the last text
}

const char* screen_transcript(size_t* length) {
    *length = transcript.length;
    return transcript.data;
}
