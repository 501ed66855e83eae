#include "unix_run.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

// The program starts with no signal blocked and each signal the tests send
// at its default, as from a shell at a terminal: a run started in the
// background by a non-interactive shell (CI, a cron-like runner) would
// otherwise inherit SIGINT and SIGQUIT ignored, which the program keeps.
static void signals_as_started_from_a_shell() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM}) signal(s, SIG_DFL);
}

__attribute__((weak)) const ProgramBuild& program_build() {
    static const ProgramBuild native;
    return native;
}

bool programs_emulated() { return !program_build().emulator.empty(); }

// The copies of the build's programs, which its emulator runs.
static std::set<std::string>& build_programs() {
    static std::set<std::string> copies;
    return copies;
}

std::string program_path(const std::string& name, const std::string& as) {
    std::string copy = runnable_copy(program_build().dir + "/" + name, as.empty() ? name : as);
    build_programs().insert(copy);
    return copy;
}

// A command's name as execve takes it: found on our PATH unless it is a path.
static std::string command_file(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0, end; start <= dirs.size(); start = end + 1) {
        end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string file = dirs.substr(start, end - start) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return file;
    }
    return name;
}

// The words of a run's command line: a build's program under its emulator, which
// hands the program its own path as its name; any other as it is.
static std::vector<std::string> command_words(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    if (build_programs().count(program)) argv = program_build().emulator;
    if (!argv.empty()) argv[0] = command_file(argv[0]);
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

// A run that asks the filter to fail or hold a call cannot run under an
// emulator, whose own calls the filter would meet: the test is a NATIVE_TEST.
static void filter_wanted_natively(const char* test_need) {
    if (!programs_emulated()) return;
    std::fprintf(stderr, "a run under %s with %s: make the test a NATIVE_TEST\n", program_build().emulator[0].c_str(),
                 test_need);
    std::abort();
}

// The environment of a run: `settings` first, then each default whose name they do not set.
static std::vector<std::string> run_environment(const std::vector<std::string>& settings,
                                                const std::vector<std::string>& defaults) {
    std::vector<std::string> env = settings;
    for (const std::string& setting : defaults) {
        std::string name = setting.substr(0, setting.find('=') + 1);
        bool set = false;
        for (const std::string& s : settings) set = set || s.compare(0, name.size(), name) == 0;
        if (!set) env.push_back(setting);
    }
    return env;
}

// The run's system-call filter: it ends the process (SIGSYS) if it calls
// anything that waits for time or input, makes the calls asked for fail,
// and holds one call for the parent. Returns the listener for the held call, or -1.
static int filter_calls(const RunOptions& options) {
    static const int waiting[] = {SYS_nanosleep, SYS_clock_nanosleep, SYS_poll,         SYS_ppoll,
                                  SYS_select,    SYS_pselect6,        SYS_pause,        SYS_rt_sigtimedwait,
                                  SYS_epoll_wait, SYS_epoll_pwait,    SYS_rt_sigsuspend};
    auto on_call = [](long call, uint32_t action) {
        return std::vector<sock_filter>{BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1),
                                        BPF_STMT(BPF_RET | BPF_K, action)};
    };
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    auto add = [&](const std::vector<sock_filter>& part) { program.insert(program.end(), part.begin(), part.end()); };
    if (options.refuse_nameless_files) {
        // openat whose flags hold O_TMPFILE's own bit.
        add({BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 4),
             BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
             BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 020000000, 0, 1),
             BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
             BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))});
    }
    for (auto [call, error] : options.failing_calls) add(on_call(call, SECCOMP_RET_ERRNO | uint32_t(error)));
    if (options.held_call >= 0) add(on_call(options.held_call, SECCOMP_RET_USER_NOTIF));
    for (long call : options.noted_calls) add(on_call(call, SECCOMP_RET_USER_NOTIF));
    if (options.never_waits && !programs_emulated())
        for (int call : waiting) add(on_call(call, SECCOMP_RET_KILL_PROCESS));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(126);
    bool listened = options.held_call >= 0 || !options.noted_calls.empty();
    unsigned flags = listened ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0;
    long listener = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &filter);
    if (listener < 0) _exit(126);
    return listened ? int(listener) : -1;
}

static void send_fd(int socket, int fd) {
    char data = 0;
    iovec io = {&data, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof fd);
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    if (sendmsg(socket, &message, 0) != 1) _exit(126);
}

