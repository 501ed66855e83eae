// The Linux programs as cron or a board's event runs them: no terminal,
// standard input from /dev/null. What they write, their statuses, and what
// becomes of the files.
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "check.h"
#include "hosted_runs.h"
#include "scenarios.h"
#include "unix_run.h"

static const std::string DATEFLIP = "dateflip";
static const std::string HINT = DATEFLIP_HINT;
static const std::string& DATE = HOSTED_RUN_DATE;

// An expected text as a run in `dir` writes it on Unix (tests/hosted_runs.h).
static std::string unix_text(const std::string& text, const std::string& dir) {
    return expected_text(text, dir, "terminal", "No space left on device");
}

TEST(without_a_terminal_the_statuses_and_what_goes_to_the_log) {
    for (const HostedRun* c : hosted_runs(ON_UNIX)) {
        check_context(c->name);
        std::string dir = make_board(c->files);
        RunOptions options;
        options.environment = c->environment;
        if (c->stdout_full) options.stdout_path = "/dev/full";
        ProgramRun run = run_detached(program_path(c->program), c->arguments, dir, options);
        CHECK_EQ(c->status, run.status);
        CHECK_EQ(c->out, run.out);
        CHECK_EQ(unix_text(c->err, dir), run.err);
        check_board(board_after_copy(c->files, c->copied, c->target), dir);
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

// A note at the end names the program as it was started, however long the
// name: cut to the note's line, which still ends, and nothing past it.
TEST(a_note_under_a_long_program_name_is_one_whole_line) {
    const std::string name(250, 'r');
    ProgramRun run = run_detached(program_path("rowsy", name), {}, make_board({}));
    CHECK_EQ(1, run.status);
    CHECK_EQ((name + ": no terminal to resize to 50 rows").substr(0, 198) + "\n", run.err);
}

TEST(a_target_already_in_place_is_not_written) {
    // The same bytes: done, and the time stamp stays. (The candidate itself, however it is
    // named, is a display file, which is refused.)
    const BoardFile SCREEN{"GENERAL.DF", std::string(5000, 'g')};  // more than the hint
    struct Case {
        const char* name;
        std::vector<BoardFile> files;
        std::string argument;
        const char* link_to;  // the target is made a hard link to this file
    } cases[] = {
        {"same bytes", {SCREEN, {"PRELOG.BBS", SCREEN.data}}, "PRELOG.BBS", nullptr},
        {"a hard link to another file of the same bytes", {SCREEN, {"OTHER.BBS", SCREEN.data}}, "PRELOG.BBS",
         "OTHER.BBS"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board(c.files);
        if (c.link_to) CHECK_EQ(0, link((dir + "/" + c.link_to).c_str(), (dir + "/" + c.argument).c_str()));
        set_modified(dir + "/" + c.argument);
        // Compared before anything is written: with a file size limit that
        // lets the hint through but not the screen, a copy would fail.
        RunOptions options;
        options.file_size_limit = long(HINT.size());
        ProgramRun run = run_detached(program_path(DATEFLIP), {c.argument}, dir, options);
        CHECK_EQ(0, run.status);
        CHECK_EQ(HINT, run.out);
        CHECK_EQ(LONG_AGO.tv_sec, modified(dir + "/" + c.argument).tv_sec);
        CHECK_EQ(SCREEN.data, read_file(dir + "/" + c.argument));
        CHECK_EQ(size_t(0), left_behind(dir));
    }
}

// Whether `path` is a symbolic link.
static bool is_link(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(a_display_file_is_only_read_and_never_the_target) {
    // Christmas: a run would copy 1225DISP.DF. A target that is a display
    // file of this folder, of any day and in any spelling, or that the
    // day's screens read, is refused before anything is opened, a dry run
    // too: status 1, the reason on the log, every file and link as it was.
    const BoardFile CHRISTMAS{"1225DISP.DF", "christmas screen"}, NEW_YEAR{"0101DISP.DF", "new year screen"};
    const BoardFile DATED_CHRISTMAS{"12252026.DF", "christmas 2026"};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // after --date 2026-12-25; {dir} and {base} as the board's
        std::vector<BoardFile> files;       // beside CHRISTMAS and NEW_YEAR
        const char* link = nullptr;         // made a link to `to`: symbolic, or a hard one
        const char* to = nullptr;
        bool hard = false;
    } cases[] = {
        {"the general screen on a holiday", {"GENERAL.DF"}, {GENERAL, OLD_TARGET}},
        {"a dry run", {"-n", "GENERAL.DF"}, {GENERAL, OLD_TARGET}},
        {"the day's own screen", {"1225DISP.DF"}, {GENERAL}},
        {"another day's screen", {"0101DISP.DF"}, {GENERAL}},
        {"a dated screen", {"12312026.DF"}, {{"12312026.DF", "new year's eve"}}},
        {"digits of no day", {"1332DISP.DF"}, {{"1332DISP.DF", "no day"}}},
        {"in lower case", {"0704disp.df"}, {{"0704disp.df", "fireworks"}}},
        {"by its full path", {"{dir}/0101DISP.DF"}, {GENERAL}},
        {"by another path", {"../{base}/./0101DISP.DF"}, {GENERAL}},
        {"a hard link to the day's screen", {"PRELOG.BBS"}, {GENERAL}, "PRELOG.BBS", "1225DISP.DF", true},
        // The general screen read through a link to the target: replacing the target would
        // change it, in whatever case the link is named.
        {"the general screen a link to it", {"PRELOG.BBS"}, {OLD_TARGET}, "GENERAL.DF", "PRELOG.BBS"},
        {"the general screen a link to it, in lower case", {"PRELOG.BBS"}, {OLD_TARGET}, "general.df", "PRELOG.BBS"},
        {"a display file a link elsewhere", {"GENERAL.DF"}, {{"screens.ans", "shared screen"}}, "GENERAL.DF",
         "screens.ans"},
        // The rules file and every file it names are display files too, on any day.
        {"the rules file", {"DATEFLIP.RUL"}, {GENERAL, {"DATEFLIP.RUL", "11/ThuFourth THANKS.DF\n"}}},
        {"a file the rules name", {"THANKS.DF"},
         {GENERAL, {"DATEFLIP.RUL", "11/ThuFourth THANKS.DF\n"}, {"THANKS.DF", "thanksgiving"}}},
        {"a file the rules name, in lower case", {"thanks.df"},
         {GENERAL, {"DATEFLIP.RUL", "11/ThuFourth THANKS.DF\n"}, {"thanks.df", "thanksgiving"}}},
        {"a file of the rules, a link to the target", {"PRELOG.BBS"},
         {GENERAL, OLD_TARGET, {"DATEFLIP.RUL", "11/ThuFourth THANKS.DF\n"}}, "THANKS.DF", "PRELOG.BBS"},
        // With the day's dated file there, no run reads the folder: the rules
        // file and its files are found in the spellings a copy from DOS gives all the same.
        {"a file the rules name, the rules in lower case, the dated file there", {"THANKS.DF"},
         {DATED_CHRISTMAS, {"dateflip.rul", "11/ThuFourth THANKS.DF\n"}, {"THANKS.DF", "thanksgiving"}}},
        {"a file of the rules in lower case, a link to the target, the dated file there", {"PRELOG.BBS"},
         {DATED_CHRISTMAS, OLD_TARGET, {"DATEFLIP.RUL", "11/ThuFourth THANKS.DF\n"}}, "thanks.df", "PRELOG.BBS"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::vector<BoardFile> files = c.files;
        files.push_back(CHRISTMAS);
        files.push_back(NEW_YEAR);
        std::string dir = make_board(files), base = dir.substr(dir.rfind('/') + 1);
        if (c.link && c.hard) CHECK_EQ(0, link((dir + "/" + c.to).c_str(), (dir + "/" + c.link).c_str()));
        else if (c.link) CHECK_EQ(0, symlink(c.to, (dir + "/" + c.link).c_str()));
        std::vector<BoardFile> before = board_files(dir);
        std::vector<std::string> arguments = {"--date", "2026-12-25"};
        for (const std::string& a : c.arguments) arguments.push_back(replace_all(replace_all(a, "{dir}", dir), "{base}", base));
        ProgramRun run = run_detached(program_path(DATEFLIP), arguments, dir);
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string(), run.out);
        CHECK_EQ("dateflip: WARNING! Could NOT open " + arguments.back() + " (in " + dir +
                     ": a display file, which DATEFLIP only reads)\n",
                 run.err);
        check_board(before, dir);
        if (c.link && !c.hard) CHECK(is_link(dir + "/" + c.link));
        CHECK_EQ(size_t(0), left_behind(dir));
    }

    // A name of such a form that is no display file of this folder, or a new
    // one, is a target like any other: it gets the day's screen.
    const struct {
        const char* name;
        std::vector<BoardFile> files;
        const char* target;
    } ordinary[] = {
        {"a new dated screen", {}, "12312030.DF"},
        {"a display file's name in another folder", {{"old/GENERAL.DF", "an old general screen"}}, "old/GENERAL.DF"},
        {"a name of no form", {{"XMAS.DF", "not a display file"}}, "XMAS.DF"},
        {"a display file's name and more", {{"0101DISP.DF.bak", "a backup"}}, "0101DISP.DF.bak"},
    };
    for (const auto& c : ordinary) {
        check_context(c.name);
        std::string dir = make_board({CHRISTMAS, NEW_YEAR, GENERAL});
        mkdir((dir + "/old").c_str(), 0777);
        // The board user's, as the board is: root's run acts as that user in its folders.
        if (getuid() == 0) CHECK_EQ(0, chown((dir + "/old").c_str(), NOBODY, NOBODY));
        for (const BoardFile& f : c.files) write_file(dir + "/" + f.name, f.data);
        ProgramRun run = run_detached(program_path(DATEFLIP), {"--date", "2026-12-25", c.target}, dir);
        CHECK_EQ(0, run.status);
        CHECK_EQ(std::string(), run.err);
        CHECK_EQ(CHRISTMAS.data, read_file(dir + "/" + c.target));
        CHECK_EQ(GENERAL.data, read_file(dir + "/GENERAL.DF"));
        CHECK_EQ(NEW_YEAR.data, read_file(dir + "/0101DISP.DF"));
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
    // Root's keeping the owner: tests/test_unix_rights.cc.
}

TEST(a_target_of_the_same_size_that_differs_in_one_byte_is_replaced) {
    // The comparison reads both in blocks of 128 KiB: a difference at either
    // end, and either side of a block's edge.
    std::string screen(300000, ' ');
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = char('A' + i * 7 % 26);
    for (size_t at : {size_t(0), size_t(131071), size_t(131072), screen.size() - 1}) {
        check_context("byte " + std::to_string(at));
        std::string old = screen;
        old[at] = '!';
        std::string dir = make_board({{"GENERAL.DF", screen}, {"PRELOG.BBS", old}});
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir);
        CHECK_EQ(0, run.status);
        CHECK(read_file(dir + "/PRELOG.BBS") == screen);
    }
}

// What a descriptor of the running program names.
static std::string named_by(pid_t pid, uint64_t fd) {
    char path[PATH_MAX] = "";
    ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, size_t(length)) : "";
}

NATIVE_TEST(the_new_file_reaches_the_disk_before_the_rename_and_the_rename_before_the_end) {
    // A crash soon after the nightly run must not bring the old screen back:
    // the new file is flushed, then renamed over the target, then the folder is flushed.
    for (bool nameless_refused : {false, true}) {
        check_context(nameless_refused ? "a named new file" : "a nameless new file");
        std::string dir = make_board({GENERAL, OLD_TARGET});
        std::vector<std::string> seen;
        RunOptions options;
        options.refuse_nameless_files = nameless_refused;
        options.noted_calls = {SYS_fsync, SYS_fdatasync, SYS_sync_file_range, SYS_rename, SYS_renameat, SYS_renameat2};
        options.at_noted_call = [&](pid_t pid, long call, uint64_t fd) {
            bool flush = call == SYS_fsync || call == SYS_fdatasync || call == SYS_sync_file_range;
            std::string what = !flush ? "rename" : named_by(pid, fd) == dir ? "flush the folder" : "flush a file";
            seen.push_back(what + (read_file(dir + "/PRELOG.BBS") == OLD_TARGET.data ? ", the old target" : ", the new"));
        };
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        CHECK_EQ(0, run.status);
        CHECK(seen == std::vector<std::string>({"flush a file, the old target", "rename, the old target",
                                                "flush the folder, the new"}));
    }
}

TEST(a_target_with_other_names_is_replaced_and_said_so) {
    // The other names keep the old screen: only writing in place would reach them.
    for (int names : {2, 3}) {
        check_context(std::to_string(names) + " names");
        std::string dir = make_board({GENERAL, OLD_TARGET});
        for (int n = 2; n <= names; ++n)
            CHECK_EQ(0, link((dir + "/PRELOG.BBS").c_str(), (dir + "/NODE" + std::to_string(n) + ".BBS").c_str()));
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir);
        CHECK_EQ(1, run.status);
        CHECK_EQ(HINT, run.out);
        CHECK_EQ(names == 2 ? "dateflip: PRELOG.BBS has another name, which keeps the old screen (use a symbolic "
                              "link for a second name)\n"
                            : "dateflip: PRELOG.BBS has 2 other names, which keep the old screen (use a symbolic "
                              "link for a second name)\n",
                 run.err);
        CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));
        CHECK_EQ(OLD_TARGET.data, read_file(dir + "/NODE2.BBS"));
    }
}

