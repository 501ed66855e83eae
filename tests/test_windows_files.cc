// The Windows programs without a console, as the Task Scheduler or a
// board's event runs them: wine with standard input from /dev/null and
// output to files, which gives the program no console at all. What they
// write (UTF-8 with CR LF), their statuses, and what becomes of the files,
// as an unprivileged user when we are root so that read-only is read-only.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "check.h"
#include "hosted_runs.h"
#include "scenarios.h"
#include "unix_run.h"
#include "wine_run.h"

const char* closing_word() { return "windows"; }

static const std::string DATEFLIP = "dateflip.exe";
static const std::string& DATE = HOSTED_RUN_DATE;

static const Wine& wine() {
    static const Wine made = make_wine("test_windows_files");
    return made;
}

// A Windows text stream's lines.
static std::string crlf(const std::string& text) { return replace_all(text, "\n", "\r\n"); }

// An expected text as a run in `dir` writes it on Windows (tests/hosted_runs.h).
static std::string windows_text(const std::string& text, const std::string& dir) {
    return crlf(expected_text(text, windows_path(dir), "console", "Disk full"));
}

static ProgramRun run_windows(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& dir, int time_limit_ms = 20000, const Wine& in = wine(),
                              const std::string& stdout_path = "") {
    std::vector<std::string> argv = {windows_program(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.unprivileged = !in.as_root;
    options.never_waits = false;  // wine waits on its server all the time
    options.environment = wine_environment(in);
    options.time_limit_ms = time_limit_ms;
    options.stdout_path = stdout_path;
    return run_detached("/usr/bin/wine", argv, dir, options);
}

static const std::string HINT = crlf(DATEFLIP_HINT);

// The board holds exactly these files, each read-only as it was, and
// nothing a run left beside them; `untouched`: none was written (each keeps
// the old stamp it was given).
static void check_windows_board(const std::vector<BoardFile>& expected, const std::string& dir, bool untouched) {
    std::vector<BoardFile> actual = board_files(dir);
    check_files(expected, actual);
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) CHECK_EQ(expected[i].read_only, actual[i].read_only);
    CHECK_EQ(size_t(0), left_behind(dir));
    if (untouched) CHECK(old_stamps_kept(dir));
}

TEST(without_a_console_the_statuses_and_what_goes_to_the_log) {
    for (const HostedRun* c : hosted_runs(ON_WINDOWS)) {
        check_context(c->name);
        int failures = failed_checks();
        std::string dir = make_board(c->files);
        give_old_stamps(dir);
        ProgramRun run = run_windows(std::string(c->program) + ".exe", c->arguments, dir, 20000, wine(),
                                     c->stdout_full ? "/dev/full" : "");
        CHECK_EQ(c->status, run.status);
        CHECK_EQ(crlf(c->out), run.out);
        CHECK_EQ(windows_text(c->err, dir), run.err);
        check_windows_board(board_after_copy(c->files, c->copied, c->target), dir, !c->copied);
        count_case(failed_checks() == failures);
    }
    check_context("");
}

// cmd running a batch file, without a console, as a scheduled task runs one.
static ProgramRun run_batch(const std::string& batch, const std::string& dir) {
    RunOptions options;
    options.unprivileged = true;
    options.never_waits = false;
    options.environment = wine_environment(wine());
    return run_detached("/usr/bin/wine", {"cmd", "/c", batch}, dir, options);
}

// The short name wine gives a path, as cmd's %~s sees it.
static std::string short_name(const std::string& path) {
    std::string batch = scratch_dir() + "/SHORT.BAT";
    write_file(batch, "@for %%I in (\"" + windows_path(path) + "\") do @echo %%~sI\r\n");
    ProgramRun run = run_batch(windows_path(batch), "/");
    return run.out.substr(0, run.out.find_first_of("\r\n"));
}

TEST(a_display_file_under_another_name_is_refused_and_left_whole) {
    // The board in a folder whose name is no 8.3 name, so that it has a short one.
    std::string dir = scratch_dir() + "/Display Files";
    mkdir(dir.c_str(), 0777);
    chmod(dir.c_str(), 0777);
    // Another drive letter for the board's folder, as SUBST makes one.
    std::string drive = wine().prefix + "/dosdevices/y:";
    CHECK_EQ(0, symlink(dir.c_str(), drive.c_str()));
    std::string short_path = short_name(dir + "/GENERAL.DF");
    check_context("the short name " + short_path);
    CHECK(short_path.find('~') != std::string::npos);
    struct Name {
        const char* how;
        std::string name;
    };
    // Today's source, and another day's screen of the folder.
    const Name names[] = {
        {"in lower case", "general.df"},
        {"as a full path", windows_path(dir) + "\\GENERAL.DF"},
        {"as a \\\\?\\ path", "\\\\?\\" + windows_path(dir) + "\\GENERAL.DF"},
        {"by its short name", short_path},
        {"on another drive", "Y:\\GENERAL.DF"},
        {"on another drive in lower case", "y:\\general.df"},
        {"with forward slashes", "./GENERAL.DF"},
        {"another day's in lower case", "0101disp.df"},
        {"another day's as a \\\\?\\ path", "\\\\?\\" + windows_path(dir) + "\\0101DISP.DF"},
        {"another day's on another drive", "Y:0101DISP.DF"},
        // Windows drops a name's trailing dots and blanks: one file.
        {"another day's with a trailing dot", "0101DISP.DF."},
        {"another day's with a trailing blank", "0101DISP.DF "},
    };
    const BoardFile NEW_YEAR{"0101DISP.DF", "happy new year"};
    for (const Name& n : names) {
        check_context(std::string("a display file ") + n.how + ": " + n.name);
        int failures = failed_checks();
        for (const BoardFile& f : board_files(dir)) unlink((dir + "/" + f.name).c_str());
        write_board(dir, {GENERAL, read_only(DATED), NEW_YEAR});
        give_old_stamps(dir);
        ProgramRun run = run_windows(DATEFLIP, {"--date", "1995-01-02", n.name}, dir);
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string(), run.out);
        // (The folder as the log names it is wine's: Y:\\, by the drive that names it too.)
        const std::string reason = ": a display file, which DATEFLIP only reads)\r\n";
        CHECK_EQ(0u, run.err.find("dateflip: WARNING! Could NOT open " + n.name + " (in "));
        CHECK(run.err.size() > reason.size() && run.err.substr(run.err.size() - reason.size()) == reason);
        check_windows_board({NEW_YEAR, read_only(DATED), GENERAL}, dir, true);
        count_case(failed_checks() == failures);
    }
    check_context("");
    unlink(drive.c_str());
}

