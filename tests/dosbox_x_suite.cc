// The shared scenarios on DOSBox-X: a second emulator, with a DOS and a BIOS
// of its own, where DOS's DATE command and file attributes are real. The
// scenarios of each machine type are dealt out to several sessions, all run
// side by side; each session is one Node process running the package's
// WebAssembly DOSBox-X (tests/dosbox_x_session.js) over a batch file, and
// what it leaves on drive C: is judged by the same checks as in DOSBox.
// DOS's ATTRIB lists each scenario's files before and after its run, and
// the attributes are held to what a replacement may change.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "check.h"
#include "dos_files.h"
#include "files.h"
#include "floppy.h"
#include "scenarios.h"

const char* closing_word() { return "dosbox-x"; }

static std::string session_script() {
    const char* dir = std::getenv("TESTS_DIR");
    return std::string(dir ? dir : "tests") + "/dosbox_x_session.js";
}

// What a program started from a scenario's batch file could have in
// DOSBox-X, in whole KB (MEMFREE finds 605.5 there, 607.7 under the suite's
// batch file; DOSBox leaves 633.7): LOADFIX takes this less a scenario's
// free_kb, and MEMFREE's note shows that no more was left.
const int FREE_UNDER_BATCH_KB = 605;

// How often a session may stop at the same scenario before its unfinished
// scenarios count as failed. A stop after progress costs nothing: on a loaded
// machine DOSBox-X stops more often, and a long session may stop several times.
const int MAX_STOPS_AT_ONE_SCENARIO = 4;

// The batch file's last line, which tells the session's script that all is done.
static const char END_MARKER[] = "DOSBOX-X SESSION DONE";

struct Session {
    Machines machine = ON_VGA;
    std::string root;
    std::vector<const Scenario*> scenarios;
    pid_t pid = -1;
    bool stopped = false;  // DOSBox-X stopped on the way: worth another try
    size_t stopped_at = 0;  // the first unfinished scenario at the last start
    int stops_there = 0;    // how often it stopped with that one unfinished
};

// The session script's status when DOSBox-X stopped (tests/dosbox_x_session.js).
const int SESSION_STOPPED = 3;

// Whether a scenario's directory and results have all been copied out.
static bool scenario_done(const Session& session, size_t index) {
    return access((session.root + "/out/RES/" + dir_name(index) + ".DONE").c_str(), F_OK) == 0;
}