NATIVE_TEST(a_display_file_rewritten_during_the_copy_is_copied_again_or_the_old_target_kept) {
    // An editor saves GENERAL.DF while the copy runs (4 MiB, 1 MiB a step),
    // after the first step: copied once more, whole; rewritten on every
    // step, the old target stays.
    const std::string OLD(4 << 20, 'o'), NEW(2 << 20, 'n'), OTHER(3 << 20, 'm');
    for (bool every_step : {false, true}) {
        check_context(every_step ? "rewritten on every step" : "rewritten once");
        std::string dir = make_board({{"GENERAL.DF", OLD}, OLD_TARGET});
        int steps = 0;
        RunOptions options;
        options.noted_calls = {SYS_copy_file_range};
        options.at_noted_call = [&](pid_t, long, uint64_t) {
            if (++steps == 2 || (every_step && steps > 2)) write_file(dir + "/GENERAL.DF", steps % 2 ? OTHER : NEW);
        };
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        CHECK_EQ(every_step ? 1 : 0, run.status);
        CHECK_EQ(every_step ? unix_text("dateflip: WARNING! Could NOT read GENERAL.DF (in {dir}: GENERAL.DF changed while "
                                     "it was copied)\n",
                                     dir)
                            : "",
                 run.err);
        CHECK(read_file(dir + "/PRELOG.BBS") == (every_step ? OLD_TARGET.data : NEW));
        CHECK_EQ(size_t(0), left_behind(dir));
    }
}