// A node still sending the logon screen to a caller (sharing it to be read
// and written, as fopen does, but not to be replaced), or an editor that
// has a holiday file open at midnight (sharing nothing): the run waits for
// the holder, says so after a second, and goes on once it lets go; all the
// waits of one run together last 30 s, and then the run goes on as without
// them: the candidate passed over, the target refused before anything is
// written. The rows run side by side, each with its holders.
TEST(files_held_open_are_waited_for_30_seconds_in_all) {
    struct Hold {
        const char* file;
        int ms;
        bool read_write;  // the holder lets others read and write it
    };
    struct Case {
        const char* name;
        std::vector<BoardFile> files;
        std::vector<Hold> holds;
        int status;
        std::string out, err;
        const char* copied;
    };
    auto waiting = [](const std::string& file) {
        return "dateflip: waiting for " + file + ", which another program has open\n";
    };
    const Case cases[] = {
        {"the target, let go after a few seconds", {GENERAL, OLD_TARGET}, {{"PRELOG.BBS", 5000, false}}, 0,
         DATEFLIP_HINT, waiting("PRELOG.BBS"), "GENERAL.DF"},
        {"the target as a node sends it, let go after a few seconds", {GENERAL, OLD_TARGET},
         {{"PRELOG.BBS", 5000, true}}, 0, DATEFLIP_HINT, waiting("PRELOG.BBS"), "GENERAL.DF"},
        {"a holiday file in an editor, let go after a few seconds", {DATED, GENERAL, OLD_TARGET},
         {{"09201995.DF", 5000, false}}, 0, DATEFLIP_HINT, waiting("09201995.DF"), "09201995.DF"},
        {"a holiday file and the target, held for longer than all the waits", {DATED, GENERAL, OLD_TARGET},
         {{"09201995.DF", 38000, false}, {"PRELOG.BBS", 38000, true}}, 1, "",
         waiting("09201995.DF") + "dateflip: 09201995.DF passed over (in {dir}, for 09/20/1995: Sharing violation)\n" +
             "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: Sharing violation)\n",
         nullptr},
    };
    const size_t count = sizeof cases / sizeof cases[0];
    struct Outcome {
        std::string dir;
        ProgramRun run;
        std::vector<ProgramRun> held;
    };
    std::vector<Outcome> outcomes(count);
    windows_program(DATEFLIP), windows_program("helpers/hold.exe");  // copied once, before the threads
    for (size_t i = 0; i < count; ++i) {
        outcomes[i].dir = make_board(cases[i].files);
        give_old_stamps(outcomes[i].dir);
        outcomes[i].held.resize(cases[i].holds.size());
    }
    std::vector<std::string> readies(count * 2);
    for (std::string& ready : readies) ready = scratch_dir() + "/READY";
    std::vector<std::thread> rows;
    for (size_t i = 0; i < count; ++i)
        rows.emplace_back([&, i] {
            const Case& c = cases[i];
            Outcome& o = outcomes[i];
            std::vector<std::thread> holders;
            for (size_t h = 0; h < c.holds.size(); ++h)
                holders.emplace_back([&, h] {
                    const Hold& hold = c.holds[h];
                    std::vector<std::string> arguments = {hold.file, std::to_string(hold.ms),
                                                          windows_path(readies[2 * i + h])};
                    if (hold.read_write) arguments.push_back("read-write");
                    o.held[h] = run_windows("helpers/hold.exe", arguments, o.dir, hold.ms + 20000);
                });
            for (size_t h = 0; h < c.holds.size(); ++h)
                for (int waited = 0; access(readies[2 * i + h].c_str(), F_OK) != 0 && waited < 10000; waited += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            o.run = run_windows(DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, o.dir, 60000);
            for (std::thread& holder : holders) holder.join();
        });
    for (std::thread& row : rows) row.join();
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const Outcome& o = outcomes[i];
        check_context(c.name);
        int failures = failed_checks();
        for (const ProgramRun& held : o.held) CHECK_EQ(0, held.status);
        CHECK_EQ(c.status, o.run.status);
        CHECK_EQ(crlf(c.out), o.run.out);
        CHECK_EQ(windows_text(c.err, o.dir), o.run.err);
        check_windows_board(board_after_copy(c.files, c.copied, "PRELOG.BBS"), o.dir, !c.copied);
        count_case(failed_checks() == failures);
    }
    check_context("");
}

