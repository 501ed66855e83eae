#pragma once
// Runs every scenario of the shared table for `program` on the simulated PC.
void run_sim_scenarios(const char* program);