TEST(a_sparse_display_file_is_copied_with_its_holes) {
    // 64 MiB, of which three short runs are data: the copy costs what they cost.
    std::string dir = make_board({OLD_TARGET});
    std::string general = dir + "/GENERAL.DF";
    write_file(general, "");
    int fd = open(general.c_str(), O_WRONLY);
    const off_t SIZE = 64 << 20;
    CHECK(pwrite(fd, "start", 5, 0) == 5 && pwrite(fd, "middle", 6, SIZE / 2) == 6 && pwrite(fd, "end", 3, SIZE - 3) == 3);
    close(fd);
    ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir);
    CHECK_EQ(0, run.status);
    struct stat source {}, copy {};
    stat(general.c_str(), &source);
    stat((dir + "/PRELOG.BBS").c_str(), &copy);
    CHECK_EQ(SIZE, copy.st_size);
    CHECK(copy.st_blocks <= source.st_blocks + 64);  // a few blocks more at most
    CHECK(read_file(dir + "/PRELOG.BBS") == read_file(general));
}

NATIVE_TEST(the_folder_is_read_at_most_once_and_only_for_a_name_missing_as_written) {
    // A folder of 100,000 files costs a read of it: none when today's dated
    // file is there, one however many names are missing.
    struct Case {
        const char* name;
        std::vector<BoardFile> files;
        int reads;  // -1: as many as the one read of the next case
    } cases[] = {
        {"today's dated file there", {DATED, GENERAL, OLD_TARGET}, 0},
        {"and the rules file and its file in lower case",
         {DATED, GENERAL, OLD_TARGET, {"dateflip.rul", "09/20 XMAS.DF\n"}, {"xmas.df", "xmas"}}, 0},
        {"the dated file missing", {ANNUAL, GENERAL, OLD_TARGET}, -1},
        {"the dated and the annual file missing", {GENERAL, OLD_TARGET}, -1},
        {"and the target missing too", {GENERAL}, -1},
        {"the lower-case general file", {LOWER_GENERAL, OLD_TARGET}, -1},
    };
    int one_read = -1;
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board(c.files);
        int reads = 0;
        RunOptions options;
        options.noted_calls = {SYS_getdents64, SYS_getdents};
        options.at_noted_call = [&](pid_t, long, uint64_t) { ++reads; };
        ProgramRun run = run_detached(program_path(DATEFLIP), {"--date", DATE, "PRELOG.BBS"}, dir, options);
        CHECK_EQ(0, run.status);
        if (one_read < 0 && c.reads < 0) one_read = reads;
        CHECK(reads > 0 || c.reads == 0);
        CHECK_EQ(c.reads < 0 ? one_read : c.reads, reads);
    }
}