// ReplaceFileW gives the new file the target's name as it is given: the
// target is first named as its directory stores it, so that it keeps its
// long name when given by its short 8.3 one, and its case.
TEST(a_replaced_target_keeps_its_stored_name) {
    const BoardFile LONG_NAMED{"Logon Screen Long.BBS", OLD_TARGET.data};
    // The short name as cmd's "dir /x" lists it beside the long one (its
    // %~s gives a file's long name back).
    std::string probe = make_board({LONG_NAMED});
    RunOptions options;
    options.unprivileged = true;
    options.never_waits = false;
    options.environment = wine_environment(wine());
    std::string listing = run_detached("/usr/bin/wine", {"cmd", "/c", "dir", "/x", windows_path(probe)}, "/", options).out;
    size_t end = listing.find(" " + LONG_NAMED.name), start = listing.rfind(' ', end - 1);
    std::string short_base = end == std::string::npos || start == std::string::npos ? "" : listing.substr(start + 1, end - start - 1);
    check_context("the short name " + short_base + " in:\n" + listing);
    CHECK(short_base.find('~') != std::string::npos);
    struct Row {
        const char* how;
        std::string given, stored;
    };
    const Row rows[] = {
        {"by its short name", short_base, LONG_NAMED.name},
        {"in another case", "prelog.bbs", "PRELOG.BBS"},
        {"as a full path in another case", "", "PRELOG.BBS"},
    };
    for (const Row& r : rows) {
        check_context(std::string("a target ") + r.how);
        int failures = failed_checks();
        std::vector<BoardFile> files = {GENERAL, OLD_TARGET, LONG_NAMED};
        std::string dir = make_board(files);
        std::string given = r.given.empty() ? windows_path(dir) + "\\prelog.bbs" : r.given;
        ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, given}, dir);
        CHECK_EQ(0, run.status);
        CHECK_EQ(HINT, run.out);
        CHECK_EQ(std::string(), run.err);
        check_windows_board(board_after_copy(files, "GENERAL.DF", r.stored.c_str()), dir, false);
        count_case(failed_checks() == failures);
    }
    check_context("");
}

