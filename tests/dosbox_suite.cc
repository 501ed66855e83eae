// The shared scenarios in DOSBox. For each machine type one DOSBox session
// runs every scenario of the table from a batch file; the DOS helpers leave
// each result in files (exit status, standard output, the screen state), and
// the same checks as on the simulated PC read them. The sessions run side by
// side, as an unprivileged user when we are root, so that read-only files are
// read-only to DOS too.
#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "check.h"
#include "dos_files.h"
#include "files.h"
#include "floppy.h"
#include "scenarios.h"

// The FreeDOS package that make dist made, unzipped into `dir` as FreeDOS
// installs a package into its own directory (C:\FREEDOS).
static void unpack_freedos_package(const std::string& dir) {
    const char* package = std::getenv("FREEDOS_PACKAGE");
    std::string command = "unzip -q -o '" + std::string(package ? package : "build/dist/freedos/DATEFLIP.ZIP") +
                          "' -d '" + dir + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "dosbox_suite: could not unzip the FreeDOS package (%s)\n", command.c_str());
        std::exit(1);
    }
}

// What a program started from the suite's batch file could have, in whole KB
// (MEMFREE finds 633.7): LOADFIX takes this less a scenario's free_kb, and
// MEMFREE's note shows that no more was left.
const int FREE_UNDER_BATCH_KB = 633;

struct Session {
    Machines machine = ON_VGA;
    std::string root, drive_c;
    std::vector<const Scenario*> scenarios;
    std::vector<std::string> drive_d, drive_a;  // each scenario's, where it has one
    std::vector<std::string> mounts;            // to unmount at the end
    pid_t pid = -1;
};