TEST(another_spelling_of_a_missing_target_is_said) {
    // prelog.bbs beside PRELOG.BBS: done as asked, but the board's screen is PRELOG.BBS.
    struct Case {
        const char* target;
        std::string note;
    } cases[] = {
        {"prelog.bbs", "dateflip: prelog.bbs is not there, but PRELOG.BBS is: that file is left as it was\n"},
        {"nodes/prelog.bbs",
         "dateflip: nodes/prelog.bbs is not there, but nodes/PRELOG.BBS is: that file is left as it was\n"},
    };
    for (const Case& c : cases) {
        check_context(c.target);
        std::string dir = make_board({GENERAL});
        std::string nodes = std::string(c.target).find('/') != std::string::npos ? dir + "/nodes" : dir;
        mkdir((dir + "/nodes").c_str(), 0777);
        if (getuid() == 0) CHECK_EQ(0, chown((dir + "/nodes").c_str(), NOBODY, NOBODY));
        write_file(nodes + "/PRELOG.BBS", OLD_TARGET.data);
        ProgramRun run = run_detached(program_path(DATEFLIP), {c.target}, dir);
        CHECK_EQ(1, run.status);
        CHECK_EQ(HINT, run.out);
        CHECK_EQ(c.note, run.err);
        CHECK_EQ(OLD_TARGET.data, read_file(nodes + "/PRELOG.BBS"));
        CHECK_EQ(GENERAL.data, read_file(dir + "/" + c.target));
    }
}

TEST(a_folder_that_cannot_be_listed_is_said) {
    // The display files' folder entered but not read (as its user: mode 311,
    // as mode 711 is to others): names in another case cannot be looked for,
    // and the run says so as it takes the general screen.
    std::string dir = make_board({GENERAL}), screens = make_board({OLD_TARGET});
    CHECK_EQ(0, chmod(dir.c_str(), 0311));
    RunOptions options;
    options.unprivileged = true;
    ProgramRun run = run_detached(program_path(DATEFLIP), {"--date", DATE, screens + "/PRELOG.BBS"}, dir, options);
    CHECK_EQ(0, chmod(dir.c_str(), 0777));
    CHECK_EQ(1, run.status);
    CHECK_EQ(HINT, run.out);
    CHECK_EQ(unix_text("dateflip: {dir} could not be listed: names were looked for only as written (Permission denied)\n",
                    dir),
             run.err);
    CHECK_EQ(GENERAL.data, read_file(screens + "/PRELOG.BBS"));
}