// The attributes of a file as wine's GetFileAttributesW reads them, after
// setting them to `set` where given; 0 when the helper fails.
static unsigned attributes_of(const std::string& dir, const std::string& name, unsigned set = 0) {
    std::vector<std::string> arguments = {name};
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", set);
    if (set) arguments.push_back(hex);
    ProgramRun run = run_windows("helpers/attrs.exe", arguments, dir);
    return run.status == 0 ? unsigned(std::strtoul(run.out.c_str(), nullptr, 16)) : 0;
}

// A replaced target keeps its hidden and system attributes, which a move of
// the new file over it would drop; wine keeps them in the user.DOSATTRIB
// extended attribute, which the scratch folder's file system must hold.
// (Archive: wine shows it on every file, set or not.)
TEST(a_replaced_target_keeps_its_hidden_and_system_attributes) {
    const unsigned HIDDEN = 0x2, SYSTEM = 0x4, ARCHIVE = 0x20;
    struct Row {
        const char* name;
        unsigned set;
    };
    const Row rows[] = {{"hidden", HIDDEN},
                        {"system", SYSTEM},
                        {"hidden and system", HIDDEN | SYSTEM},
                        {"hidden with archive", HIDDEN | ARCHIVE},
                        {"system with archive", SYSTEM | ARCHIVE},
                        {"hidden and system with archive", HIDDEN | SYSTEM | ARCHIVE}};
    for (const Row& r : rows) {
        check_context(std::string("a ") + r.name + " target");
        int failures = failed_checks();
        std::string dir = make_board({GENERAL, OLD_TARGET});
        // The board's user's file, as on a board: wine sets attributes only on a file of its user's.
        CHECK_EQ(0, chown((dir + "/PRELOG.BBS").c_str(), wine_user(), wine_user()));
        unsigned before = attributes_of(dir, "PRELOG.BBS", r.set);
        if ((before & (HIDDEN | SYSTEM)) != (r.set & (HIDDEN | SYSTEM)))
            check_failed(__FILE__, __LINE__, "the scratch folder's file system keeps no DOS attributes (wine's "
                                             "user.DOSATTRIB): it has to keep user extended attributes");
        ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, dir);
        CHECK_EQ(0, run.status);
        CHECK_EQ(std::string(), run.err);
        check_windows_board(board_after_copy({GENERAL, OLD_TARGET}, "GENERAL.DF", "PRELOG.BBS"), dir, false);
        CHECK_EQ(show_value((r.set & (HIDDEN | SYSTEM)) | ARCHIVE), show_value(attributes_of(dir, "PRELOG.BBS")));
        CHECK_EQ(show_value(ARCHIVE), show_value(attributes_of(dir, "GENERAL.DF")));
        count_case(failed_checks() == failures);
    }
    check_context("");
}