static bool mount_full_drive(const std::string& dir) {
    make_dir(dir);
    if (getuid() != 0) return false;
    std::string command = "mount -t tmpfs -o size=64k,mode=0777 tmpfs '" + dir + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Fills a drive up with a file in a folder of its own, which a board's
// listing leaves out, then gives back `free_pages` of its 4 KB pages.
static void fill_drive(const std::string& dir, int free_pages) {
    if (free_pages < 0) return;
    make_dir(dir + "/FILL");
    std::string path = dir + "/FILL/FILLER";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const char page[4096] = {};
    while (std::fwrite(page, 1, sizeof page, f) == sizeof page) {
    }
    std::fclose(f);
    struct stat st;
    if (stat(path.c_str(), &st) == 0) truncate(path.c_str(), std::max<off_t>(0, st.st_size - 4096 * free_pages));
}

static void prepare(Session& session, const std::string& scratch) {
    session.root = scratch + "/" + machine_name(session.machine);
    session.drive_c = session.root + "/c";
    make_dir(session.root);
    make_dir(session.drive_c);
    make_dir(session.drive_c + "/BIN");
    make_dir(session.drive_c + "/RES");
    for (const char* program : {"DATEFLIP.EXE", "ROWSY.EXE", "helpers/SETDATE.EXE", "helpers/SCRPREP.EXE",
                                "helpers/SCRDUMP.EXE", "helpers/LASTERR.EXE", "helpers/MEMFREE.EXE",
                                "helpers/OLDFLIP.EXE", "helpers/OLDROWSY.EXE"}) {
        std::string name = std::strrchr(program, '/') ? std::strrchr(program, '/') + 1 : program;
        write_file(session.drive_c + "/BIN/" + name, read_file(dos_build() + "/" + program));
    }
    unpack_freedos_package(session.drive_c + "/FREEDOS");
    std::string batch = "@echo off\r\nPATH C:\\BIN;Z:\\\r\n";  // Z: holds SUBST and MOUNT
    for (const Scenario* row : scenario_runs(Runner::DOSBOX, session.machine)) {
        const Scenario& s = *row;
        size_t index = session.scenarios.size();
        std::string drive_d, drive_a;
        // Each drive A: or D: is the scenario's own, mounted for its run alone.
        if (s.floppy) {
            drive_a = session.root + "/a" + dir_name(index) + ".img";
            if (!make_floppy(drive_a, s)) {
                std::printf("  SKIPPED %s on %s: mkfs.fat makes no floppy image here\n", s.name,
                            machine_name(session.machine));
                continue;
            }
            batch += "IMGMOUNT A \"" + drive_a + "\" -t floppy > NUL\r\n";
        }
        if (s.full_drive) {
            drive_d = session.root + "/d" + dir_name(index);
            if (!mount_full_drive(drive_d)) {
                std::printf("  SKIPPED %s on %s: no small file system can be mounted here for a full drive\n", s.name,
                            machine_name(session.machine));
                if (s.floppy) batch += "MOUNT -U A > NUL\r\n";
                continue;
            }
            session.mounts.push_back(drive_d);
            write_board(drive_d, s.drive_d);
            fill_drive(drive_d, s.free_pages);
            batch += "MOUNT D \"" + drive_d + "\" > NUL\r\n";
        }
        session.scenarios.push_back(&s);
        session.drive_d.push_back(drive_d);
        session.drive_a.push_back(drive_a);
        std::string dir = dir_name(index), res = "\\RES\\" + dir;
        make_dir(session.drive_c + "/" + dir);
        write_board(session.drive_c + "/" + dir, s.files);
        if (s.stamps_kept) give_old_stamps(session.drive_c + "/" + dir);
        write_file(session.drive_c + "/RES/" + dir + ".PRP", prep_file(s, session.machine));
        write_file(session.drive_c + "/RES/" + dir + ".KEY", s.keys);  // a missing key file would read the keyboard
        char date[32];
        std::snprintf(date, sizeof date, "SETDATE %u %u %u\r\n", s.today.year, s.today.month, s.today.day);
        auto dos_line = [&](const char* text) { return replace_all(text, "%DIR%", "C:\\" + dir); };
        batch += "CD \\" + dir + "\r\n" + date;
        if (s.setup) batch += dos_line(s.setup) + " > NUL\r\n";
        batch += "SCRPREP " + res + ".PRP\r\nSCRDUMP " + res + ".PRE\r\n";
        std::string command = dos_line(s.command);
        // LOADFIX keeps its block until -F; MEMFREE notes what is left.
        if (s.free_kb)
            batch += "LOADFIX -" + std::to_string(FREE_UNDER_BATCH_KB - s.free_kb) + " > NUL\r\nMEMFREE " + res +
                     ".MEM\r\n";
        for (int r = 0; r < s.runs; ++r) {
            batch += command + (s.redirected ? " > " + res + ".OUT" : "") + " < " + res + ".KEY\r\n";
            batch += "LASTERR " + res + ".RC\r\n";
        }
        if (s.free_kb) batch += "LOADFIX -F > NUL\r\n";
        batch += "SCRDUMP " + res + ".DMP\r\n";
        if (s.cleanup) batch += dos_line(s.cleanup) + " > NUL\r\n";
        if (s.full_drive) batch += "MOUNT -U D > NUL\r\n";
        if (s.floppy) batch += "MOUNT -U A > NUL\r\n";
    }
    batch += "CD \\\r\nexit\r\n";
    write_file(session.drive_c + "/RUN.BAT", batch);

    // Our DOSBox settings, the session's machine and its batch file.
    std::string conf = dosbox_settings() + "[dosbox]\nmachine=" + machine_name(session.machine) +
                       "\n[autoexec]\nmount c \"" + session.drive_c + "\"\nc:\ncall RUN.BAT\nexit\n";
    write_file(session.root + "/dosbox.conf", conf);
}

static int check_results(const Session& session) {
    for (size_t i = 0; i < session.scenarios.size(); ++i) {
        const Scenario& s = *session.scenarios[i];
        std::string dir = dir_name(i), res = session.drive_c + "/RES/" + dir;
        Observed o = observed_in(res, session.drive_c + "/" + dir);
        o.dir = "C:\\" + dir;
        int failures = failed_checks();
        if (!dump_whole(o.dump)) {
            check_context(std::string(s.name) + " on " + machine_name(session.machine));
            check_failed(__FILE__, __LINE__, "no screen dump: the session did not get this far (see " +
                                                 session.root + "/dosbox.log)");
            count_case(false);
            continue;
        }
        if (s.full_drive) o.drive_d_files = board_files(session.drive_d[i]);
        if (s.floppy) o.drive_a_files = floppy_files(session.drive_a[i]);
        o.stamps_kept = s.stamps_kept && old_stamps_kept(session.drive_c + "/" + dir);
        check_scenario(s, session.machine, o, true);
        count_case(failed_checks() == failures);
    }
    check_context("");
    return int(session.scenarios.size());
}

// How many of a session's scenarios have left their dump so far.
static size_t scenarios_done(const Session& session) {
    size_t done = 0;
    while (done < session.scenarios.size() && access((session.drive_c + "/RES/" + dir_name(done) + ".DMP").c_str(), F_OK) == 0)
        ++done;
    return done;
}

TEST(scenarios_in_dosbox) {
    // Lower case throughout: DOSBox's SUBST drives find a host folder of a
    // mixed-case path for reading but not for creating files.
    std::string scratch = kept_scratch_dir("dosbox-suite");
    std::vector<Session> sessions;
    for (Machines machine : EVERY_MACHINE) {
        Session session;
        session.machine = machine;
        sessions.push_back(session);
    }
    for (Session& session : sessions) prepare(session, scratch);
    for (Session& session : sessions) session.pid = start_dosbox(session.root);
    std::vector<SessionWatch> watch;
    for (Session& session : sessions)
        watch.push_back({&session.pid, [&session] {
                             return std::string(machine_name(session.machine)) + " " +
                                    std::to_string(scenarios_done(session)) + "/" +
                                    std::to_string(session.scenarios.size());
                         }});
    wait_for_sessions("  DOSBox:", watch, 3);
    int runs = 0;
    for (Session& session : sessions) {
        runs += check_results(session);
        for (const std::string& mount : session.mounts)
            if (std::system(("umount '" + mount + "'").c_str()) != 0) std::printf("  could not unmount %s\n", mount.c_str());
    }
    if (test_failed()) {
        std::printf("  %d scenario runs in DOSBox; the drives and logs are kept in %s\n", runs, scratch.c_str());
    } else {
        std::printf("  %d scenario runs in DOSBox\n", runs);
        std::filesystem::remove_all(scratch);
    }
}
