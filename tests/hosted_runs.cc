// The runs of the hosted programs without a display, Linux's and
// Windows': the statuses, what goes to standard output and to the log, and
// what becomes of the files. A row that both systems run alike runs on both.
#include "hosted_runs.h"

#include <time.h>

#include "scenarios.h"

// Describes each hosted run as data, so that the expectations for both systems stand in one place.
// table() builds the rows once; hosted_runs() hands out pointers to those whose runs_on bit
// matches the system; expected_text() then fills the placeholders in a row's texts, whose values
// are known only when the run happens. The order is therefore rows first, then the run, then the
// expansion of its texts. The table itself stays unexpanded, so one row can serve both systems and
// whatever folder the run gets.
static const char* const DATEFLIP = "dateflip";
static const char* const ROWSY = "rowsy";
// The fixed day keeps a row's candidates from depending on when the tests run: 1995-09-20 makes
// them 09201995.DF, 0920DISP.DF and GENERAL.DF, in that order. DATEFLIP rows without --date go by
// the real day, so the only display file they lay out is GENERAL.DF, if any. The extern
// declaration in hosted_runs.h is what gives this const external linkage, so the header must stay
// included above.
const std::string HOSTED_RUN_DATE = "1995-09-20";
static const std::string& DATE = HOSTED_RUN_DATE;
// A reference rather than a copy: binding it does not read the string, which another file defines
// and may not have constructed yet when this file's statics are set up. The value is read only
// when table() runs. The same holds for USAGE_LINES below.
static const std::string& HINT = DATEFLIP_HINT;
static const std::string& USAGE_LINES = DATEFLIP_USAGE_LINES;
// The title line of the help pages with a line end, compared whole with what --version writes. A
// new version number must change here and in both DATEFLIP pages.
static const std::string VERSION = "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick\n";

// Lower-case names for the Unix runs, where file names differ by case: a row with only these on
// its board expects the program to find them all the same and still prefer the dated one. Each has
// data of its own, so the target's bytes show which was copied.
static const BoardFile LOWER_DATED{"09201995.df", "dated, lower case"};
const BoardFile LOWER_GENERAL{"general.df", "lower general"};
// For rows without --date, whose day is known only at run time. On 20 September 1995 {today} would
// become "for 09/20/1995: no 09201995.DF, 0920DISP.DF or GENERAL.DF", the detail that the rows
// with a fixed day spell out.
static const std::string NOT_FOUND_TODAY = "dateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, {today})\n";
// The end of the warning, put after the target's name as the user typed it: 0101disp.df stays in
// lower case though the file on the board is 0101DISP.DF.
static const std::string A_DISPLAY_FILE = "(in {dir}: a display file, which DATEFLIP only reads)\n";