// As root wine opens a read-only file for writing: the replacement refuses
// it all the same, as Windows does (CI runs as root).
TEST(a_read_only_target_is_refused_as_root_too) {
    if (getuid() != 0) {
        std::printf("  not root: the read-only target runs as this user only\n");
        return;
    }
    // Root's own prefix, for this run alone: it goes once the run is done.
    Wine as_root = make_wine("test_windows_files as root", "", true);
    std::string dir = make_board({GENERAL, read_only(OLD_TARGET)});
    give_old_stamps(dir);
    ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, dir, 20000, as_root);
    stop_wine(as_root);
    std::filesystem::remove_all(as_root.prefix);
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string(), run.out);
    CHECK_EQ(windows_text("dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: Access denied)\n", dir), run.err);
    check_windows_board({GENERAL, read_only(OLD_TARGET)}, dir, true);
}

// Run with an administrator's rights (as wine runs every program, and the
// Task Scheduler a task as SYSTEM), DATEFLIP takes no file of more than one
// name: a board account could have made GENERAL.DF a hard link to a file
// only the run may read, to read it in PRELOG.BBS. The same run as a user's
// own (limited) copies it. (Wine 8 makes no reparse points: a Unix symbolic
// link is followed, and CreateSymbolicLinkW makes nothing.)
TEST(an_elevated_run_takes_no_file_of_more_than_one_name) {
    const std::string MORE_NAMES = "a file of more than one name (a hard link), which a run as an administrator or "
                                   "SYSTEM does not take, as another account may have made it";
    const std::string SECRET = "SECRET.TXT";
    struct Row {
        const char* name;
        const char* linked;  // the board's file that SECRET.TXT is another name of
        bool limited;
        int status;
        std::string out, err;
        const char* copied;
    };
    const Row rows[] = {
        {"a candidate", "GENERAL.DF", false, 1, "",
         "dateflip: GENERAL.DF passed over (in {dir}, for 09/20/1995: " + MORE_NAMES +
             ")\ndateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, for 09/20/1995: no 09201995.DF or "
             "0920DISP.DF; GENERAL.DF passed over)\n",
         nullptr},
        {"the target", "PRELOG.BBS", false, 1, "",
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: " + MORE_NAMES + ")\n", nullptr},
        {"a candidate, in a user's own run", "GENERAL.DF", true, 0, DATEFLIP_HINT, "", "GENERAL.DF"},
    };
    for (const Row& r : rows) {
        check_context(std::string("a hard link as ") + r.name);
        int failures = failed_checks();
        std::vector<BoardFile> files = {GENERAL, OLD_TARGET};
        std::string dir = make_board(files);
        CHECK_EQ(0, link((dir + "/" + r.linked).c_str(), (dir + "/" + SECRET).c_str()));
        files.push_back({SECRET, r.linked == GENERAL.name ? GENERAL.data : OLD_TARGET.data});
        give_old_stamps(dir);
        std::vector<std::string> arguments = {"--date", DATE, "PRELOG.BBS"};
        if (r.limited) arguments.insert(arguments.begin(), windows_path(windows_program(DATEFLIP)));
        ProgramRun run = run_windows(r.limited ? "helpers/limited.exe" : DATEFLIP, arguments, dir);
        CHECK_EQ(r.status, run.status);
        CHECK_EQ(crlf(r.out), run.out);
        CHECK_EQ(windows_text(r.err, dir), run.err);
        check_windows_board(board_after_copy(files, r.copied, "PRELOG.BBS"), dir, !r.copied);
        count_case(failed_checks() == failures);
    }
    check_context("");
}