TEST(a_dry_run_ends_as_the_run_would) {
    // The same status and lines, and a dry run changes nothing; where the run
    // would replace the target, the dry run names what it would copy.
    struct Case {
        const char* name;
        std::string target;
        std::function<void(const std::string& dir)> setup;
        bool unprivileged;  // as nobody: as root the folder's mode would not stop anything
        int status;
        std::string err;
        bool done;  // replaced, with a note
    } cases[] = {
        {"the root folder", "/", nullptr, false, 1, "dateflip: WARNING! Could NOT open / (in {dir}: Is a directory)\n",
         false},
        {"a missing folder", "nodir/x", nullptr, false, 1,
         "dateflip: WARNING! Could NOT open nodir/x (in {dir}: No such file or directory)\n", false},
        {"a folder", "somedir", [](const std::string& dir) { mkdir((dir + "/somedir").c_str(), 0777); }, false, 1,
         "dateflip: WARNING! Could NOT open somedir (in {dir}: Is a directory)\n", false},
        {"a read-only target", "PRELOG.BBS",
         [](const std::string& dir) { chmod((dir + "/PRELOG.BBS").c_str(), 0444); }, false, 1,
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: Permission denied)\n", false},
        {"a folder that takes no new file", "PRELOG.BBS", [](const std::string& dir) { chmod(dir.c_str(), 0555); },
         true, 1,
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: no new file could be made beside it, in {dir}: "
         "Permission denied)\n",
         false},
        {"a target with another name", "PRELOG.BBS",
         [](const std::string& dir) { link((dir + "/PRELOG.BBS").c_str(), (dir + "/NODE2.BBS").c_str()); }, false, 1,
         "dateflip: PRELOG.BBS has another name, which keeps the old screen (use a symbolic link for a second "
         "name)\n",
         true},
        {"a target that is a symbolic link", "PRELOG.BBS",
         [](const std::string& dir) {
             mkdir((dir + "/text").c_str(), 0777);
             rename((dir + "/PRELOG.BBS").c_str(), (dir + "/text/PRELOG.BBS").c_str());
             symlink("text/PRELOG.BBS", (dir + "/PRELOG.BBS").c_str());
         },
         false, 1,
         "dateflip: PRELOG.BBS is a symbolic link to text/PRELOG.BBS, which keeps the old screen (name the file "
         "itself)\n",
         true},
        {"another spelling", "prelog.bbs", nullptr, false, 1,
         "dateflip: prelog.bbs is not there, but PRELOG.BBS is: that file is left as it was\n", true},
    };
    for (const Case& c : cases) {
        for (bool dry_run : {true, false}) {
            check_context(std::string(c.name) + (dry_run ? ", dry run" : ""));
            std::string dir = make_board({GENERAL, OLD_TARGET});
            if (c.setup) c.setup(dir);
            std::vector<BoardFile> before = board_files(dir);
            RunOptions options;
            options.unprivileged = c.unprivileged;
            std::vector<std::string> arguments = {c.target};
            if (dry_run) arguments.insert(arguments.begin(), "-n");
            ProgramRun run = run_detached(program_path(DATEFLIP), arguments, dir, options);
            chmod(dir.c_str(), 0777);
            CHECK_EQ(c.status, run.status);
            CHECK_EQ(unix_text(c.err, dir), run.err);
            CHECK_EQ(!c.done ? "" : dry_run ? "would copy GENERAL.DF to " + c.target + "\n" : HINT, run.out);
            if (dry_run) check_board(before, dir);
        }
    }
}

// A pipe of the board's user's, whom root's runs in the board act as.
static void make_pipe(const std::string& path) {
    CHECK_EQ(0, mkfifo(path.c_str(), 0666));
    chmod(path.c_str(), 0666);
    if (getuid() == 0) CHECK_EQ(0, chown(path.c_str(), NOBODY, NOBODY));
}

TEST(a_symbolic_link_as_target_is_itself_replaced_and_what_it_names_is_never_written) {
    // PRELOG.BBS -> GENERAL.DF sets a board's default screen; on a holiday
    // the link becomes the holiday screen, as mv would make it, and the
    // general screen stays for every later day. A board that reads the file
    // a link names sees the old screen there: said, status 1.
    const BoardFile CHRISTMAS{"1225DISP.DF", "christmas screen"};
    struct Case {
        const char* name;
        const char* link_to;
        std::vector<BoardFile> files;
        std::vector<BoardFile> after;  // beside the target, which then holds the christmas screen
        bool noted;
    } cases[] = {
        {"a link to the general screen", "GENERAL.DF", {CHRISTMAS, GENERAL}, {CHRISTMAS, GENERAL}, true},
        {"a link into another folder", "screens/PRELOG.BBS", {CHRISTMAS}, {CHRISTMAS}, true},
        {"a link to nothing", "nowhere/PRELOG.BBS", {CHRISTMAS}, {CHRISTMAS}, false},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board(c.files);
        mkdir((dir + "/screens").c_str(), 0777);
        write_file(dir + "/screens/PRELOG.BBS", OLD_TARGET.data, 0640);
        CHECK_EQ(0, symlink(c.link_to, (dir + "/PRELOG.BBS").c_str()));
        ProgramRun run = run_detached(program_path(DATEFLIP), {"--date", "2026-12-25", "PRELOG.BBS"}, dir);
        CHECK_EQ(c.noted ? 1 : 0, run.status);
        CHECK_EQ(c.noted ? "dateflip: PRELOG.BBS is a symbolic link to " + std::string(c.link_to) +
                               ", which keeps the old screen (name the file itself)\n"
                         : "",
                 run.err);
        CHECK(!is_link(dir + "/PRELOG.BBS"));
        std::vector<BoardFile> after = c.after;
        after.push_back({"PRELOG.BBS", CHRISTMAS.data});
        check_board(after, dir);
        CHECK_EQ(OLD_TARGET.data, read_file(dir + "/screens/PRELOG.BBS"));
        CHECK_EQ(size_t(0), left_behind(dir));
    }

    // The link names the general screen, which is chosen: it already shows it, and stays.
    std::string dir = make_board({GENERAL});
    CHECK_EQ(0, symlink("GENERAL.DF", (dir + "/PRELOG.BBS").c_str()));
    CHECK_EQ(0, run_detached(program_path(DATEFLIP), {"--date", "2026-12-25", "PRELOG.BBS"}, dir).status);
    CHECK(is_link(dir + "/PRELOG.BBS"));

    // A link to a device is the way to write to it: written through, and it stays.
    dir = make_board({GENERAL});
    CHECK_EQ(0, symlink("/dev/null", (dir + "/PRELOG.BBS").c_str()));
    ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir);
    CHECK_EQ(0, run.status);
    CHECK(is_link(dir + "/PRELOG.BBS"));
}

