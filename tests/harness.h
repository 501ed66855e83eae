// Running a program on the simulated PC as a fresh process would run: a child
// is forked for each run, the machine lives in memory shared with the parent,
// and the program ends with a real exit status.
#pragma once
#include <string>
#include <vector>

#include "../pcsim/pcsim.h"
#include "files.h"
#include "screen.h"

struct RunResult {
    int status;       // the exit status, or 128 + signal
    std::string out;  // the bytes written to standard output
};

// The shared machine; it keeps its state from one run to the next.
SimMachine& machine();
void power_on(Adapter adapter);


// Runs the linked program with these arguments in `dir`, in a process of
// its own (the test binary exec'd again, see run_program_if_asked); as an unprivileged
// user when asked, so that read-only files really are read-only.
RunResult run_program(const std::string& dir, const std::vector<std::string>& arguments,
                      bool unprivileged = false);

Screen live_screen();
Screen wait_screen(int wait);  // as it stood during the program's wait number `wait`

// Writes text rows onto the screen in one attribute, the rest blank in it.
void fill_screen(const std::vector<std::string>& rows, uint8_t attribute);

