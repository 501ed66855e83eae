// The shared scenarios in a Windows console. A few wineconsole windows, side
// by side on an Xvfb of the suite's own, each run their share of the table's
// rows from a batch file: the helpers set the console up (scrprep, with the
// row's keys typed ahead), the program runs with standard output to a file,
// its status is kept (lasterr) and the console's window is read back cell by
// cell (scrdump), into the files the DOS helpers write, so that the same
// checks as on the simulated PC and in DOSBox judge them, with the statuses
// of the hosted builds. Wine runs as an unprivileged user when we are root,
// so that read-only files are read-only to the programs too.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check.h"
#include "dos_files.h"
#include "files.h"
#include "scenarios.h"
#include "wine_run.h"

const char* closing_word() { return "windows"; }

// Windows side by side: a run waits on wine's server and the console more
// than on the machine (here 8 sessions take the table's 50 rows in about 12 s).
static const size_t SESSIONS = 8;
// A console's buffer as a sysop's usually is: the window at the bottom of a
// longer scroll-back, which ROWSY's switches keep.
static const int SCROLL_BACK_ROWS = 300;

struct Session {
    std::string root;
    std::vector<const Scenario*> scenarios;
    int buffer_rows = 0;  // the console's buffer before each run; 0: the window's rows
    int window_rows = 0;  // a window lower than a PC's screen, to run in; 0: the row's own
    pid_t pid = -1;
};

// DOS's date is set with SETDATE; a hosted DATEFLIP takes the row's day as
// an option, given where the run goes on to a copy or a warning (a command
// line that asks for help stays as typed).
static std::string windows_command(const Scenario& s, const std::string& dir) {
    std::string command = replace_all(s.command, "%DIR%", windows_path(dir));
    if (std::strncmp(s.command, "DATEFLIP", 8) == 0 && (s.outcome == Outcome::COMPLETED || s.outcome == Outcome::WARNED)) {
        char date[32];
        std::snprintf(date, sizeof date, " --date %04u-%02u-%02u", s.today.year, s.today.month, s.today.day);
        command.insert(8, date);
    }
    return command;
}

static void prepare(Session& session, const Wine& wine, size_t number) {
    session.root = wine_dir(wine, "console" + std::to_string(number));
    std::string res = wine_dir(wine, "console" + std::to_string(number) + "/RES");
    std::string bin = windows_program("dateflip.exe");
    windows_program("rowsy.exe");
    for (const char* helper : {"scrprep.exe", "scrdump.exe", "lasterr.exe"}) windows_program(std::string("helpers/") + helper);
    bin = windows_path(bin.substr(0, bin.rfind('/')));
    std::string batch = "@echo off\r\nPATH " + bin + ";%PATH%\r\n", notes = windows_path(res + "/NOTES.TXT");
    for (size_t i = 0; i < session.scenarios.size(); ++i) {
        const Scenario& s = *session.scenarios[i];
        std::string name = dir_name(i), dir = session.root + "/" + name, results = windows_path(res + "/" + name);
        mkdir(dir.c_str(), 0777);
        chmod(dir.c_str(), 0777);
        write_board(dir, s.files);
        if (s.stamps_kept) give_old_stamps(dir);
        write_file(res + "/" + name + ".PRP", prep_file(s, ON_VGA));
        write_file(res + "/" + name + ".KEY", s.keys);
        batch += "cd /d " + windows_path(dir) + "\r\n";
        if (s.setup) batch += replace_all(s.setup, "%DIR%", windows_path(dir)) + " > NUL\r\n";
        // A helper that fails says so in NOTES.TXT, for the check's message.
        auto helper = [&](const std::string& line) {
            return line + "\r\nif errorlevel 1 echo " + name + ": " + line + " failed>> " + notes + "\r\n";
        };
        std::string sizes = session.buffer_rows ? " " + std::to_string(session.buffer_rows) : "";
        if (session.window_rows) sizes = " 0 " + std::to_string(session.window_rows);
        batch += helper("scrprep " + results + ".PRP " + results + ".KEY" + sizes);
        batch += helper("scrdump " + results + ".PRE");
        for (int r = 0; r < s.runs; ++r) {
            // Standard error to a file, for a failure's message: a warning on the screen goes there too.
            batch += windows_command(s, dir) + (s.redirected ? " > " + results + ".OUT" : "") + " 2>> " + results +
                     ".ERR\r\n";
            batch += "lasterr %ERRORLEVEL% " + results + ".RC\r\n";
        }
        batch += helper("scrdump " + results + ".DMP");
    }
    batch += "exit\r\n";
    write_file(session.root + "/RUN.BAT", batch);
}