// Drive C: and the batch file for the scenarios from `first` on.
static void prepare(Session& session, size_t first) {
    std::string c = session.root + "/c";
    std::filesystem::remove_all(c);
    // The console of a try that DOSBox-X stopped is kept beside the next one's.
    std::string log = session.root + "/console.log";
    if (access(log.c_str(), F_OK) == 0)
        std::filesystem::rename(log, session.root + "/console-to-scenario-" + std::to_string(first + 1) + ".log");
    std::filesystem::create_directories(c + "/BIN");
    std::filesystem::create_directories(c + "/RES");
    for (const char* program : {"DATEFLIP.EXE", "ROWSY.EXE", "helpers/SCRPREP.EXE", "helpers/SCRDUMP.EXE",
                                "helpers/LASTERR.EXE", "helpers/MEMFREE.EXE", "helpers/OLDFLIP.EXE",
                                "helpers/OLDROWSY.EXE"}) {
        std::string name = std::strrchr(program, '/') ? std::strrchr(program, '/') + 1 : program;
        write_file(c + "/BIN/" + name, read_file(dos_build() + "/" + program));
    }
    std::string batch = "@echo off\r\nPATH C:\\BIN;Z:\\\r\n";  // Z: holds SUBST, LOADFIX and the like
    for (size_t index = first; index < session.scenarios.size(); ++index) {
        const Scenario& s = *session.scenarios[index];
        std::string dir = dir_name(index), res = "\\RES\\" + dir;
        std::filesystem::create_directories(c + "/" + dir);
        write_board(c + "/" + dir, s.files);
        write_file(c + "/RES/" + dir + ".PRP", prep_file(s, session.machine));
        write_file(c + "/RES/" + dir + ".KEY", s.keys);  // a missing key file would read the keyboard
        auto dos_line = [&](const char* text) { return replace_all(text, "%DIR%", "C:\\" + dir); };
        char date[32];
        std::snprintf(date, sizeof date, "DATE %02u/%02u/%04u\r\n", s.today.month, s.today.day, s.today.year);
        // The floppy's image goes in beside the results and comes out with them.
        if (s.floppy) {
            if (!make_floppy(c + "/RES/" + dir + ".IMG", s)) {
                std::printf("  mkfs.fat makes no floppy image here, for %s\n", s.name);
                continue;
            }
            batch += "IMGMOUNT A RES/" + dir + ".IMG -t floppy > NUL\r\n";  // a path in DOSBox-X's file system
        }
        // Only files go into DOSBox-X's file system: an empty board's directory is made here.
        if (s.files.empty()) batch += "MD \\" + dir + "\r\n";
        batch += "CD \\" + dir + "\r\n" + date;
        // ATTRIB only ever writes to a file: its lines on the console stop this DOSBox-X now and then.
        for (const BoardFile& f : s.files)
            if (f.read_only) batch += "ATTRIB +R " + f.name + " > NUL\r\n";
        if (s.setup) batch += dos_line(s.setup) + " > NUL\r\n";
        batch += "ATTRIB > " + res + ".ATB\r\n";
        batch += "SCRPREP " + res + ".PRP\r\nSCRDUMP " + res + ".PRE\r\n";
        if (s.free_kb) batch += "LOADFIX -" + std::to_string(FREE_UNDER_BATCH_KB - s.free_kb) + " > NUL\r\n";
        // Started by the batch file itself with standard output redirected, a program's
        // end often traps this DOSBox-X in DOS_CloseFile; from a second shell, whose own
        // standard output is redirected, far less often. That shell runs the scenario's
        // batch file, which notes each run's status.
        std::string runs = "@ECHO OFF\r\n" + (s.free_kb ? "MEMFREE " + res + ".MEM\r\n" : "");
        for (int r = 0; r < s.runs; ++r) runs += dos_line(s.command) + "\r\nLASTERR " + res + ".RC\r\n";
        write_file(c + "/RES/" + dir + ".BAT", runs);
        batch += "COMMAND /C " + res + ".BAT" + (s.redirected ? " > " + res + ".OUT" : "") + " < " + res + ".KEY\r\n";
        if (s.free_kb) batch += "LOADFIX -F > NUL\r\n";
        batch += "SCRDUMP " + res + ".DMP\r\n";
        batch += "ATTRIB > " + res + ".ATA\r\n";
        if (s.cleanup) batch += dos_line(s.cleanup) + " > NUL\r\n";
        if (s.floppy) batch += "MOUNT -U A > NUL\r\n";
        batch += "ECHO SCENARIO " + dir + " DONE\r\n";  // its files are copied out now
    }
    batch += "CD \\\r\nECHO " + std::string(END_MARKER) + "\r\n";
    write_file(c + "/RUN.BAT", batch);
    std::string conf = std::string("[sdl]\nautolock=false\n[dosbox]\nmachine=") + machine_name(session.machine) +
                       "\nmemsize=4\n[cpu]\ncore=normal\ncycles=max\n[mixer]\nnosound=true\n[speaker]\n"
                       "pcspeaker=false\n[autoexec]\nmount c .\nc:\ncall RUN.BAT\n";
    write_file(session.root + "/dosbox.conf", conf);
}

static void start(Session& session) {
    session.pid = fork_logged(session.root + "/node.log");
    if (session.pid != 0) return;
    std::string script = session_script();
    execlp("node", "node", script.c_str(), session.root.c_str(), static_cast<char*>(nullptr));
    std::printf("node could not be started (scripts/install-deps installs it)\n");
    std::fflush(stdout);
    _exit(127);
}

// ATTRIB's listing: each file's name, upper case, and its letters of A, S, H
// and R, from lines such as "  A  SH \tC:\S00\PRELOG.BBS".
using Attributes = std::map<std::string, std::string>;
static Attributes attributes_of(const std::string& listing) {
    Attributes files;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        std::string line = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? listing.size() : end + 1;
        size_t tab = line.find('\t'), slash = line.rfind('\\');
        if (tab == std::string::npos || slash == std::string::npos) continue;
        std::string letters;
        for (char letter : {'A', 'S', 'H', 'R'})
            if (line.find(letter) < tab) letters += letter;
        std::string name = line.substr(slash + 1);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        files[name] = letters;
    }
    return files;
}

// The attributes after a run: every file keeps its own, but for a replaced
// target, which keeps hidden and system, loses read-only and is marked for
// the next backup (archive), as a new file is.
static void check_attributes(const Scenario& s, const std::string& before, const std::string& after) {
    Attributes expected = attributes_of(before), actual = attributes_of(after);
    if (s.copied) {
        std::string target = s.target;
        for (char& ch : target) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string kept;
        for (char letter : expected[target])
            if (letter == 'S' || letter == 'H') kept += letter;
        expected[target] = "A" + kept;
    }
    for (const auto& [name, letters] : expected) CHECK_EQ(name + " " + letters, name + " " + actual[name]);
    CHECK_EQ(expected.size(), actual.size());
}