// A device's name for a file in a folder, in the "\\?\" or "\\.\" form,
// makes a file of that name, which is never what a sysop means: refused,
// and nothing made (Windows keeps COM and LPT with a superscript 1, 2 or 3
// too). The device itself in that form is written.
TEST(a_device_s_name_in_a_folder_in_the_long_form_is_refused) {
    struct Row {
        const char* prefix;
        const char* device;
    };
    const Row rows[] = {{"\\\\?\\", "NUL"},      {"\\\\?\\", "nul.txt"},   {"\\\\?\\", "COM1"},
                        {"\\\\?\\", "Lpt9.BBS"}, {"\\\\?\\", "AUX .BBS"}, {"\\\\?\\", "CONOUT$"},
                        {"\\\\.\\", "NUL"},      {"\\\\.\\", "con.bbs"},   {"\\\\?\\", "COM\u00b9"},
                        {"\\\\?\\", "lpt\u00b3.BBS"}};
    for (const Row& r : rows) {
        std::string dir = make_board({GENERAL, OLD_TARGET});
        std::string target = r.prefix + windows_path(dir) + "\\" + r.device;
        check_context(target);
        int failures = failed_checks();
        give_old_stamps(dir);
        ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, target}, dir);
        CHECK_EQ(1, run.status);
        CHECK_EQ(crlf("dateflip: WARNING! Could NOT open " + target + " (in " + windows_path(dir) +
                      ": a device's name, which this form would make a file of)\n"),
                 run.err);
        check_windows_board({GENERAL, OLD_TARGET}, dir, true);
        count_case(failed_checks() == failures);
    }
    for (const char* device : {"\\\\.\\NUL", "\\\\?\\NUL"}) {
        check_context(std::string("the device itself: ") + device);
        std::string dir = make_board({GENERAL, OLD_TARGET});
        give_old_stamps(dir);
        ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, device}, dir);
        CHECK_EQ(0, run.status);
        CHECK_EQ(std::string(), run.err);
        check_windows_board({GENERAL, OLD_TARGET}, dir, true);
    }
    check_context("a name that only begins as a device's");
    std::string dir = make_board({GENERAL});
    ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, "\\\\?\\" + windows_path(dir) + "\\NULL.BBS"}, dir);
    CHECK_EQ(0, run.status);
    check_windows_board(board_after_copy({GENERAL}, "GENERAL.DF", "NULL.BBS"), dir, false);
    check_context("");
}