// An X server of our own on a display it finds free; its number in `display`.
static pid_t start_xvfb(const std::string& log, std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0), dup2(out, 1), dup2(out, 2), dup2(fds[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);  // written once the server takes connections
    close(fds[0]);
    if (got <= 0) return -1;
    *display = ":" + std::string(number, std::strcspn(number, "\n"));
    return pid;
}

static void start(Session& session, const Wine& wine) {
    session.pid = fork_logged(session.root + "/wineconsole.log");
    if (session.pid != 0) return;
    if (chdir(session.root.c_str()) != 0) _exit(126);
    if (getuid() == 0 && (setgid(wine_user()) != 0 || setuid(wine_user()) != 0)) _exit(126);
    for (const std::string& setting : wine_environment(wine)) putenv(strdup(setting.c_str()));
    std::string batch = windows_path(session.root + "/RUN.BAT");
    // A run that waits for a key it never gets would hold the session for good.
    execlp("timeout", "timeout", "240", "wineconsole", "cmd", "/c", batch.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// How many of a session's scenarios have left their dump so far.
static size_t scenarios_done(const Session& session) {
    size_t done = 0;
    while (done < session.scenarios.size() &&
           access((session.root + "/RES/" + dir_name(done) + ".DMP").c_str(), F_OK) == 0)
        ++done;
    return done;
}

// A console lower than 25 rows is as none: the programs draw nothing and
// wait for nothing, the screen stays as it was, and what the screen would
// have said goes to standard error as the log's lines.
static void check_as_without_a_console(const Scenario& s, const Observed& o, const std::string& err) {
    Screen screen = dump_screen_of(o.dump);
    CHECK_SCREEN(screen, prompt_rows(), {}, s.startup);
    CHECK_EQ(PROMPT_CURSOR_COLUMN, screen.cursor_column);
    CHECK_EQ(PROMPT_CURSOR_ROW, screen.cursor_row);
    switch (s.outcome) {
    case Outcome::COMPLETED:
        CHECK_EQ(int(STATUS_DONE), o.status);
        CHECK_EQ(replace_all(DATEFLIP_HINT, "\n", "\r\n"), o.out);
        CHECK_EQ(std::string(), err);
        break;
    case Outcome::WARNED:
        CHECK_EQ(int(STATUS_FAILED), o.status);
        CHECK_EQ(std::string(), o.out);
        CHECK_EQ(0u, err.find("dateflip: " + replace_all(s.warning, "%DIR%", o.dir) + " (in "));
        break;
    default: {  // the help, and no key read: asked for to standard output, else to standard error
        std::string pages = replace_all(text_lines(DATEFLIP_PAGE_1) + text_lines(DATEFLIP_PAGE_2), "\n", "\r\n");
        bool asked = help_status(s) == STATUS_DONE;
        CHECK_EQ(help_status(s), o.status);
        CHECK_EQ(asked ? pages : "", o.out);
        CHECK_EQ(asked ? "" : pages, err);
    }
    }
    check_files(board_after_copy(s.files, s.copied, s.target), o.files);
}

// ROWSY's switch in a console with a scroll-back: the window takes the rows
// asked for and the buffer keeps its own. (Grown at the buffer's end, the
// window reaches up over older lines, and the text stays where it stood in
// the buffer; where it then stands in the window is the console's matter,
// which the rows without a scroll-back show as a PC's screen.)
static void check_switch_with_scroll_back(const Scenario& s, const Observed& o, int buffer_rows) {
    DumpHeader d = dump_header_of(o.dump);
    CHECK_EQ(0, o.status);
    CHECK_EQ(s.mode.rows, int(d.rows));
    CHECK_EQ(s.mode.columns, int(d.columns));
    if (s.mode.cursor_first != UNCHECKED) {
        CHECK_EQ(s.mode.cursor_first, int(d.cursor_first));
        CHECK_EQ(s.mode.cursor_last, int(d.cursor_last));
    }
    CHECK_EQ(buffer_rows, int(d.buffer_rows));
    check_files(board_after_copy(s.files, s.copied, s.target), o.files);
}

static int check_results(const Session& session) {
    for (size_t i = 0; i < session.scenarios.size(); ++i) {
        const Scenario& s = *session.scenarios[i];
        std::string dir = session.root + "/" + dir_name(i);
        Observed o = observed_in(session.root + "/RES/" + dir_name(i), dir);
        o.dir = windows_path(dir);
        int failures = failed_checks();
        std::string err = read_file(session.root + "/RES/" + dir_name(i) + ".ERR");
        const char* how = session.buffer_rows ? ", with a scroll-back" : session.window_rows ? ", in 80 x 20" : "";
        check_context(std::string(s.name) + how);
        if (!dump_whole(o.dump)) {
            check_failed(__FILE__, __LINE__, "no screen dump; the helpers said: " +
                                                 read_file(session.root + "/RES/NOTES.TXT"));
            count_case(false);
            continue;
        }
        o.stamps_kept = s.stamps_kept && old_stamps_kept(dir);
        if (session.window_rows) check_as_without_a_console(s, o, err);
        else if (session.buffer_rows) check_switch_with_scroll_back(s, o, session.buffer_rows);
        else check_scenario(s, ON_VGA, o, true, true);
        if (failed_checks() != failures) std::printf("    (%s%s, standard error: \"%s\")\n", s.name, how, err.c_str());
        count_case(failed_checks() == failures);
    }
    check_context("");
    return int(session.scenarios.size());
}

TEST(scenarios_in_a_windows_console) {
    std::string display, xvfb_log = scratch_dir() + "/xvfb.log";
    pid_t xvfb = start_xvfb(xvfb_log, &display);
    if (xvfb < 0) {
        check_failed(__FILE__, __LINE__, "Xvfb did not start: " + read_file(xvfb_log));
        return;
    }
    Wine wine = make_wine("windows_suite", display);
    std::vector<Session> sessions(SESSIONS);
    size_t dealt = 0;
    for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA)) sessions[dealt++ % SESSIONS].scenarios.push_back(s);
    // ROWSY's switches once more in a console with a scroll-back.
    Session scrolled;
    scrolled.buffer_rows = SCROLL_BACK_ROWS;
    for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA, "ROWSY"))
        if (s->outcome == Outcome::TOGGLED) scrolled.scenarios.push_back(s);
    sessions.push_back(scrolled);
    // DATEFLIP's first rows of each outcome once more in a window of 80 x 20.
    Session low;
    low.window_rows = 20;
    for (Outcome outcome : {Outcome::COMPLETED, Outcome::WARNED, Outcome::HELP_PAGES}) {
        int taken = 0;
        for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA, "DATEFLIP"))
            if (s->outcome == outcome && s->start == Start::STANDARD && s->redirected && !s->stamps_kept && taken++ < 2)
                low.scenarios.push_back(s);
    }
    sessions.push_back(low);
    for (size_t n = 0; n < sessions.size(); ++n) prepare(sessions[n], wine, n);
    for (Session& session : sessions) start(session, wine);
    std::vector<SessionWatch> watch;
    for (Session& session : sessions)
        watch.push_back({&session.pid, [&session] {
                             return std::to_string(scenarios_done(session)) + "/" + std::to_string(session.scenarios.size());
                         }});
    wait_for_sessions("  wineconsole:", watch, 2);
    stop_wine(wine);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    int runs = 0;
    for (const Session& session : sessions) runs += check_results(session);
    std::printf("  %d scenario runs in a Windows console\n", runs);
    // The scratch folder goes with the process: what the sessions said stays here.
    if (test_failed())
        for (const Session& session : sessions)
            std::printf("  %s/wineconsole.log:\n%s\n", session.root.c_str(),
                        read_file(session.root + "/wineconsole.log").c_str());
}