TEST(a_device_named_as_a_display_file_is_never_opened) {
    // A *.DF name linked to a serial line (here a pseudo-terminal, which the
    // run's user may open): opening the board's modem line raises its DTR.
    // The run and the calendar learn what it is without opening it.
    int master, slave;
    char line[64];
    CHECK_EQ(0, openpty(&master, &slave, line, nullptr, nullptr));
    CHECK_EQ(0, chmod(line, 0666));
    int watch = inotify_init1(IN_NONBLOCK);
    CHECK(inotify_add_watch(watch, line, IN_OPEN) >= 0);
    std::string dir = make_board({OLD_TARGET});
    CHECK_EQ(0, symlink(line, (dir + "/GENERAL.DF").c_str()));
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--date", DATE, "PRELOG.BBS"}, {"-n", "--date", DATE, "PRELOG.BBS"}, {"--list", "--date", DATE}}) {
        check_context(arguments[0]);
        ProgramRun run = run_detached(program_path(DATEFLIP), arguments, dir);
        CHECK_EQ(1, run.status);
        CHECK(run.err.find("not a regular file") != std::string::npos);
        char events[4096];
        CHECK_EQ(ssize_t(-1), read(watch, events, sizeof events));  // none
    }
    close(watch);
    close(slave);
    close(master);
    CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
}

NATIVE_TEST(a_pipe_whose_reader_leaves_is_a_write_that_failed) {
    // The reader goes as the copy begins: no SIGPIPE, a warning and status 1.
    std::string dir = make_board({{"GENERAL.DF", std::string(1 << 20, 'g')}});
    make_pipe(dir + "/PIPE");
    // Its own: the run must not inherit a reader.
    int reader = open((dir + "/PIPE").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    CHECK(reader >= 0);
    RunOptions options;
    options.noted_calls = {SYS_write, SYS_copy_file_range, SYS_splice, SYS_sendfile};
    options.at_noted_call = [&](pid_t, long, uint64_t) {
        if (reader >= 0) close(reader);
        reader = -1;
    };
    ProgramRun run = run_detached(program_path(DATEFLIP), {"PIPE"}, dir, options);
    CHECK_EQ(1, run.status);
    CHECK_EQ(unix_text("dateflip: WARNING! Could NOT write PIPE (in {dir}: Broken pipe)\n", dir), run.err);
}

TEST(nothing_waits_for_a_pipe_or_a_device) {
    // A candidate that is not a regular file is passed over, and said so:
    // a pipe would wait for a writer, /dev/zero would fill the disk.
    struct Case {
        const char* name;
        const char* link_to;  // nullptr: GENERAL.DF is a pipe
    } cases[] = {{"a pipe", nullptr}, {"a link to /dev/zero", "/dev/zero"}};
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board({OLD_TARGET});
        if (c.link_to) CHECK_EQ(0, symlink(c.link_to, (dir + "/GENERAL.DF").c_str()));
        else CHECK_EQ(0, mkfifo((dir + "/GENERAL.DF").c_str(), 0666));
        for (bool dry_run : {false, true}) {
            std::vector<std::string> arguments = {"--date", "2026-12-24", "PRELOG.BBS"};
            if (dry_run) arguments.insert(arguments.begin(), "-n");
            RunOptions options;
            options.time_limit_ms = 2000;
            ProgramRun run = run_detached(program_path(DATEFLIP), arguments, dir, options);
            CHECK_EQ(1, run.status);
            CHECK_EQ("dateflip: GENERAL.DF passed over (in " + dir +
                         ", for 12/24/2026: not a regular file)\n"
                         "dateflip: WARNING! Could NOT find GENERAL.DF (in " + dir +
                         ", for 12/24/2026: no 12242026.DF or 1224DISP.DF; GENERAL.DF passed over)\n",
                     run.err);
            CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
        }
    }

    // A pipe as the target is written to, but one without a reader is
    // reported at once rather than waited on; so is one behind a link.
    for (bool linked : {false, true}) {
        check_context(linked ? "a link to a pipe as target" : "a pipe as target");
        std::string dir = make_board({GENERAL});
        make_pipe(dir + "/PIPE");
        if (linked) CHECK_EQ(0, symlink("PIPE", (dir + "/PRELOG.BBS").c_str()));
        const char* target = linked ? "PRELOG.BBS" : "PIPE";
        RunOptions options;
        options.time_limit_ms = 2000;
        ProgramRun run = run_detached(program_path(DATEFLIP), {target}, dir, options);
        CHECK_EQ(1, run.status);
        CHECK_EQ("dateflip: WARNING! Could NOT open " + std::string(target) + " (in " + dir +
                     ": No such device or address)\n",
                 run.err);

        // With a reader, there before the run starts, it gets the screen.
        std::string seen;
        int reader = open((dir + "/PIPE").c_str(), O_RDONLY | O_NONBLOCK);
        CHECK(reader >= 0);
        options.while_running = [&](pid_t) {
            for (int tries = 0; tries < 400; ++tries) {
                char buffer[4096];
                ssize_t got = read(reader, buffer, sizeof buffer);
                if (got > 0) seen.append(buffer, size_t(got));
                if (seen.size() >= GENERAL.data.size()) break;
                usleep(5000);
            }
            close(reader);
        };
        run = run_detached(program_path(DATEFLIP), {target}, dir, options);
        CHECK_EQ(0, run.status);
        CHECK_EQ(GENERAL.data, seen);
        if (linked) CHECK(is_link(dir + "/PRELOG.BBS"));
    }
}