// Names beyond the old limits: a path longer than MAX_PATH's 260, and names
// outside ASCII, in the arguments and in the folder the log names.
TEST(long_paths_and_names_outside_ascii) {
    const std::string LONG = std::string(100, 'A') + "/" + std::string(100, 'B') + "/" + std::string(100, 'C');
    const std::string LONG_WINDOWS = replace_all(LONG, "/", "\\");
    std::string dir = make_board({GENERAL});
    std::filesystem::create_directories(dir + "/" + LONG);
    for (std::string sub = LONG; !sub.empty(); sub = sub.substr(0, sub.rfind('/') == std::string::npos ? 0 : sub.rfind('/')))
        chmod((dir + "/" + sub).c_str(), 0777);
    write_file(dir + "/" + LONG + "/PRELOG.BBS", OLD_TARGET.data);
    check_context("a target " + std::to_string(windows_path(dir).size() + LONG.size() + 12) + " characters long");
    ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, LONG_WINDOWS + "\\PRELOG.BBS"}, dir);
    CHECK_EQ(0, run.status);
    CHECK_EQ(HINT, run.out);
    CHECK_EQ(std::string(), run.err);
    check_files({{"PRELOG.BBS", GENERAL.data}}, board_files(dir + "/" + LONG));
    CHECK_EQ(size_t(0), left_behind(dir + "/" + LONG));

    check_context("a long name in a missing directory");
    run = run_windows(DATEFLIP, {"--date", DATE, LONG_WINDOWS + "\\NODIR\\PRELOG.BBS"}, dir);
    CHECK_EQ(1, run.status);
    CHECK_EQ(crlf("dateflip: WARNING! Could NOT open " + LONG_WINDOWS + "\\NODIR\\PRELOG.BBS (in " + windows_path(dir) +
                  ": Path not found)\n"),
             run.err);

    check_context("a target outside ASCII");
    const std::string UMLAUT_TARGET = "LOG\xC3\x96N.BBS", GREEK_TARGET = "\xCE\xA9MEGA.BBS";
    std::string board = make_board({GENERAL});
    give_old_stamps(board);
    for (const std::string& target : {UMLAUT_TARGET, GREEK_TARGET}) {
        run = run_windows(DATEFLIP, {"--date", DATE, target}, board);
        CHECK_EQ(0, run.status);
        CHECK_EQ(HINT, run.out);
        CHECK_EQ(std::string(), run.err);
    }
    check_windows_board({GENERAL, {UMLAUT_TARGET, GENERAL.data}, {GREEK_TARGET, GENERAL.data}}, board, false);

    check_context("a folder outside ASCII in the log");
    std::string folder = scratch_dir() + "/Tafel-\xC3\x9C";
    mkdir(folder.c_str(), 0777);
    chmod(folder.c_str(), 0777);
    run = run_windows(DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, folder);
    CHECK_EQ(1, run.status);
    CHECK_EQ(crlf("dateflip: WARNING! Could NOT find GENERAL.DF (in " + windows_path(folder) +
                  ", for 09/20/1995: no 09201995.DF, 0920DISP.DF or GENERAL.DF)\n"),
             run.err);
    check_context("");
}

// The sample board as a sysop unpacks it, on today's date (the local one, as wine gives it).
TEST(the_sample_board_on_today_s_date) {
    const std::vector<BoardFile> board = board_files("examples/board");
    std::string dir = make_board(board);
    std::string dated = today("%m%d%Y.DF"), annual = today("%m%dDISP.DF");
    // The first of today's candidates that the board has: dated, annual, general.
    const char* copied = nullptr;
    for (const char* candidate : {dated.c_str(), annual.c_str(), "GENERAL.DF"})
        for (const BoardFile& f : board)
            if (!copied && f.name == candidate) copied = candidate;
    check_context(std::string("copying ") + copied);
    ProgramRun run = run_windows(DATEFLIP, {"PRELOG.BBS"}, dir);
    CHECK_EQ(0, run.status);
    CHECK_EQ(HINT, run.out);
    CHECK_EQ(std::string(), run.err);
    check_windows_board(board_after_copy(board, copied, "PRELOG.BBS"), dir, false);
    check_context("");
}

TEST(a_folder_named_as_a_candidate_is_passed_over) {
    std::string dir = make_board({ANNUAL});
    mkdir((dir + "/09201995.DF").c_str(), 0777);
    ProgramRun run = run_windows(DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, dir);
    CHECK_EQ(1, run.status);  // done, but the sysop should look
    CHECK_EQ(HINT, run.out);
    CHECK_EQ(windows_text("dateflip: 09201995.DF passed over (in {dir}, for 09/20/1995: a directory, not a regular file)\n",
                         dir),
             run.err);
    check_windows_board(board_after_copy({ANNUAL}, "0920DISP.DF", "PRELOG.BBS"), dir, false);
}

