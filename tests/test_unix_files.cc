// The Linux programs as cron or a board's event runs them: no terminal,
// standard input from /dev/null. What they write, their statuses, and what
// becomes of the files.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "check.h"
#include "scenarios.h"
#include "unix_run.h"

static const std::string DATEFLIP = "dateflip", ROWSY = "rowsy";

// The help pages as the log gets them: each page's rows, blank ends cut.
static std::string lines(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}
static const std::string HELP_PAGES = lines(DATEFLIP_PAGE_1) + lines(DATEFLIP_PAGE_2);
static const std::string USAGE_LINES =
    "usage: dateflip [-n] [--date YYYY-MM-DD] [--] FILE\n"
    "       dateflip --help | --version\n";

static const BoardFile LOWER_DATED{"09201995.df", "dated, lower case"}, LOWER_GENERAL{"general.df", "lower general"};

struct Case {
    const char* name;
    const std::string& program;
    std::vector<std::string> arguments;
    std::vector<BoardFile> files;
    int status;
    std::string out, err;
    // The directory afterwards: as it was, but for `target` holding the file named `copied`.
    const char* copied = nullptr;
    const char* target = "PRELOG.BBS";
};

static void check_board(const std::vector<BoardFile>& expected, const std::string& dir) {
    check_files(expected, board_files(dir));
}

static const std::string HINT = DATEFLIP_HINT;
static const std::string DATE = "1995-09-20";