TEST(a_candidate_there_but_unusable_is_named_and_the_next_one_taken) {
    // Christmas, and the Christmas screen cannot be read: the board gets the
    // general screen, the log says why the holiday did not show, status 1.
    struct Case {
        const char* name;
        mode_t mode;
        bool other_owner;
        bool dry_run;
        const char* reason;
    } cases[] = {
        {"mode 000", 0000, false, false, "Permission denied"},
        {"another owner's, mode 600", 0600, true, false, "Permission denied"},
        {"a dry run", 0000, false, true, "Permission denied"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board({GENERAL, OLD_TARGET});
        write_file(dir + "/1225DISP.DF", "christmas", c.mode);
        if (c.other_owner && getuid() == 0) CHECK_EQ(0, chown((dir + "/1225DISP.DF").c_str(), 0, 0));
        RunOptions options;
        options.unprivileged = true;
        std::vector<std::string> arguments = {"--date", "2026-12-25", "PRELOG.BBS"};
        if (c.dry_run) arguments.insert(arguments.begin(), "-n");
        ProgramRun run = run_detached(program_path(DATEFLIP), arguments, dir, options);
        CHECK_EQ(1, run.status);
        CHECK_EQ("dateflip: 1225DISP.DF passed over (in " + dir + ", for 12/25/2026: " + c.reason + ")\n",
                 run.err);
        CHECK_EQ(c.dry_run ? "would copy GENERAL.DF to PRELOG.BBS\n" : HINT, run.out);
        CHECK_EQ(c.dry_run ? OLD_TARGET.data : GENERAL.data, read_file(dir + "/PRELOG.BBS"));
    }

    // A directory of the name is no file either.
    std::string dir = make_board({GENERAL});
    mkdir((dir + "/1225DISP.DF").c_str(), 0777);
    ProgramRun run = run_detached(program_path(DATEFLIP), {"--date", "2026-12-25", "PRELOG.BBS"}, dir);
    CHECK_EQ(1, run.status);
    CHECK_EQ("dateflip: 1225DISP.DF passed over (in " + dir + ", for 12/25/2026: a directory, not a regular file)\n",
             run.err);
    CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));
}

TEST(what_the_user_may_not_write_is_left_as_it_was) {
    // As nobody: as root the modes would not stop anything.
    // The folder that will not take a new file is named: the target itself could be written.
    struct Case {
        const char* name;
        mode_t target_mode, dir_mode;
        std::string reason;
    } cases[] = {
        {"read-only target", 0444, 0777, "Permission denied"},
        {"target in a read-only directory", 0666, 0555,
         "no new file could be made beside it, in {dir}: Permission denied"},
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
        CHECK_EQ(unix_text("dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: " + c.reason + ")\n", dir), run.err);
        check_board({GENERAL, OLD_TARGET}, dir);
    }
}

