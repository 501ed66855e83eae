// The keyboard queue and the clock of the simulated PC: a pause takes no
// time, but what the screen showed is kept; the date is what the tests set.
#include <string.h>
#include <unistd.h>

#include "pcsim.h"

static void record_wait(bool for_key, uint16_t milliseconds) {
    if (sim->wait_count >= SIM_MAX_WAITS) return;
    SimWait& w = sim->waits[sim->wait_count++];
    w.for_key = for_key;
    w.milliseconds = milliseconds;
    w.rows = sim_rows(sim);
    w.columns = sim->columns;
    w.cursor_row = sim->cursor_row;
    w.cursor_column = sim->cursor_column;
    memcpy(w.page, sim_page(sim), SIM_PAGE_BYTES);
}

uint8_t key_read() {
    record_wait(true, 0);
    if (sim->keys_read >= sim->key_count) _exit(SIM_STATUS_NO_KEY);
    return sim->keys[sim->keys_read++];
}

void wait_ms(uint16_t milliseconds) { record_wait(false, milliseconds); }

Date read_today() {
    ++sim->date_reads;
    return sim->today;
}