TEST(without_a_terminal_the_statuses_and_what_goes_to_the_log) {
    const Case cases[] = {
        // Done: the hint on standard output, nothing on standard error (cron mails what it gets).
        {"dated", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {DATED, ANNUAL, GENERAL, OLD_TARGET}, 0, HINT, "",
         "09201995.DF"},
        {"annual", DATEFLIP, {"--date=" + DATE, "PRELOG.BBS"}, {ANNUAL, GENERAL, OLD_TARGET}, 0, HINT, "",
         "0920DISP.DF"},
        {"dated of another year", DATEFLIP, {"--date", "1996-09-20", "PRELOG.BBS"}, {DATED, ANNUAL, GENERAL}, 0,
         HINT, "", "0920DISP.DF"},
        {"general", DATEFLIP, {"PRELOG.BBS", "--date", DATE}, {GENERAL, OLD_TARGET}, 0, HINT, "", "GENERAL.DF"},
        {"lower-case candidates", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {LOWER_DATED, LOWER_GENERAL}, 0, HINT,
         "", "09201995.df"},
        {"lower-case general", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {LOWER_GENERAL, OLD_TARGET}, 0, HINT, "",
         "general.df"},
        {"of several spellings the first in byte order", DATEFLIP, {"--date", DATE, "PRELOG.BBS"},
         {{"general.DF", "c"}, {"GENERAL.df", "a"}, {"General.Df", "b"}}, 0, HINT, "", "GENERAL.df"},
        {"a name after --", DATEFLIP, {"--", "-PRELOG"}, {GENERAL}, 0, HINT, "", "GENERAL.DF", "-PRELOG"},
        {"a name as ./-name", DATEFLIP, {"./-PRELOG"}, {GENERAL}, 0, HINT, "", "GENERAL.DF", "-PRELOG"},
        // A dry run names the candidate and the target and changes nothing.
        {"dry run", DATEFLIP, {"-n", "--date", DATE, "PRELOG.BBS"}, {DATED, GENERAL, OLD_TARGET}, 0,
         "would copy 09201995.DF to PRELOG.BBS\n", ""},
        {"dry run, lower case", DATEFLIP, {"--dry-run", "--date", DATE, "NEW.BBS"}, {LOWER_GENERAL}, 0,
         "would copy general.df to NEW.BBS\n", ""},
        // Warnings: status 1, the screen's rows on standard error, nothing changed.
        {"no candidate", DATEFLIP, {"PRELOG.BBS"}, {OLD_TARGET}, 1, "", "\nWARNING! Could NOT find GENERAL.DF\n"},
        {"dry run without a candidate", DATEFLIP, {"-n", "PRELOG.BBS"}, {}, 1, "",
         "\nWARNING! Could NOT find GENERAL.DF\n"},
        {"missing directory", DATEFLIP, {"NODIR/PRELOG.BBS"}, {GENERAL}, 1, "",
         "\nWARNING! Could NOT open NODIR/PRELOG.BBS\n"},
        {"empty name", DATEFLIP, {""}, {GENERAL}, 1, "", "\nWARNING! Could NOT open\n"},
        {"name too long", DATEFLIP, {std::string(80, 'N')}, {GENERAL}, 1, "",
         "\nWARNING! Could NOT open " + std::string(56, 'N') + "\n" + std::string(24, 'N') + "\n"},
        // The PC character set in the log as its glyphs: byte 1 is a smiling face.
        {"glyphs in a name", DATEFLIP, {"NODIR/\x01.BBS"}, {GENERAL}, 1, "",
         "\nWARNING! Could NOT open NODIR/\xE2\x98\xBA.BBS\n"},
        // Usage: status 2; the help pages, or a usage line, and nothing touched.
        {"no argument", DATEFLIP, {}, {GENERAL, OLD_TARGET}, 2, "", HELP_PAGES},
        {"two arguments", DATEFLIP, {"PRELOG.BBS", "EXTRA"}, {GENERAL, OLD_TARGET}, 2, "", HELP_PAGES},
        {"unknown option", DATEFLIP, {"-x", "PRELOG.BBS"}, {GENERAL, OLD_TARGET}, 2, "",
         "dateflip: unknown option '-x'\n" + USAGE_LINES},
        {"a dash alone", DATEFLIP, {"-"}, {GENERAL}, 2, "", "dateflip: unknown option '-'\n" + USAGE_LINES},
        {"a day that does not exist", DATEFLIP, {"--date", "2026-02-29", "PRELOG.BBS"}, {GENERAL}, 2, "",
         "dateflip: not a date as YYYY-MM-DD: '2026-02-29'\n" + USAGE_LINES},
        {"a date in another form", DATEFLIP, {"--date", "12/25/2026", "PRELOG.BBS"}, {GENERAL}, 2, "",
         "dateflip: not a date as YYYY-MM-DD: '12/25/2026'\n" + USAGE_LINES},
        {"--date without a date", DATEFLIP, {"PRELOG.BBS", "--date"}, {GENERAL}, 2, "",
         "dateflip: --date wants a date, as YYYY-MM-DD\n" + USAGE_LINES},
        // Asked for: the help to standard output, status 0, nothing touched.
        {"--help", DATEFLIP, {"--help"}, {GENERAL, OLD_TARGET}, 0, HELP_PAGES, ""},
        {"-h and a name", DATEFLIP, {"PRELOG.BBS", "-h"}, {GENERAL, OLD_TARGET}, 0, HELP_PAGES, ""},
        {"--version", DATEFLIP, {"--version"}, {GENERAL}, 0,
         "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick\n", ""},
        // ROWSY: no terminal to resize is a failure; any argument shows its help.
        {"ROWSY without a terminal", ROWSY, {}, {}, 1, "", "rowsy: no terminal to resize to 50 rows\n"},
        {"ROWSY with an argument", ROWSY, {"/?"}, {}, 2, "", lines(ROWSY_HELP_PAGE)},
        {"ROWSY --help", ROWSY, {"--help"}, {}, 0, lines(ROWSY_HELP_PAGE), ""},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board(c.files);
        ProgramRun run = run_detached(program_path(c.program), c.arguments, dir);
        CHECK_EQ(c.status, run.status);
        CHECK_EQ(c.out, run.out);
        CHECK_EQ(c.err, run.err);
        check_board(board_after_copy(c.files, c.copied, c.target), dir);
    }
}

static timespec modified(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mtim;
}

static const timespec LONG_AGO = {946684800, 0};  // 1 January 2000

