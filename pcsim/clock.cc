// Today's date from the simulated PC's clock, which the tests set.
#include "pcsim.h"

Date read_today() {
    ++sim->date_reads;
    return sim->today;
}