// The Windows README's steps as they stand, in the prefix's drive C: the try
// on a scratch copy, steps 1 to 4 over a board with screens of its own, and
// the nightly batch file they make, whose log folder the steps made.
TEST(the_readme_s_steps_keep_the_sysop_s_files_and_the_nightly_batch_runs) {
    std::string steps, nightly;
    bool in_steps = false, in_batch = false;
    std::string text = read_file("dist/windows/README.TXT");
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.rfind("  Any kind of file can be swapped", 0) == 0) in_steps = true;
        if (line.rfind("   Run it from your board's event list", 0) == 0) in_steps = false;
        if (!in_steps || line.rfind("    ", 0) != 0 || line.size() < 5 || line[4] == ' ') continue;
        line = line.substr(4);
        if (line == "@echo off") in_batch = true;
        (in_batch ? nightly : steps) += line + "\r\n";
    }
    check_context("the steps");
    CHECK(steps.find("if not exist C:\\BBS\\LOGS md C:\\BBS\\LOGS") != std::string::npos);
    CHECK(nightly.find("DATEFLIP.EXE PRELOG.BBS") != std::string::npos);

    std::string c = wine().prefix + "/drive_c", board = c + "/BBS/DISPLAY", samples = c + "/TARNWIN/SAMPLES";
    std::filesystem::create_directories(board);
    std::filesystem::create_directories(samples);
    write_file(c + "/TARNWIN/DATEFLIP.EXE", read_file("build/win/dateflip.exe"), 0755);
    for (const BoardFile& f : board_files("examples/board"))
        write_file(samples + "/" + f.name.substr(0, f.name.find('.')) + ".SMP", f.data);
    const std::vector<BoardFile> own = {{"1225DISP.DF", "the sysop's christmas screen"},
                                        {"GENERAL.DF", "the sysop's general screen"},
                                        {"PRELOG.BAK", "the sysop's older backup"},
                                        {"PRELOG.BBS", "the sysop's logon screen"}};
    write_board(board, own);
    write_file(c + "/STEPS.BAT", "@echo off\r\n" + steps);
    write_file(c + "/BBS/DAYSCR.BAT", nightly);
    if (getuid() == 0)
        CHECK_EQ(0, std::system(("chown -R " + std::to_string(wine_user()) + " '" + c + "/TARNWIN' '" + c + "/BBS' '" + c +
                                 "/STEPS.BAT'").c_str()));
    ProgramRun run = run_batch("C:\\STEPS.BAT", c);
    check_context("the steps, which said: " + run.out + run.err);
    std::vector<BoardFile> after = board_files(board);
    for (const BoardFile& f : own)
        for (const BoardFile& a : after)
            if (a.name == f.name) CHECK_EQ(f.data, a.data);
    CHECK_EQ(read_file("examples/board/1031DISP.DF"), read_file(board + "/1031DISP.DF"));  // the one the board had not
    CHECK_EQ(read_file(samples + "/PRELOG.SMP"), read_file("examples/board/PRELOG.BBS"));
    std::string tried = read_file(c + "/TARNWIN/TRY/PRELOG.BBS");
    CHECK(tried == read_file(c + "/TARNWIN/TRY/GENERAL.DF") || tried == read_file(c + "/TARNWIN/TRY/1225DISP.DF"));
    struct stat st;
    CHECK(stat((c + "/BBS/LOGS").c_str(), &st) == 0 && S_ISDIR(st.st_mode));

    check_context("the nightly batch file");
    run = run_batch("C:\\BBS\\DAYSCR.BAT", c);
    CHECK_EQ(0, run.status);
    CHECK_EQ(std::string(), run.out);  // a run that went well: no "see the log"
    // Today's screen: the annual one where the board has it for today, else the general one.
    bool exists = false;
    std::string annual = read_file(board + "/" + today("%m%dDISP.DF"), &exists);
    CHECK_EQ(exists ? annual : read_file(board + "/GENERAL.DF"), read_file(board + "/PRELOG.BBS"));
    CHECK_EQ(std::string(), read_file(c + "/BBS/LOGS/DATEFLIP.LOG"));
    check_context("");
}