// Members a row leaves out keep the defaults of HostedRun, and those are expectations too: no text
// on either stream, no file copied, PRELOG.BBS as the target, both systems. A row that gives only
// err therefore also says that standard output stays empty. Designated initializers must follow
// the order in which the struct declares its members, so runs_on comes before stdout_full. Where
// the two systems take different arguments for one case, it can have two rows under the same name,
// as "annual" has.
static std::vector<HostedRun> table() {
    // Made here, not as statics beside the table: the texts and files they
    // are made of are other files' statics, made in an order of their own.
    const std::string HELP_PAGES = text_lines(DATEFLIP_PAGE_1) + text_lines(DATEFLIP_PAGE_2);
    // The page as plain text, without the trailing blanks that are coloured on the screen: the
    // usage row is 12 characters and a line end here, against 51 cells in rowsy_help_colours.
    const std::string ROWSY_HELP = text_lines(ROWSY_HELP_PAGE);
    // Already holds what a copy of GENERAL.DF would give. Its row names no copied file, since the
    // board is the same afterwards whether or not the bytes are written again.
    const BoardFile IDENTICAL{"PRELOG.BBS", GENERAL.data};
    // A row reads as a small experiment. In "dated" the board has 09201995.DF, 0920DISP.DF and
    // GENERAL.DF, the day is 1995-09-20, and the first is copied to PRELOG.BBS. With the day moved
    // to 1996-09-20 the dated name would be 09201996.DF, which is not there, so the annual
    // 0920DISP.DF is expected; with neither, GENERAL.DF. Status 0 means done, 1 that something
    // could not be found, opened or written, and 2 a wrong or missing argument. ROWSY's rows use
    // the same statuses, with 1 also when there is no display to resize.
    std::vector<HostedRun> runs = {
        // Done: the hint on standard output, nothing on standard error (cron mails what it gets).
        {.name = "dated", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {DATED, ANNUAL, GENERAL, OLD_TARGET}, .status = 0, .out = HINT, .copied = "09201995.DF"},
        {.name = "annual", .program = DATEFLIP, .arguments = {"--date=" + DATE, "PRELOG.BBS"},
         .files = {ANNUAL, GENERAL, OLD_TARGET}, .status = 0, .out = HINT, .copied = "0920DISP.DF", .runs_on = ON_UNIX},
        {.name = "annual", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {ANNUAL, GENERAL, OLD_TARGET}, .status = 0, .out = HINT, .copied = "0920DISP.DF",
         .runs_on = ON_WINDOWS},
        {.name = "dated of another year", .program = DATEFLIP, .arguments = {"--date", "1996-09-20", "PRELOG.BBS"},
         .files = {DATED, ANNUAL, GENERAL}, .status = 0, .out = HINT, .copied = "0920DISP.DF", .runs_on = ON_UNIX},
        {.name = "general", .program = DATEFLIP, .arguments = {"PRELOG.BBS", "--date", DATE},
         .files = {GENERAL, OLD_TARGET}, .status = 0, .out = HINT, .copied = "GENERAL.DF", .runs_on = ON_UNIX},
        {.name = "general", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {GENERAL, OLD_TARGET}, .status = 0, .out = HINT, .copied = "GENERAL.DF", .runs_on = ON_WINDOWS},
        {.name = "a new target", .program = DATEFLIP, .arguments = {"--date", DATE, "NEW.BBS"}, .files = {GENERAL},
         .status = 0, .out = HINT, .copied = "GENERAL.DF", .target = "NEW.BBS", .runs_on = ON_WINDOWS},
        {.name = "a target of the same bytes", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {GENERAL, IDENTICAL}, .status = 0, .out = HINT, .runs_on = ON_WINDOWS},
        {.name = "lower-case candidates", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {LOWER_DATED, LOWER_GENERAL}, .status = 0, .out = HINT, .copied = "09201995.df",
         .runs_on = ON_UNIX},
        {.name = "lower-case general", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {LOWER_GENERAL, OLD_TARGET}, .status = 0, .out = HINT, .copied = "general.df", .runs_on = ON_UNIX},
        {.name = "of several spellings the first in byte order", .program = DATEFLIP,
         .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {{"general.DF", "c"}, {"GENERAL.df", "a"}, {"General.Df", "b"}}, .status = 0, .out = HINT,
         .copied = "GENERAL.df", .runs_on = ON_UNIX},
        {.name = "a name after --", .program = DATEFLIP, .arguments = {"--", "-PRELOG"}, .files = {GENERAL},
         .status = 0, .out = HINT, .copied = "GENERAL.DF", .target = "-PRELOG", .runs_on = ON_UNIX},
        {.name = "a name as ./-name", .program = DATEFLIP, .arguments = {"./-PRELOG"}, .files = {GENERAL},
         .status = 0, .out = HINT, .copied = "GENERAL.DF", .target = "-PRELOG", .runs_on = ON_UNIX},
        // A device is written directly, and nothing on the board changes.
        {.name = "a device", .program = DATEFLIP, .arguments = {"--date", DATE, "NUL"}, .files = {GENERAL, OLD_TARGET},
         .status = 0, .out = HINT, .runs_on = ON_WINDOWS},
        // The console as a target, where there is none: refused, and nothing waits.
        {.name = "CON without a console", .program = DATEFLIP, .arguments = {"--date", DATE, "CON"},
         .files = {GENERAL, OLD_TARGET}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open CON (in {dir}: Invalid handle)\n", .runs_on = ON_WINDOWS},
        // A dry run names the candidate and the target and changes nothing.
        {.name = "dry run", .program = DATEFLIP, .arguments = {"-n", "--date", DATE, "PRELOG.BBS"},
         .files = {DATED, GENERAL, OLD_TARGET}, .status = 0, .out = "would copy 09201995.DF to PRELOG.BBS\n"},
        {.name = "dry run, lower case", .program = DATEFLIP, .arguments = {"--dry-run", "--date", DATE, "NEW.BBS"},
         .files = {LOWER_GENERAL}, .status = 0, .out = "would copy general.df to NEW.BBS\n", .runs_on = ON_UNIX},
        // A display file is only read: refused before anything is opened, a dry run too.
        {.name = "the general screen on a holiday", .program = DATEFLIP,
         .arguments = {"--date", "2026-12-25", "GENERAL.DF"}, .files = {{"1225DISP.DF", "merry"}, GENERAL, OLD_TARGET},
         .status = 1, .err = "dateflip: WARNING! Could NOT open GENERAL.DF " + A_DISPLAY_FILE, .runs_on = ON_WINDOWS},
        {.name = "another day's screen in a dry run", .program = DATEFLIP,
         .arguments = {"-n", "--date", DATE, "0101disp.df"}, .files = {{"0101DISP.DF", "happy new year"}, GENERAL},
         .status = 1, .err = "dateflip: WARNING! Could NOT open 0101disp.df " + A_DISPLAY_FILE, .runs_on = ON_WINDOWS},
        // Warnings: status 1, one line on standard error: the screen's text,
        // where, for which day, and why; nothing changed.
        {.name = "no candidate", .program = DATEFLIP, .arguments = {"PRELOG.BBS"}, .files = {OLD_TARGET}, .status = 1,
         .err = NOT_FOUND_TODAY, .runs_on = ON_UNIX},
        {.name = "dry run without a candidate", .program = DATEFLIP, .arguments = {"-n", "PRELOG.BBS"}, .files = {},
         .status = 1, .err = NOT_FOUND_TODAY, .runs_on = ON_UNIX},
        {.name = "no candidate on a given day", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {}, .status = 1,
         .err = "dateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, for 09/20/1995: no 09201995.DF, 0920DISP.DF "
                "or GENERAL.DF)\n",
         .runs_on = ON_UNIX},
        {.name = "no GENERAL.DF", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {OLD_TARGET}, .status = 1,
         .err = "dateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, for 09/20/1995: no 09201995.DF, 0920DISP.DF "
                "or GENERAL.DF)\n",
         .runs_on = ON_WINDOWS},
        {.name = "a read-only target", .program = DATEFLIP, .arguments = {"--date", DATE, "PRELOG.BBS"},
         .files = {GENERAL, read_only(OLD_TARGET)}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: Access denied)\n", .runs_on = ON_WINDOWS},
        {.name = "missing directory", .program = DATEFLIP, .arguments = {"NODIR/PRELOG.BBS"}, .files = {GENERAL},
         .status = 1, .err = "dateflip: WARNING! Could NOT open NODIR/PRELOG.BBS (in {dir}: No such file or directory)\n",
         .runs_on = ON_UNIX},
        {.name = "a missing directory", .program = DATEFLIP, .arguments = {"--date", DATE, "NODIR\\PRELOG.BBS"},
         .files = {GENERAL}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open NODIR\\PRELOG.BBS (in {dir}: Path not found)\n",
         .runs_on = ON_WINDOWS},
        {.name = "a name outside the Unix character set", .program = DATEFLIP,
         .arguments = {"--date", DATE, "NODIR\\\xC3\x84RGER.BBS"}, .files = {GENERAL}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open NODIR\\\xC3\x84RGER.BBS (in {dir}: Path not found)\n",
         .runs_on = ON_WINDOWS},
        {.name = "a directory as target", .program = DATEFLIP, .arguments = {"--date", DATE, "."}, .files = {GENERAL},
         .status = 1, .err = "dateflip: WARNING! Could NOT open . (in {dir}: Access denied)\n", .runs_on = ON_WINDOWS},
        // Long names stand whole; any the kernel takes is taken.
        {.name = "a long name in a missing directory", .program = DATEFLIP,
         .arguments = {"NODIR/" + std::string(3000, 'N') + "/PRELOG.BBS"}, .files = {GENERAL}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open NODIR/" + std::string(3000, 'N') +
                "/PRELOG.BBS (in {dir}: No such file or directory)\n",
         .runs_on = ON_UNIX},
        {.name = "a name longer than the kernel takes", .program = DATEFLIP, .arguments = {std::string(4096, 'N')},
         .files = {GENERAL}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open " + std::string(4096, 'N') + " (in {dir}: File name too long)\n",
         .runs_on = ON_UNIX},
        {.name = "a name of 80 characters", .program = DATEFLIP, .arguments = {std::string(80, 'N')},
         .files = {GENERAL}, .status = 0, .out = HINT, .copied = "GENERAL.DF",
         .target = "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
         .runs_on = ON_UNIX},
        {.name = "a name of 83 characters", .program = DATEFLIP, .arguments = {"./" + std::string(81, 'N')},
         .files = {GENERAL}, .status = 0, .out = HINT, .copied = "GENERAL.DF",
         .target = "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
         .runs_on = ON_UNIX},
        // A control byte in the log as its glyph of the PC character set in the
        // locale's: byte 1 is a smiling face, which ASCII lacks, 1Bh an arrow; other bytes as the name has them.
        {.name = "glyphs in a name", .program = DATEFLIP, .arguments = {"NODIR/\x01.BBS"}, .files = {GENERAL},
         .status = 1,
         .err = "dateflip: WARNING! Could NOT open NODIR/\xE2\x98\xBA.BBS (in {dir}: No such file or directory)\n",
         .environment = {"LANG=C.UTF-8"}, .runs_on = ON_UNIX},
        {.name = "glyphs in a name, in ASCII", .program = DATEFLIP, .arguments = {"NODIR/\x01\x1b\xC3\xA9.BBS"},
         .files = {GENERAL}, .status = 1,
         .err = "dateflip: WARNING! Could NOT open NODIR/?<\xC3\xA9.BBS (in {dir}: No such file or directory)\n",
         .environment = {"LANG=C"}, .runs_on = ON_UNIX},
        {.name = "an empty name", .program = DATEFLIP, .arguments = {""}, .files = {GENERAL}, .status = 2,
         .err = "dateflip: an empty name names no file\n" + USAGE_LINES, .runs_on = ON_UNIX},
        {.name = "an empty name after --", .program = DATEFLIP, .arguments = {"--", ""}, .files = {GENERAL},
         .status = 2, .err = "dateflip: an empty name names no file\n" + USAGE_LINES, .runs_on = ON_UNIX},
        // Usage: status 2; the help pages, or a usage line, and nothing touched.
        {.name = "no argument", .program = DATEFLIP, .arguments = {}, .files = {GENERAL, OLD_TARGET}, .status = 2,
         .err = HELP_PAGES},
        {.name = "two arguments", .program = DATEFLIP, .arguments = {"PRELOG.BBS", "EXTRA"},
         .files = {GENERAL, OLD_TARGET}, .status = 2, .err = HELP_PAGES, .runs_on = ON_UNIX},
        {.name = "unknown option", .program = DATEFLIP, .arguments = {"-x", "PRELOG.BBS"},
         .files = {GENERAL, OLD_TARGET}, .status = 2, .err = "dateflip: unknown option '-x'\n" + USAGE_LINES},
        {.name = "a dash alone", .program = DATEFLIP, .arguments = {"-"}, .files = {GENERAL}, .status = 2,
         .err = "dateflip: unknown option '-'\n" + USAGE_LINES, .runs_on = ON_UNIX},
        {.name = "a day that does not exist", .program = DATEFLIP, .arguments = {"--date", "2026-02-29", "PRELOG.BBS"},
         .files = {GENERAL}, .status = 2, .err = "dateflip: not a date as YYYY-MM-DD: '2026-02-29'\n" + USAGE_LINES,
         .runs_on = ON_UNIX},
        {.name = "a date in another form", .program = DATEFLIP, .arguments = {"--date", "12/25/2026", "PRELOG.BBS"},
         .files = {GENERAL}, .status = 2, .err = "dateflip: not a date as YYYY-MM-DD: '12/25/2026'\n" + USAGE_LINES,
         .runs_on = ON_UNIX},
        {.name = "--date without a date", .program = DATEFLIP, .arguments = {"PRELOG.BBS", "--date"},
         .files = {GENERAL}, .status = 2, .err = "dateflip: --date wants a date, as YYYY-MM-DD\n" + USAGE_LINES,
         .runs_on = ON_UNIX},
        // An option is its whole name, or a name that takes a value and "=value".
        {.name = "an option's name begun", .program = DATEFLIP, .arguments = {"--dates", DATE, "PRELOG.BBS"},
         .files = {GENERAL}, .status = 2, .err = "dateflip: unknown option '--dates'\n" + USAGE_LINES,
         .runs_on = ON_UNIX},
        {.name = "a value for an option that takes none", .program = DATEFLIP,
         .arguments = {"--dry-run=yes", "PRELOG.BBS"}, .files = {GENERAL}, .status = 2,
         .err = "dateflip: unknown option '--dry-run=yes'\n" + USAGE_LINES, .runs_on = ON_UNIX},
        {.name = "a short option with a value", .program = DATEFLIP, .arguments = {"-n=1", "PRELOG.BBS"},
         .files = {GENERAL}, .status = 2, .err = "dateflip: unknown option '-n=1'\n" + USAGE_LINES, .runs_on = ON_UNIX},
        {.name = "an empty date", .program = DATEFLIP, .arguments = {"--date=", "PRELOG.BBS"}, .files = {GENERAL},
         .status = 2, .err = "dateflip: not a date as YYYY-MM-DD: ''\n" + USAGE_LINES, .runs_on = ON_UNIX},
        {.name = "a wrong option before --version", .program = DATEFLIP, .arguments = {"-x", "--version"},
         .files = {GENERAL}, .status = 2, .err = "dateflip: unknown option '-x'\n" + USAGE_LINES, .runs_on = ON_UNIX},
        // Asked for: the help to standard output, status 0, nothing touched.
        {.name = "--help", .program = DATEFLIP, .arguments = {"--help"}, .files = {GENERAL, OLD_TARGET}, .status = 0,
         .out = HELP_PAGES},
        {.name = "/? as Windows users ask", .program = DATEFLIP, .arguments = {"/?"}, .files = {GENERAL, OLD_TARGET},
         .status = 0, .out = HELP_PAGES, .runs_on = ON_WINDOWS},
        {.name = "-h and a name", .program = DATEFLIP, .arguments = {"PRELOG.BBS", "-h"},
         .files = {GENERAL, OLD_TARGET}, .status = 0, .out = HELP_PAGES, .runs_on = ON_UNIX},
        {.name = "--version", .program = DATEFLIP, .arguments = {"--version"}, .files = {GENERAL}, .status = 0,
         .out = VERSION},
        // Help or a version line that standard output does not take was not given: a failure, and why.
        {.name = "--help to a full disk", .program = DATEFLIP, .arguments = {"--help"}, .files = {GENERAL, OLD_TARGET},
         .status = 1, .err = "dateflip: standard output: {disk full}\n", .stdout_full = true},
        {.name = "--version to a full disk", .program = DATEFLIP, .arguments = {"--version"}, .files = {GENERAL},
         .status = 1, .err = "dateflip: standard output: {disk full}\n", .stdout_full = true},
        {.name = "ROWSY --help to a full disk", .program = ROWSY, .arguments = {"--help"}, .files = {}, .status = 1,
         .err = "rowsy: standard output: {disk full}\n", .stdout_full = true},
        {.name = "ROWSY --version to a full disk", .program = ROWSY, .arguments = {"--version"}, .files = {},
         .status = 1, .err = "rowsy: standard output: {disk full}\n", .stdout_full = true},
        // ROWSY: no display to resize is a failure; any argument shows its help.
        {.name = "ROWSY without a display", .program = ROWSY, .arguments = {}, .files = {}, .status = 1,
         .err = "rowsy: no {display} to resize to 50 rows\n"},
        {.name = "ROWSY with an argument", .program = ROWSY, .arguments = {"/?"}, .files = {}, .status = 2,
         .err = ROWSY_HELP, .runs_on = ON_UNIX},
        {.name = "ROWSY /?", .program = ROWSY, .arguments = {"/?"}, .files = {}, .status = 0, .out = ROWSY_HELP,
         .runs_on = ON_WINDOWS},
        {.name = "ROWSY /? to a full disk", .program = ROWSY, .arguments = {"/?"}, .files = {}, .status = 1,
         .err = "rowsy: standard output: {disk full}\n", .runs_on = ON_WINDOWS, .stdout_full = true},
        {.name = "ROWSY with an argument", .program = ROWSY, .arguments = {"x"}, .files = {}, .status = 2,
         .err = ROWSY_HELP, .runs_on = ON_WINDOWS},
        {.name = "ROWSY --help", .program = ROWSY, .arguments = {"--help"}, .files = {}, .status = 0,
         .out = ROWSY_HELP, .runs_on = ON_UNIX},
        {.name = "ROWSY --version", .program = ROWSY, .arguments = {"--version"}, .files = {}, .status = 0,
         .out = "Tarnwick Mode - Copyright (C) 1995 Morwen Tarnwick\n", .runs_on = ON_UNIX},
        // ROWSY reads no options: --help with more, or DATEFLIP's -n, is an argument, and shows its help.
        {.name = "ROWSY --help and more", .program = ROWSY, .arguments = {"--help", "x"}, .files = {}, .status = 2,
         .err = ROWSY_HELP, .runs_on = ON_UNIX},
        {.name = "ROWSY -n", .program = ROWSY, .arguments = {"-n"}, .files = {}, .status = 2, .err = ROWSY_HELP,
         .runs_on = ON_UNIX},
    };
    // A switch as cmd's commands take one names no file (not C:\h): an
    // unknown option, and nothing is touched.
    for (const char* word : {"/h", "/help", "/list", "/version", "/1"})
        runs.push_back({.name = word, .program = DATEFLIP, .arguments = {"--date", DATE, word},
                        .files = {GENERAL, OLD_TARGET}, .status = 2,
                        .err = std::string("dateflip: unknown option '") + word + "'\n" + USAGE_LINES,
                        .runs_on = ON_WINDOWS});
    // The rows keep name, program, copied and target as bare pointers, so these must point to
    // storage that outlives the table. The words of the loop above are string literals, which last
    // for the whole program; a c_str() of a local string would dangle once this returns. The out,
    // err and argument texts are owned by their rows.
    return runs;
}

// The table is built on the first call and kept until the program ends, so the pointers handed out
// stay valid and later calls give the same rows. The first call must come after the statics of the
// other files are constructed, that is from main or later and not from another static's
// initializer, since table() reads their texts and files.
std::vector<const HostedRun*> hosted_runs(HostedSystems system) {
    static const std::vector<HostedRun> runs = table();
    std::vector<const HostedRun*> rows;
    // runs_on is a set of bits: a row for every host has 3, and 3 & ON_WINDOWS is 2, so it is
    // taken; a Unix row has 1, and 1 & 2 is 0, so it is left out. The loop variable must be a
    // reference, because the address of a copy would dangle after each turn.
    for (const HostedRun& run : runs)
        if (run.runs_on & system) rows.push_back(&run);
    return rows;
}

// Formats the current day in local time. The result with its terminating null must fit in 128
// bytes, for strftime promises nothing about the buffer when it does not. The format used in
// expected_text gives 57 characters.
std::string today(const char* format) {
    // The clock is read at the moment of the call, so a comparison with a program's output holds
    // only while the run and this call fall on the same local day.
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[128];
    strftime(text, sizeof text, format, &local);
    return text;
}

// Works on its own copy of the text, so the row in the table keeps its placeholders for the next
// run. With dir as /tmp/b the row "missing directory" gives "dateflip: WARNING! Could NOT open
// NODIR/PRELOG.BBS (in /tmp/b: No such file or directory)". A text without placeholders comes back
// as it was, so a caller need not look for them first.
std::string expected_text(std::string text, const std::string& dir, const char* display, const char* disk_full) {
    // The letters after the percent signs are strftime's: %m%d%Y gives the dated name's eight
    // digits, month first, and %m%d the four of the annual name. today() is called for each text,
    // whether or not it has the placeholder.
    text = replace_all(text, "{today}", today("for %m/%d/%Y: no %m%d%Y.DF, %m%dDISP.DF or GENERAL.DF"));
    text = replace_all(text, "{display}", display);
    text = replace_all(text, "{disk full}", disk_full);
    // The folder goes in last, so a folder whose name happens to contain {today} or {display} is
    // not expanded in turn.
    return replace_all(text, "{dir}", dir);
}