static int receive_fd(int socket) {
    char data;
    iovec io = {&data, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (recvmsg(socket, &message, 0) != 1) return -1;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    int fd = -1;
    if (header && header->cmsg_type == SCM_RIGHTS) std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

// Waits at most `timeout_ms` for a held call: its id (0 when none came), and what it is.
static uint64_t held_call_made(int listener, int timeout_ms, seccomp_data* call = nullptr) {
    pollfd p = {listener, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return 0;
    seccomp_notif notification{};
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &notification) != 0) return 0;
    if (call) *call = notification.data;
    return notification.id;
}

// Lets the held call go on, if the caller still waits in it.
static void release_call(int listener, uint64_t id) {
    seccomp_notif_resp response{};
    response.id = id;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
}

static std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

static int elapsed_ms(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

static int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

ProgramRun run_detached(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& dir, const RunOptions& options) {
    std::string results = scratch_dir();
    std::string out_path = options.stdout_path.empty() ? results + "/stdout" : options.stdout_path;
    std::string err_path = results + "/stderr";
    if (options.held_call >= 0) filter_wanted_natively("a held call");
    if (!options.failing_calls.empty()) filter_wanted_natively("failing calls");
    if (options.refuse_nameless_files) filter_wanted_natively("nameless files refused");
    if (!options.noted_calls.empty()) filter_wanted_natively("noted calls");
    std::vector<std::string> argv = command_words(program, arguments);
    std::vector<std::string> env = run_environment(options.environment, {"PATH=/usr/bin:/bin"});
    std::vector<char*> argv_c = c_strings(argv), env_c = c_strings(env);
    int sockets[2] = {-1, -1};
    bool listened = options.held_call >= 0 || !options.noted_calls.empty();
    if (listened && socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) return ProgramRun{};
    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (setsid() < 0 || in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(dir.c_str()) != 0)
            _exit(126);
        umask(options.umask);
        if (options.unprivileged && getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        if (options.user >= 0 && (setgroups(options.groups.size(), options.groups.data()) != 0 ||
                                  setgid(gid_t(options.group)) != 0 || setuid(uid_t(options.user)) != 0))
            _exit(126);
        // The test's own handlers and mask must not reach the program.
        signals_as_started_from_a_shell();
        if (options.file_size_limit >= 0) {
            rlimit limit = {rlim_t(options.file_size_limit), rlim_t(options.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        int listener = filter_calls(options);
        if (listener >= 0) {
            send_fd(sockets[1], listener);
            close(listener);
            close(sockets[1]);
        }
        execve(argv[0].c_str(), argv_c.data(), env_c.data());
        _exit(127);
    }
    int status = 0;
    if (listened) {
        close(sockets[1]);
        int listener = receive_fd(sockets[0]);
        close(sockets[0]);
        bool made = false;
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        // Each call goes on once it is seen to; the run ends as it will.
        seccomp_data call{};
        for (uint64_t held = 0; held || waitpid(child, &status, WNOHANG) == 0;
             held = listener >= 0 ? held_call_made(listener, 20, &call) : 0) {
            if (elapsed_ms(start) > options.time_limit_ms) kill(child, SIGKILL);
            if (!held) continue;
            if (call.nr == options.held_call && !made && options.while_running) options.while_running(child);
            made |= call.nr == options.held_call;
            if (call.nr != options.held_call && options.at_noted_call) options.at_noted_call(child, call.nr, call.args[0]);
            release_call(listener, held);
        }
        if (listener >= 0) close(listener);
        if (options.held_call >= 0 && !made) status = 0xFF00;  // status 255: the call never came
    } else {
        if (options.while_running) options.while_running(child);
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (elapsed_ms(start) > options.time_limit_ms) kill(child, SIGKILL);
            usleep(2000);
        }
    }
    return ProgramRun{exit_status(status), options.stdout_path.empty() ? read_file(out_path) : "",
                      read_file(err_path)};
}

// Acts on a request the program sent: the cursor report, a resize.
static void answer(int master, const PtyTerminal& t, const std::string& request, int* rows, int* columns) {
    if (request == "\x1b[6n" && t.answers_cursor_report) {
        std::string report = "\x1b[" + std::to_string(t.cursor_row) + ";" + std::to_string(t.cursor_column) + "R";
        if (write(master, report.data(), report.size()) < 0) return;
    }
    int r, c;
    if (t.honours_resize && std::sscanf(request.c_str(), "\x1b[8;%d;%dt", &r, &c) == 2) {
        winsize size = {static_cast<unsigned short>(r), static_cast<unsigned short>(c), 0, 0};
        ioctl(master, TIOCSWINSZ, &size);  // the kernel signals the program's foreground group
        *rows = r;
        *columns = c;
    }
}

// In the session a pseudo-terminal's child leads: a process of its own in
// the foreground, as a job-control shell starts a command, so that its
// process group is not orphaned and a stop signal stops it. The leader
// only waits for it to end, and ends as it did.
static void run_as_a_job() {
    pid_t job = fork();
    if (job > 0) {
        setpgid(job, job);
        tcsetpgrp(STDIN_FILENO, job);
        int status = 0;
        while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(exit_status(status));
    }
    setpgid(0, 0);
    while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);  // the terminal's, before it starts
}

// The job a leader started: its only child.
static pid_t job_of(pid_t leader) {
    std::string children = read_file("/proc/" + std::to_string(leader) + "/task/" + std::to_string(leader) + "/children");
    return children.empty() ? leader : pid_t(std::atoi(children.c_str()));
}

PtyRun run_on_pty(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
                  const PtyTerminal& terminal, bool stdout_to_file, const std::vector<std::string>& environment) {
    std::string out_path = scratch_dir() + "/stdout", err_path = out_path + ".err";
    if (terminal.held_call >= 0) filter_wanted_natively("a held call");
    std::vector<std::string> argv = command_words(program, arguments);
    std::vector<std::string> env = run_environment(environment, {"PATH=/usr/bin:/bin", "TERM=xterm"});
    std::vector<char*> argv_c = c_strings(argv), env_c = c_strings(env);
    winsize size = {static_cast<unsigned short>(terminal.rows), static_cast<unsigned short>(terminal.columns), 0, 0};
    // The modes a new terminal has, set before the program starts, to compare with those it leaves.
    static const termios initial = [] {
        termios modes{};
        int m, s;
        if (openpty(&m, &s, nullptr, nullptr, nullptr) == 0) {
            tcgetattr(s, &modes);
            close(s);
            close(m);
        }
        return modes;
    }();
    termios before = initial;
    int master = -1;
    int sockets[2] = {-1, -1};
    if (terminal.held_call >= 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) return PtyRun{};
    pid_t child = forkpty(&master, nullptr, &before, &size);
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (terminal.held_call >= 0) {
            RunOptions options;
            options.never_waits = false;
            options.held_call = terminal.held_call;
            int listener = filter_calls(options);
            send_fd(sockets[1], listener);
            close(listener);
            close(sockets[1]);
        }
        if (stdout_to_file) {
            int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0 || dup2(out, 1) < 0) _exit(126);
        }
        if (terminal.stderr_to_file) {
            int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (err < 0 || dup2(err, 2) < 0) _exit(126);
        }
        signals_as_started_from_a_shell();
        if (terminal.as_a_job) run_as_a_job();
        execve(argv[0].c_str(), argv_c.data(), env_c.data());
        _exit(127);
    }
    int listener = -1;
    if (terminal.held_call >= 0) {
        close(sockets[1]);
        listener = receive_fd(sockets[0]);
        close(sockets[0]);
    }
    PtyRun run;
    int rows = terminal.rows, columns = terminal.columns;
    bool keys_typed = terminal.keys.empty(), signalled = terminal.signal_after_text == 0, hooked = !terminal.hook;
    size_t scanned = 0;  // requests are looked for from here on
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int status = 0;
    bool ended = false;
    while (elapsed_ms(start) < 20000) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buffer[4096];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0) run.output.append(buffer, size_t(got));
        }
        // Requests end in a letter after ESC [ digits and semicolons.
        for (size_t at; (at = run.output.find("\x1b[", scanned)) != std::string::npos;) {
            size_t end = run.output.find_first_not_of("0123456789;", at + 2);
            if (end == std::string::npos) break;
            answer(master, terminal, run.output.substr(at, end - at + 1), &rows, &columns);
            scanned = end + 1;
        }
        if (!keys_typed && run.output.find(terminal.keys_after) != std::string::npos) {
            keys_typed = write(master, terminal.keys.data(), terminal.keys.size()) >= 0;
        }
        if (!signalled && run.output.find(terminal.signal_text) != std::string::npos) {
            signalled = kill(child, terminal.signal_after_text) == 0;
        }
        if (!hooked && run.output.find(terminal.hook_after) != std::string::npos) {
            terminal.hook(terminal.as_a_job ? job_of(child) : child, master);
            hooked = true;
        }
        // The held call: the signal, once; any later such call goes on.
        if (uint64_t held = listener >= 0 ? held_call_made(listener, 0) : 0) {
            if (terminal.signal_at_call && !run.held_call_made) kill(child, terminal.signal_at_call);
            else release_call(listener, held);
            run.held_call_made = true;
        }
        if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
        if (ended && !(p.revents & POLLIN)) break;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    if (listener >= 0) close(listener);
    termios after{};
    tcgetattr(master, &after);
    run.modes_restored = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                         before.c_lflag == after.c_lflag && std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
    winsize now{};
    ioctl(master, TIOCGWINSZ, &now);
    run.rows = now.ws_row;
    run.columns = now.ws_col;
    close(master);
    run.status = exit_status(status);
    if (stdout_to_file) run.out = read_file(out_path);
    if (terminal.stderr_to_file) run.err = read_file(err_path);
    return run;
}
