// The Windows programs without a console, as the Task Scheduler or a
// board's event runs them: wine with standard input from /dev/null and
// output to files, which gives the program no console at all. What they
// write (UTF-8 with CR LF), their statuses, and what becomes of the files,
// as an unprivileged user when we are root so that read-only is read-only.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "check.h"
#include "scenarios.h"
#include "unix_run.h"
#include "wine_run.h"

const char* closing_word() { return "windows"; }

static const std::string DATEFLIP = "dateflip.exe", ROWSY = "rowsy.exe";
static const std::string DATE = "1995-09-20";

static const Wine& wine() {
    static const Wine made = make_wine("test_windows_files");
    return made;
}

// A Windows text stream's lines.
static std::string crlf(const std::string& text) { return replace_all(text, "\n", "\r\n"); }

static ProgramRun run_windows(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& dir) {
    std::vector<std::string> argv = {windows_program(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.unprivileged = true;
    options.never_waits = false;  // wine waits on its server all the time
    options.environment = wine_environment(wine());
    return run_detached("/usr/bin/wine", argv, dir, options);
}

// Files that a run may have left beside a target: a new file not yet renamed.
static size_t left_behind(const std::string& dir) { return files_starting(dir, ".dateflip").size(); }

static BoardFile read_only(BoardFile file) {
    file.read_only = true;
    return file;
}

// An expected text with "{dir}" for the Windows name of the run's directory.
static std::string in_dir(const std::string& text, const std::string& dir) {
    return replace_all(text, "{dir}", windows_path(dir));
}

static const std::string HINT = crlf(DATEFLIP_HINT);

struct Case {
    const char* name;
    const std::string& program;
    std::vector<std::string> arguments;
    std::vector<BoardFile> files;
    int status;
    std::string out, err;  // with "\n" line ends
    // The board afterwards: as it was, but for `target` holding the file named `copied`.
    const char* copied = nullptr;
    const char* target = "PRELOG.BBS";
};

TEST(without_a_console_the_statuses_and_what_goes_to_the_log) {
    static const BoardFile IDENTICAL{"PRELOG.BBS", GENERAL.data};
    const Case cases[] = {
        // Done: the hint on standard output, nothing on standard error.
        {"dated", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {DATED, ANNUAL, GENERAL, OLD_TARGET}, 0, DATEFLIP_HINT,
         "", "09201995.DF"},
        {"annual", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {ANNUAL, GENERAL, OLD_TARGET}, 0, DATEFLIP_HINT, "",
         "0920DISP.DF"},
        {"general", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {GENERAL, OLD_TARGET}, 0, DATEFLIP_HINT, "",
         "GENERAL.DF"},
        {"a new target", DATEFLIP, {"--date", DATE, "NEW.BBS"}, {GENERAL}, 0, DATEFLIP_HINT, "", "GENERAL.DF",
         "NEW.BBS"},
        {"a target of the same bytes", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {GENERAL, IDENTICAL}, 0,
         DATEFLIP_HINT, ""},
        // A device is written directly, and nothing on the board changes.
        {"a device", DATEFLIP, {"--date", DATE, "NUL"}, {GENERAL, OLD_TARGET}, 0, DATEFLIP_HINT, ""},
        {"a dry run", DATEFLIP, {"-n", "--date", DATE, "PRELOG.BBS"}, {DATED, GENERAL, OLD_TARGET}, 0,
         "would copy 09201995.DF to PRELOG.BBS\n", ""},
        // Not done: status 1, the log line with the Windows directory and the system's reason.
        {"a read-only target", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {GENERAL, read_only(OLD_TARGET)}, 1, "",
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: Access denied)\n"},
        {"a missing directory", DATEFLIP, {"--date", DATE, "NODIR\\PRELOG.BBS"}, {GENERAL}, 1, "",
         "dateflip: WARNING! Could NOT open NODIR\\PRELOG.BBS (in {dir}: Path not found)\n"},
        {"no GENERAL.DF", DATEFLIP, {"--date", DATE, "PRELOG.BBS"}, {OLD_TARGET}, 1, "",
         "dateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, for 09/20/1995: no 09201995.DF, 0920DISP.DF or "
         "GENERAL.DF)\n"},
        {"a name outside the Unix character set", DATEFLIP, {"--date", DATE, "NODIR\\\xC3\x84RGER.BBS"}, {GENERAL}, 1,
         "", "dateflip: WARNING! Could NOT open NODIR\\\xC3\x84RGER.BBS (in {dir}: Path not found)\n"},
        // The help asked for to standard output; after a wrong command line to standard error, status 2.
        {"--help", DATEFLIP, {"--help"}, {GENERAL, OLD_TARGET}, 0, text_lines(DATEFLIP_PAGE_1) + text_lines(DATEFLIP_PAGE_2),
         ""},
        {"/? as Windows users ask", DATEFLIP, {"/?"}, {GENERAL, OLD_TARGET}, 0,
         text_lines(DATEFLIP_PAGE_1) + text_lines(DATEFLIP_PAGE_2), ""},
        {"no argument", DATEFLIP, {}, {GENERAL, OLD_TARGET}, 2, "",
         text_lines(DATEFLIP_PAGE_1) + text_lines(DATEFLIP_PAGE_2)},
        {"an unknown option", DATEFLIP, {"-x", "PRELOG.BBS"}, {GENERAL, OLD_TARGET}, 2, "",
         "dateflip: unknown option '-x'\n" + DATEFLIP_USAGE_LINES},
        {"--version", DATEFLIP, {"--version"}, {GENERAL}, 0,
         "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick\n", ""},
        // ROWSY: no console to resize is a failure; its help as DATEFLIP's.
        {"ROWSY without a console", ROWSY, {}, {}, 1, "", "rowsy: no terminal to resize to 50 rows\n"},
        {"ROWSY /?", ROWSY, {"/?"}, {}, 0, text_lines(ROWSY_HELP_PAGE), ""},
        {"ROWSY with an argument", ROWSY, {"x"}, {}, 2, "", text_lines(ROWSY_HELP_PAGE)},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        int failures = failed_checks();
        std::string dir = make_board(c.files);
        ProgramRun run = run_windows(c.program, c.arguments, dir);
        CHECK_EQ(c.status, run.status);
        CHECK_EQ(crlf(c.out), run.out);
        CHECK_EQ(crlf(in_dir(c.err, dir)), run.err);
        check_files(board_after_copy(c.files, c.copied, c.target), board_files(dir));
        CHECK_EQ(size_t(0), left_behind(dir));
        count_case(failed_checks() == failures);
    }
    check_context("");
}