TEST(a_full_disk_leaves_the_old_target_whole) {
    std::string disk = scratch_dir();
    // The board's user's, as the display files' folder is.
    if (getuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755,uid=65534,gid=65534") != 0) {
        std::printf("  (skipped: a full disk needs root to mount a small tmpfs)\n");
        return;
    }
    write_file(disk + "/PRELOG.BBS", OLD_TARGET.data);
    std::string big(200000, 'x');  // more than the disk holds
    std::string dir = make_board({{"GENERAL.DF", big}});
    ProgramRun run = run_detached(program_path(DATEFLIP), {disk + "/PRELOG.BBS"}, dir);
    CHECK_EQ(1, run.status);
    CHECK_EQ("dateflip: WARNING! Could NOT write " + disk + "/PRELOG.BBS (in " + dir + ": No space left on device)\n",
             run.err);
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

NATIVE_TEST(a_signal_during_the_copy_leaves_the_old_target_and_no_temporary) {
    // The signal comes while the run forces the new file to disk, held there:
    // the whole copy is in the new file, which has not yet taken the target's name.
    // Where the file system makes no nameless file (NFS, FAT), the named one
    // is removed on the way out of every signal that can be caught.
    struct Case {
        int signal_number;
        bool nameless_refused;
    } cases[] = {{SIGINT, false},  {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, false}, {SIGUSR1, false},
                 {SIGALRM, false}, {SIGINT, true},   {SIGTERM, true}, {SIGHUP, true},   {SIGUSR1, true},
                 {SIGUSR2, true},  {SIGALRM, true},  {SIGXCPU, true}, {SIGPROF, true},  {SIGRTMIN + 2, true}};
    for (const Case& c : cases) {
        check_context(std::string(strsignal(c.signal_number)) + (c.nameless_refused ? ", a named new file" : ""));
        std::string dir = make_board({{"GENERAL.DF", std::string(100000, 'g')}, OLD_TARGET});
        RunOptions options;
        options.held_call = SYS_fsync;
        options.refuse_nameless_files = c.nameless_refused;
        bool seen_named = false;
        options.while_running = [&](pid_t pid) {
            seen_named = left_behind(dir) == 1;
            kill(pid, c.signal_number);
        };
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        CHECK_EQ(128 + c.signal_number, run.status);
        CHECK_EQ(c.nameless_refused, seen_named);  // a name only where no nameless file could be made
        CHECK_EQ(std::string(), run.out);
        CHECK_EQ(size_t(0), left_behind(dir));
        CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
    }
}

TEST(a_write_or_a_flush_that_fails_keeps_the_old_target) {
    // ulimit -f: the write fails (SIGXFSZ is ignored) rather than the run ending.
    // A disk whose flush fails: the new file is not known to be there, so it does not replace the target.
    struct Case {
        const char* name;
        long file_size_limit;
        std::vector<std::pair<long, int>> failing_calls;
        bool nameless_refused;
        const char* reason;
    } cases[] = {
        {"ulimit -f", 8192, {}, false, "File too large"},
        {"ulimit -f, a named new file", 8192, {}, true, "File too large"},
        {"fsync fails", -1, {{SYS_fsync, EIO}, {SYS_fdatasync, EIO}}, false, "Input/output error"},
        {"fsync fails, a named new file", -1, {{SYS_fsync, EIO}, {SYS_fdatasync, EIO}}, true, "Input/output error"},
    };
    for (const Case& c : cases) {
        // Calls made to fail and nameless files refused are the filter's, which runs natively only.
        if (programs_emulated() && (c.nameless_refused || !c.failing_calls.empty())) continue;
        check_context(c.name);
        std::string dir = make_board({{"GENERAL.DF", std::string(100000, 'g')}, OLD_TARGET});
        RunOptions options;
        options.file_size_limit = c.file_size_limit;
        options.failing_calls = c.failing_calls;
        options.refuse_nameless_files = c.nameless_refused;
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string(), run.out);
        CHECK_EQ("dateflip: WARNING! Could NOT write PRELOG.BBS (in " + dir + ": " + c.reason + ")\n", run.err);
        CHECK_EQ(size_t(0), left_behind(dir));
        CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
    }
}

// Sets or clears the append-only flag of `dir` (chattr +a); false where
// the file system or the run's rights allow none.
static bool set_append_only(const std::string& dir, bool on) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
}

TEST(a_new_file_that_cannot_be_removed_is_named) {
    // A folder that takes new names but lets none go (chattr +a), or a
    // rename and a removal made to fail so: the old target stays whole, and
    // the new file that stays beside it is named, for the sysop to remove.
    const std::vector<std::pair<long, int>> NO_REMOVAL = {{SYS_unlink, EPERM}, {SYS_unlinkat, EPERM}},
                                            NEITHER = {{SYS_unlink, EPERM},   {SYS_unlinkat, EPERM},
                                                       {SYS_rename, EPERM},   {SYS_renameat, EPERM},
                                                       {SYS_renameat2, EPERM}};
    struct Case {
        const char* name;
        bool append_only;
        std::vector<std::pair<long, int>> failing_calls;
        bool nameless_refused;
        long file_size_limit;
        const char* reason;
    } cases[] = {
        {"an append-only folder", true, {}, false, -1, "Operation not permitted"},
        {"the rename and the removal fail", false, NEITHER, false, -1, "Operation not permitted"},
        {"the rename and the removal fail, a named new file", false, NEITHER, true, -1, "Operation not permitted"},
        {"ulimit -f, a named new file that cannot be removed", false, NO_REMOVAL, true, 8192, "File too large"},
    };
    for (const Case& c : cases) {
        if (programs_emulated() && !c.append_only) continue;  // the filter's, which runs natively only
        check_context(c.name);
        std::string dir = make_board({{"GENERAL.DF", std::string(100000, 'g')}, OLD_TARGET});
        if (c.append_only && !set_append_only(dir, true)) {
            std::printf("  (skipped: %s: chattr +a needs root and a file system that has it)\n", c.name);
            continue;
        }
        RunOptions options;
        options.failing_calls = c.failing_calls;
        options.refuse_nameless_files = c.nameless_refused;
        options.file_size_limit = c.file_size_limit;
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
        if (c.append_only) set_append_only(dir, false);
        std::vector<std::string> left = files_starting(dir, ".dateflip-");
        CHECK_EQ(size_t(1), left.size());
        std::string new_file = left.empty() ? "" : left[0];
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string(), run.out);
        CHECK_EQ("dateflip: " + new_file + ", the new file, could not be removed (Operation not permitted): remove "
                 "it\ndateflip: WARNING! Could NOT write PRELOG.BBS (in " + dir + ": " + c.reason + ")\n",
                 run.err);
        CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
    }
}

TEST(standard_output_that_cannot_be_written_is_a_failure) {
    std::string dir = make_board({GENERAL});
    RunOptions options;
    options.stdout_path = "/dev/full";
    ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, dir, options);
    // Done, but the hint is lost: a warning, and why.
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string("dateflip: standard output: No space left on device\n"), run.err);
    CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));  // the copy itself was made
    // The help and the version line alike: rows of the hosted runs' table.
}