static void set_modified(const std::string& path) {
    const timespec times[2] = {LONG_AGO, LONG_AGO};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(a_target_already_in_place_is_not_written) {
    // The same bytes, or the candidate itself however it is named: done, and the time stamp stays.
    struct Case {
        const char* name;
        std::vector<BoardFile> files;
        std::string argument;
        const char* link_to;  // the target is made a hard link to this file
    } cases[] = {
        {"same bytes", {GENERAL, {"PRELOG.BBS", GENERAL.data}}, "PRELOG.BBS", nullptr},
        {"the candidate itself", {GENERAL}, "GENERAL.DF", nullptr},
        {"a hard link to the candidate", {GENERAL}, "PRELOG.BBS", "GENERAL.DF"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board(c.files);
        if (c.link_to) CHECK_EQ(0, link((dir + "/" + c.link_to).c_str(), (dir + "/" + c.argument).c_str()));
        set_modified(dir + "/" + c.argument);
        ProgramRun run = run_detached(program_path(DATEFLIP), {c.argument}, dir);
        CHECK_EQ(0, run.status);
        CHECK_EQ(HINT, run.out);
        CHECK_EQ(LONG_AGO.tv_sec, modified(dir + "/" + c.argument).tv_sec);
        CHECK_EQ(GENERAL.data, read_file(dir + "/" + c.argument));
        CHECK_EQ(size_t(0), files_starting(dir, ".dateflip").size());
    }
}

TEST(the_new_file_keeps_the_old_targets_permissions_or_follows_the_umask) {
    struct Case {
        int old_mode;  // -1: no old target
        mode_t umask;
        int mode;
    } cases[] = {{0640, 022, 0640}, {0600, 077, 0600}, {0755, 022, 0755}, {-1, 022, 0644}, {-1, 027, 0640}};
    for (const Case& c : cases) {
        check_context("mode " + std::to_string(c.old_mode) + ", umask " + std::to_string(c.umask));
        std::string dir = make_board({GENERAL});
        if (c.old_mode >= 0) write_file(dir + "/PRELOG.BBS", "old", mode_t(c.old_mode));
        RunOptions options;
        options.umask = c.umask;
        CHECK_EQ(0, run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options).status);
        struct stat st {};
        stat((dir + "/PRELOG.BBS").c_str(), &st);
        CHECK_EQ(c.mode, int(st.st_mode & 07777));
        CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));
    }
    if (getuid() == 0) {
        // Root keeps the owner too: the board's own user still owns its screen.
        check_context("owner");
        std::string dir = make_board({GENERAL, OLD_TARGET});
        CHECK_EQ(0, chown((dir + "/PRELOG.BBS").c_str(), 65534, 65534));
        CHECK_EQ(0, run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir).status);
        struct stat st {};
        stat((dir + "/PRELOG.BBS").c_str(), &st);
        CHECK_EQ(65534u, st.st_uid);
        CHECK_EQ(65534u, st.st_gid);
    }
}

TEST(a_symbolic_link_as_target_stays_and_the_file_it_names_is_replaced) {
    std::string dir = make_board({GENERAL});
    mkdir((dir + "/screens").c_str(), 0777);
    write_file(dir + "/screens/PRELOG.BBS", OLD_TARGET.data);
    CHECK_EQ(0, symlink("screens/PRELOG.BBS", (dir + "/PRELOG.BBS").c_str()));
    ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir);
    CHECK_EQ(0, run.status);
    struct stat st {};
    CHECK_EQ(0, lstat((dir + "/PRELOG.BBS").c_str(), &st));
    CHECK(S_ISLNK(st.st_mode));
    CHECK_EQ(GENERAL.data, read_file(dir + "/screens/PRELOG.BBS"));
    CHECK_EQ(size_t(0), files_starting(dir + "/screens", ".dateflip").size());

    // A link to nothing is not written through.
    std::string dangling = make_board({GENERAL});
    CHECK_EQ(0, symlink("nowhere/PRELOG.BBS", (dangling + "/PRELOG.BBS").c_str()));
    run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dangling);
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string("\nWARNING! Could NOT open PRELOG.BBS\n"), run.err);
    CHECK_EQ(size_t(2), board_files(dangling).size());
}

