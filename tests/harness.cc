/*
 * Runs the program under test in a process of its own on a simulated PC held in shared memory. A
 * test prepares the machine with power_on and fill_screen, then run_program forks and execs a copy
 * of this same test binary, whose run_program_if_asked maps the inherited memory and starts the
 * program. Afterwards the parent reads the outcome from the same memory through live_screen and
 * wait_screen.
 */
#include "harness.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check.h"

// The machine lives in a memory file that a program run inherits across exec.
static int machine_fd = -1;

static SimMachine* map_machine(int fd) {
    // MAP_SHARED is what lets the parent see the child's changes; a private mapping would keep
    // them in the child.
    void* p = mmap(nullptr, sizeof(SimMachine), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) std::abort();
    return static_cast<SimMachine*>(p);
}

SimMachine& machine() {
    static SimMachine* shared = [] {
        // Without the close-on-exec flag the descriptor stays open across exec, under the same
        // number.
        machine_fd = memfd_create("simulated-pc", 0);
        if (machine_fd < 0 || ftruncate(machine_fd, sizeof(SimMachine)) != 0) std::abort();
        return map_machine(machine_fd);
    }();
    sim = shared;
    return *shared;
}

static const char RUN_PROGRAM[] = "--run-program";

// In a test binary started as `binary --run-program FD ARGUMENTS...`: the
// program runs on the shared machine, in a process image of its own, and
// never returns.
int run_program_if_asked(int argc, char** argv) {
    // -1 tells the caller that this is an ordinary test run. Otherwise argv[2] is the descriptor
    // and the program's own arguments start at argv[3].
    if (argc < 3 || std::strcmp(argv[1], RUN_PROGRAM) != 0) return -1;
    sim = map_machine(std::atoi(argv[2]));
    program_start(argc - 3, argv + 3);
}

void power_on(Adapter adapter) { sim_power_on(&machine(), adapter); }

RunResult run_program(const std::string& dir, const std::vector<std::string>& arguments, bool unprivileged) {
    // Called for its effect: machine_fd must be set before its number is put into the arguments
    // below.
    machine();
    std::string out_path = scratch_dir() + "/stdout";
    std::fflush(stdout);
    // Exec'd afresh, the program starts with zero-filled statics, whatever
    // the tests did in this process.
    std::string self = runnable_copy("/proc/self/exe", "program"), fd = std::to_string(machine_fd);
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(RUN_PROGRAM), fd.data()};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(126);
        // The group goes first, since after setuid the process may no longer change it.
        if (unprivileged && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    // A signal is reported as the shell does: death by signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_path);
    return result;
}

Screen live_screen() {
    SimMachine& m = machine();
    return Screen{sim_rows(&m), m.columns, sim_page(&m), m.cursor_column + 1, m.cursor_row + 1};
}

Screen wait_screen(int wait) {
    SimMachine& m = machine();
    // Waits are numbered from 0, so the last valid one is wait_count - 1.
    if (wait >= m.wait_count) std::abort();
    const SimWait& w = m.waits[wait];
    return Screen{w.rows, w.columns, w.page, w.cursor_column + 1, w.cursor_row + 1};
}

void fill_screen(const std::vector<std::string>& rows, uint8_t attribute) {
    SimMachine& m = machine();
    for (int r = 0; r < sim_rows(&m); ++r)
        for (int c = 0; c < m.columns; ++c) {
            char ch = r < int(rows.size()) && c < int(rows[r].size()) ? rows[r][c] : ' ';
            // The character is the low byte and the attribute the high one: 'A' with 07h gives
            // 0741h. The cast stops characters above 7Fh from spreading sign bits over the
            // attribute.
            sim_set_cell(&m, r, c, static_cast<uint8_t>(ch) | attribute << 8);
        }
}

