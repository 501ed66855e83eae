#pragma once
#include <stdint.h>

#include "scenarios.h"

// Runs every scenario of the shared table for `program` on the simulated PC.
void run_sim_scenarios(const char* program);
// What only the simulated PC sees of a run that ended so, `runs` times from
// a screen in `startup`: the screens during its waits, its clock reads.
void check_waits(Outcome outcome, uint8_t startup, int runs = 1);