static int check_results(const Session& session) {
    std::string out = session.root + "/out";
    for (size_t i = 0; i < session.scenarios.size(); ++i) {
        const Scenario& s = *session.scenarios[i];
        std::string dir = dir_name(i), res = out + "/RES/" + dir;
        Observed o = observed_in(res, out + "/" + dir);
        o.dir = "C:\\" + dir;
        int failures = failed_checks();
        check_context(std::string(s.name) + " on " + machine_name(session.machine));
        if (!scenario_done(session, i) || !dump_whole(o.dump)) {
            check_failed(__FILE__, __LINE__, "not finished: the session did not get this far (see " +
                                                 session.root + "/console.log and node.log)");
            count_case(false);
            continue;
        }
        if (s.floppy) o.drive_a_files = floppy_files(res + ".IMG");
        // DOSBox-X stamps a file that DOS writes with the host's clock, not DOS's, so a
        // rewrite in the same minute cannot be seen here: the stamps are DOSBox's to check.
        Scenario judged = s;
        judged.stamps_kept = false;
        check_scenario(judged, session.machine, o, true);
        check_context(std::string(s.name) + " on " + machine_name(session.machine) + ", attributes");
        check_attributes(s, read_file(res + ".ATB"), read_file(res + ".ATA"));
        count_case(failed_checks() == failures);
    }
    check_context("");
    return int(session.scenarios.size());
}

// Waits for every session, saying how many are still running when that changes.
static void wait_for(std::vector<Session>& sessions) {
    size_t last = 0;
    for (size_t running = sessions.size(); running;) {
        running = 0;
        for (Session& session : sessions) {
            int status;
            if (session.pid > 0 && waitpid(session.pid, &status, WNOHANG) == session.pid) {
                session.pid = -1;
                session.stopped = WIFEXITED(status) && WEXITSTATUS(status) == SESSION_STOPPED;
            }
            if (session.pid > 0) ++running;
        }
        if (running != last) std::printf("  DOSBox-X: %zu of %zu sessions running\n", running, sessions.size());
        std::fflush(stdout);
        last = running;
        if (running) usleep(200000);
    }
}

TEST(scenarios_in_dosbox_x) {
    char scratch_name[] = "/tmp/dosbox-x-suite-XXXXXX";
    if (!mkdtemp(scratch_name)) std::abort();
    std::string scratch = scratch_name;
    // Each machine's scenarios are dealt out to enough sessions to keep every core busy.
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    size_t per_machine = std::max<long>(1, (cores + 3) / 4);
    std::vector<Session> sessions;
    for (Machines machine : EVERY_MACHINE) {
        std::vector<Session> own(per_machine);
        size_t dealt = 0;
        for (const Scenario* s : scenario_runs(Runner::DOSBOX_X, machine)) own[dealt++ % per_machine].scenarios.push_back(s);
        for (size_t n = 0; n < own.size(); ++n) {
            if (own[n].scenarios.empty()) continue;
            own[n].machine = machine;
            own[n].root = scratch + "/" + machine_name(machine) + "-" + std::to_string(n);
            sessions.push_back(own[n]);
        }
    }
    // DOSBox-X 8.4.2 stops now and then (a trap in DOS_CloseFile as a program
    // ends): a stopped session is started again from its first unfinished
    // scenario, as long as it gets further. One that ran out of time is not:
    // a hang would hang again.
    for (bool first_round = true;; first_round = false) {
        std::vector<Session*> unfinished;
        for (Session& session : sessions) {
            if (!first_round && !session.stopped) continue;
            size_t first = 0;
            while (first < session.scenarios.size() && scenario_done(session, first)) ++first;
            if (first == session.scenarios.size()) continue;
            if (!first_round) {
                session.stops_there = first == session.stopped_at ? session.stops_there + 1 : 1;
                if (session.stops_there == MAX_STOPS_AT_ONE_SCENARIO) {
                    std::printf("  DOSBox-X stopped in %s %d times at scenario %zu: not started again\n",
                                session.root.c_str(), session.stops_there, first + 1);
                    session.stopped = false;
                    continue;
                }
                std::printf("  DOSBox-X stopped in %s; again from scenario %zu\n", session.root.c_str(), first + 1);
            }
            session.stopped_at = first;
            prepare(session, first);
            unfinished.push_back(&session);
        }
        if (unfinished.empty()) break;
        for (Session* session : unfinished) {
            session->stopped = false;
            start(*session);
        }
        wait_for(sessions);
    }
    int runs = 0;
    for (Session& session : sessions) runs += check_results(session);
    if (test_failed()) {
        std::printf("  %d scenario runs in DOSBox-X; the sessions are kept in %s\n", runs, scratch.c_str());
    } else {
        std::printf("  %d scenario runs in DOSBox-X\n", runs);
        std::filesystem::remove_all(scratch);
    }
}
