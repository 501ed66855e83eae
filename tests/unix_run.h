// Running the Linux programs (build/host/dateflip, build/host/rowsy) as a
// sysop's cron job or event script would: without a terminal, or on a
// pseudo-terminal that the test answers for.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "files.h"

// The build whose programs the runs take: this machine's, run as they are,
// unless the runner names another (tests/emulated_build.cc: an ARM build,
// run by qemu-user).
struct ProgramBuild {
    std::string dir = "build/host";
    std::vector<std::string> emulator = {};  // the command that runs its programs, if any
};
const ProgramBuild& program_build();
bool programs_emulated();

// The build's program `name`, copied where an unprivileged user may run it,
// under the name `as` when given. The runs below start such a copy under the
// build's emulator.
std::string program_path(const std::string& name, const std::string& as = "");

struct ProgramRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

struct RunOptions {
    bool unprivileged = false;  // as nobody, so that read-only files are read-only
    // As this user (run as root), with this group and these others; -1: as the test runs.
    int user = -1, group = -1;
    std::vector<gid_t> groups = {};
    // The run is ended (by SIGSYS) if it calls anything that waits: a pause
    // or a key wait without a terminal would show here, without timing it.
    // Not under an emulator, which waits itself (the time limit still holds).
    bool never_waits = true;
    mode_t umask = 022;
    std::vector<std::string> environment = {};  // NAME=value, over PATH alone
    std::string stdout_path = "";  // standard output to this file (and not kept) instead
    // Called in the parent once the run has started, with its process id;
    // with `held_call`, once the run has made that call, which waits meanwhile.
    // This, `failing_calls` and `refuse_nameless_files` are the filter's, for
    // programs that run natively (NATIVE_TEST).
    std::function<void(pid_t)> while_running = nullptr;
    long held_call = -1;  // a system call number
    // Each time the run makes one of these calls, which waits meanwhile: the
    // call's number and its first argument (a descriptor, say).
    std::vector<long> noted_calls = {};
    std::function<void(pid_t, long call, uint64_t first_argument)> at_noted_call = nullptr;
    // System calls that fail with an errno, as a disk or a kernel might have them fail.
    std::vector<std::pair<long, int>> failing_calls = {};
    bool refuse_nameless_files = false;  // open with O_TMPFILE fails, as on NFS or FAT
    long file_size_limit = -1;          // ulimit -f, in bytes
    // A run that hangs is ended (SIGKILL, status 137) after this long.
    int time_limit_ms = 20000;
};

// Runs `program` with `arguments` in `dir` in a session of its own (so with
// no controlling terminal), standard input from /dev/null, standard output
// and error kept.
ProgramRun run_detached(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& dir, const RunOptions& options = {});

// What a pseudo-terminal in the test does with the program's requests.
struct PtyTerminal {
    int rows = 25, columns = 80;
    bool answers_cursor_report = true;
    int cursor_row = 3, cursor_column = 1;  // the answer, from 1
    bool honours_resize = true;   // CSI 8;rows;cols t resizes it, which signals the program
    std::string keys_after = "";  // once this text has come, the keys are typed
    std::string keys = "";
    int signal_after_text = 0;    // sent to the program once signal_text has come
    std::string signal_text = "";
    // Sent to the program once it makes this system call, held there.
    int signal_at_call = 0;
    long held_call = -1;
    // Once this text has come: called with the program's process id and the
    // terminal's own side, while the program goes on.
    std::string hook_after = "";
    std::function<void(pid_t, int master)> hook = nullptr;
    bool stderr_to_file = false;  // standard error to a file, as a log, not the terminal
    // Started as a job-control shell starts a command, in a process group of
    // its own in the terminal's foreground: a stop signal stops it.
    bool as_a_job = false;
};

struct PtyRun {
    int status = -1;
    std::string output;  // all the program wrote to the terminal
    std::string out;     // its standard output, when sent to a file
    std::string err;     // its standard error, when sent to a file
    int rows = 0, columns = 0;  // the terminal's size at the end
    bool modes_restored = false;  // the terminal's modes at the end as at the start
    bool held_call_made = false;
};

// Runs `program` on a new pseudo-terminal as its controlling terminal, with
// standard output to a file when `stdout_to_file`, else to the terminal.
PtyRun run_on_pty(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
                  const PtyTerminal& terminal, bool stdout_to_file = true,
                  const std::vector<std::string>& environment = {});