TEST(what_the_user_may_not_write_is_left_as_it_was) {
    // As nobody: as root the modes would not stop anything.
    struct Case {
        const char* name;
        mode_t target_mode, dir_mode;
    } cases[] = {
        {"read-only target", 0444, 0777},
        {"target in a read-only directory", 0666, 0555},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board({GENERAL});
        write_file(dir + "/PRELOG.BBS", OLD_TARGET.data, c.target_mode);
        chmod(dir.c_str(), c.dir_mode);
        RunOptions options;
        options.unprivileged = true;
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        chmod(dir.c_str(), 0777);
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string("\nWARNING! Could NOT open PRELOG.BBS\n"), run.err);
        check_board({GENERAL, OLD_TARGET}, dir);
    }
}

TEST(a_full_disk_leaves_the_old_target_whole) {
    std::string disk = scratch_dir();
    if (getuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
        std::printf("  (skipped: a full disk needs root to mount a small tmpfs)\n");
        return;
    }
    write_file(disk + "/PRELOG.BBS", OLD_TARGET.data);
    std::string big(200000, 'x');  // more than the disk holds
    std::string dir = make_board({{"GENERAL.DF", big}});
    ProgramRun run = run_detached(program_path(DATEFLIP), {disk + "/PRELOG.BBS"}, dir);
    CHECK_EQ(1, run.status);
    CHECK_EQ("\nWARNING! Could NOT write " + disk + "/PRELOG.BBS\n", run.err);
    check_board({OLD_TARGET}, disk);  // and no temporary beside it
    umount2(disk.c_str(), MNT_DETACH);
}

TEST(a_reader_sees_the_old_file_or_the_new_one_whole) {
    // Two screens of different sizes take turns; a node reading meanwhile
    // must never see a mixture, a part, or no file.
    const std::string christmas(50000, 'C'), general(70000, 'g');
    std::string dir = make_board({{"1225DISP.DF", christmas}, {"GENERAL.DF", general}, {"PRELOG.BBS", general}});
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (!done) {
            bool exists;
            std::string seen = read_file(dir + "/PRELOG.BBS", &exists);
            if (!exists || (seen != christmas && seen != general)) ++torn;
            ++reads;
        }
    });
    int failures = 0;
    for (int i = 0; i < 60; ++i) {
        const char* date = i % 2 ? "2026-12-24" : "2026-12-25";
        failures += run_detached(program_path(DATEFLIP), {"--date", date, "PRELOG.BBS"}, dir).status != 0;
    }
    done = true;
    reader.join();
    CHECK_EQ(0, failures);
    CHECK_EQ(0, torn.load());
    CHECK(reads.load() > 60);
    CHECK_EQ(general, read_file(dir + "/PRELOG.BBS"));  // the last run's
}

TEST(a_signal_during_the_copy_leaves_the_old_target_and_no_temporary) {
    // The candidate is a pipe, so that the copy is known to be under way:
    // part of it is in the new file when the signal comes.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        check_context(strsignal(signal_number));
        std::string dir = make_board({OLD_TARGET});
        CHECK_EQ(0, mkfifo((dir + "/GENERAL.DF").c_str(), 0666));
        RunOptions options;
        options.while_running = [&](pid_t pid) {
            int feed = open((dir + "/GENERAL.DF").c_str(), O_WRONLY);
            std::string part(10000, 'p');
            CHECK(write(feed, part.data(), part.size()) == ssize_t(part.size()));
            // Once the new file holds it all, the copy waits for the rest.
            for (int tries = 0; tries < 2000; ++tries) {
                std::vector<std::string> temporary = files_starting(dir, ".dateflip");
                if (!temporary.empty() && read_file(dir + "/" + temporary[0]).size() == part.size()) break;
                usleep(5000);
            }
            CHECK_EQ(size_t(1), files_starting(dir, ".dateflip").size());
            kill(pid, signal_number);
            close(feed);
        };
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        CHECK_EQ(128 + signal_number, run.status);
        CHECK_EQ(std::string(), run.out);
        CHECK_EQ(size_t(0), files_starting(dir, ".dateflip").size());
        CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
    }
}

TEST(standard_output_that_cannot_be_written_is_a_failure) {
    std::string dir = make_board({GENERAL});
    RunOptions options;
    options.stdout_path = "/dev/full";
    ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
    // A failed run's log: its screen, then why it failed.
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string("\nCOMPLETE!  The files have been processed.\n"
                         "dateflip: standard output: No space left on device\n"),
             run.err);
    CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));  // the copy itself was made
}
