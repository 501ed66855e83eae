// dateflip --list as a sysop's weekly cron line runs it: which display file
// each coming day gets, the files no day will pick (on the log), statuses
// 0, 1 and 2, and a directory left exactly as it was.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "check.h"
#include "scenarios.h"
#include "unix_run.h"

static const std::string DATEFLIP = "dateflip";
static const std::string& USAGE_LINES = DATEFLIP_USAGE_LINES;

// A board of display files, each holding its own name.
static std::string board_of(const std::vector<std::string>& names) {
    // Each file's content names the file, so two files of one board never hold the same bytes.
    std::vector<BoardFile> files;
    for (const std::string& name : names) files.push_back(BoardFile{name, "screen " + name});
    return make_board(files);
}

// The arguments are taken by value, so putting --list in front changes this copy and not the table
// row it came from. Runs that depend on file modes pass unprivileged, because those modes would
// not stop root.
static ProgramRun list(const std::string& dir, std::vector<std::string> arguments, bool unprivileged = false) {
    arguments.insert(arguments.begin(), "--list");
    RunOptions options;
    options.unprivileged = unprivileged;
    return run_detached(program_path(DATEFLIP), arguments, dir, options);
}

// The tail of a warning, to be put after "dateflip: " and a file name; NO_GENERAL below is a whole
// line.
static const std::string NEITHER = " is never picked: the name is neither MMDDYYYY.DF nor MMDDDISP.DF\n";
static const std::string NO_GENERAL = "dateflip: every other day gets no display file: no GENERAL.DF\n";

// Fourteen days from 20 December 2026 end on 2 January 2027, so both holidays fall inside. Picked
// days go to standard output in date order, files that no day can pick to standard error in name
// order, and one such warning is enough for status 1.
TEST(the_sysops_example_two_holidays_and_two_files_no_day_picks) {
    std::string dir = board_of({"GENERAL.DF", "1225DISP.DF", "12312026.DF", "1332DISP.DF", "07041996.DF"});
    ProgramRun run = list(dir, {"--date", "2026-12-20", "--days", "14"});
    CHECK_EQ("2026-12-25 Fri  1225DISP.DF\n"
             "2026-12-31 Thu  12312026.DF\n"
             "every other day GENERAL.DF\n",
             run.out);
    CHECK_EQ("dateflip: 07041996.DF is never picked: 07/04/1996 has passed\n"
             "dateflip: 1332DISP.DF is never picked: 13/32 is not a day\n",
             run.err);
    CHECK_EQ(1, run.status);
}

// The day counts are chosen to reach a certain date. 400 days from 1 July 2027 end on 3 August
// 2028, past a second 4 July; 800 from 1 January 2027 end in March 2029, past a February without a
// 29th; 1,900 from 1 January 2099 end in March 2104, past February 2100. Without --days, 366 days
// from 1 January 2026 end on 1 January 2027, so 0101DISP.DF shows twice and 0102DISP.DF once.
TEST(the_listing_of_each_name_form) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> arguments;
        // Both texts are compared whole, so an empty err also asserts that nothing was warned of.
        // A dated file later than the days listed is silent, since a later listing can still pick
        // it; one whose date has passed is warned of.
        std::string out, err;
        int status;
    } cases[] = {
        {"a dated file over the annual one of its day", {"GENERAL.DF", "0704DISP.DF", "07042027.DF"},
         {"--date", "2027-07-01", "--days", "5"}, "2027-07-04 Sun  07042027.DF over 0704DISP.DF\n"
         "every other day GENERAL.DF\n", "", 0},
        {"the annual file on the years after the dated one", {"GENERAL.DF", "0704DISP.DF", "07042027.DF"},
         {"--date", "2027-07-01", "--days", "400"}, "2027-07-04 Sun  07042027.DF over 0704DISP.DF\n"
         "2028-07-04 Tue  0704DISP.DF\nevery other day GENERAL.DF\n", "", 0},
        {"the 29th of February in leap years only", {"GENERAL.DF", "0229DISP.DF"},
         {"--date", "2027-01-01", "--days", "800"}, "2028-02-29 Tue  0229DISP.DF\nevery other day GENERAL.DF\n", "", 0},
        {"2100 is no leap year, 2000 was", {"0229DISP.DF"}, {"--date", "2099-01-01", "--days", "1900"},
         "2104-02-29 Fri  0229DISP.DF\nevery other day no display file: no GENERAL.DF\n", NO_GENERAL, 1},
        {"a dated 29th of February", {"GENERAL.DF", "02292028.DF", "02292027.DF"}, {"--date", "2027-01-01"},
         "every other day GENERAL.DF\n", "dateflip: 02292027.DF is never picked: 02/29/2027 is not a day\n", 1},
        {"a dated file beyond the days listed", {"GENERAL.DF", "02292028.DF"}, {"--date", "2027-01-01"},
         "every other day GENERAL.DF\n", "", 0},
        {"a dated file of that very day", {"GENERAL.DF", "02292028.DF"}, {"--date", "2028-02-29", "--days", "1"},
         "2028-02-29 Tue  02292028.DF\nevery other day GENERAL.DF\n", "", 0},
        {"a dated file of the day before", {"GENERAL.DF", "02282028.DF"}, {"--date", "2028-02-29", "--days", "1"},
         "every other day GENERAL.DF\n", "dateflip: 02282028.DF is never picked: 02/28/2028 has passed\n", 1},
        {"days and months that do not exist", {"GENERAL.DF", "1332DISP.DF", "02302027.DF", "0431DISP.DF", "0001DISP.DF"},
         {"--date", "2026-12-20"}, "every other day GENERAL.DF\n",
         "dateflip: 0001DISP.DF is never picked: 00/01 is not a day\n"
         "dateflip: 02302027.DF is never picked: 02/30/2027 is not a day\n"
         "dateflip: 0431DISP.DF is never picked: 04/31 is not a day\n"
         "dateflip: 1332DISP.DF is never picked: 13/32 is not a day\n", 1},
        {"names of neither form", {"GENERAL.DF", "XMAS.DF", "01010995.DF", "1225DISP2.DF", "12x5DISP.DF", ".DF"},
         {"--date", "2026-12-20"}, "every other day GENERAL.DF\n",
         "dateflip: .DF" + NEITHER + "dateflip: 01010995.DF" + NEITHER + "dateflip: 1225DISP2.DF" + NEITHER +
         "dateflip: 12x5DISP.DF" + NEITHER + "dateflip: XMAS.DF" + NEITHER, 1},
        {"other files are none of its business", {"GENERAL.DF", "PRELOG.BBS", "1225DISP.TXT"},
         {"--date", "2026-12-20", "--days", "10"}, "every other day GENERAL.DF\n", "", 0},
        {"lower-case names, as a run finds them", {"general.df", "1225disp.df", "12312026.Df"},
         {"--date", "2026-12-20", "--days", "14"},
         "2026-12-25 Fri  1225disp.df\n2026-12-31 Thu  12312026.Df\nevery other day general.df\n", "", 0},
        {"of two spellings the one a run takes", {"GENERAL.DF", "general.df", "1225disp.df", "1225Disp.DF"},
         {"--date", "2026-12-20", "--days", "14"}, "2026-12-25 Fri  1225Disp.DF\nevery other day GENERAL.DF\n",
         "dateflip: 1225disp.df is never picked: 1225Disp.DF is picked in its place\n"
         "dateflip: general.df is never picked: GENERAL.DF is picked in its place\n", 1},
        // A day without a screen is a warning: the weekly check's cron mail says so.
        {"no general file", {"1225DISP.DF"}, {"--date", "2026-12-20", "--days", "14"},
         "2026-12-25 Fri  1225DISP.DF\nevery other day no display file: no GENERAL.DF\n", NO_GENERAL, 1},
        {"no display file at all", {}, {"--date", "2026-12-20"}, "every other day no display file: no GENERAL.DF\n",
         NO_GENERAL, 1},
        {"366 days unless told: a year and a day", {"GENERAL.DF", "0101DISP.DF", "0102DISP.DF"},
         {"--date", "2026-01-01"}, "2026-01-01 Thu  0101DISP.DF\n2026-01-02 Fri  0102DISP.DF\n"
         "2027-01-01 Fri  0101DISP.DF\nevery other day GENERAL.DF\n", "", 0},
        {"into the year 10000", {"GENERAL.DF", "0101DISP.DF", "01019999.DF"}, {"--date", "9999-12-30", "--days", "3"},
         "10000-01-01 Sat  0101DISP.DF\nevery other day GENERAL.DF\n",
         "dateflip: 01019999.DF is never picked: 01/01/9999 has passed\n", 1},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        // A fresh board for each case: a file left from an earlier one would add lines or warnings
        // of its own.
        ProgramRun run = list(board_of(c.files), c.arguments);
        CHECK_EQ(c.out, run.out);
        CHECK_EQ(c.err, run.err);
        CHECK_EQ(c.status, run.status);
        count_case(!test_failed());
    }
}

TEST(a_file_a_run_would_pass_over_is_listed_on_no_day) {
    // As nobody: as root every mode reads.
    std::string dir = board_of({"GENERAL.DF", "0101DISP.DF"});
    // This file and the three below are all named for days inside the fourteen listed, 25 and 29
    // to 31 December. Their absence from the output therefore comes from what they are, not from
    // the range.
    write_file(dir + "/1225DISP.DF", "christmas", 0000);
    CHECK_EQ(0, mkdir((dir + "/12312026.DF").c_str(), 0777));
    // The link is there but what it names is not, so the reason given is that of following it: No
    // such file or directory.
    CHECK_EQ(0, symlink("missing", (dir + "/12302026.DF").c_str()));
    CHECK_EQ(0, mkfifo((dir + "/12292026.DF").c_str(), 0666));
    ProgramRun run = list(dir, {"--date", "2026-12-20", "--days", "14"}, true);
    CHECK_EQ("2027-01-01 Fri  0101DISP.DF\nevery other day GENERAL.DF\n", run.out);
    CHECK_EQ("dateflip: 1225DISP.DF is never picked: Permission denied\n"
             "dateflip: 12292026.DF is never picked: not a regular file\n"
             "dateflip: 12302026.DF is never picked: No such file or directory\n"
             "dateflip: 12312026.DF is never picked: a directory, not a regular file\n",
             run.err);
    CHECK_EQ(1, run.status);

    // An unreadable general file leaves every other day without a screen.
    dir = board_of({"1225DISP.DF"});
    write_file(dir + "/GENERAL.DF", "general", 0000);
    run = list(dir, {"--date", "2026-12-20", "--days", "14"}, true);
    // The last line tells a general file passed over from one that is missing, which would read
    // "no GENERAL.DF". Only the file's own warning goes to the log here, without the NO_GENERAL
    // line.
    CHECK_EQ("2026-12-25 Fri  1225DISP.DF\nevery other day no display file: passed over GENERAL.DF\n", run.out);
    CHECK_EQ("dateflip: GENERAL.DF is never picked: Permission denied\n", run.err);
    CHECK_EQ(1, run.status);
}

TEST(a_directory_that_cannot_be_listed_whole_lists_nothing) {
    // Half a listing would call files never picked that were only not read.
    std::string dir = board_of({"GENERAL.DF", "1225DISP.DF"});
    // Owner's write and search permission without read: a file in the folder can still be reached
    // by its name, but the names cannot be enumerated. The run must be unprivileged, since root
    // reads the folder whatever its mode.
    CHECK_EQ(0, chmod(dir.c_str(), 0311));  // entered, not read
    ProgramRun run = list(dir, {"--date", "2026-12-20"}, true);
    CHECK_EQ(1, run.status);
    CHECK_EQ("", run.out);
    CHECK_EQ("dateflip: the display files could not be listed: Permission denied\n", run.err);
    CHECK_EQ(0, chmod(dir.c_str(), 0777));

}

// Names sort by month and day before year, so 01012028.DF comes ahead of 01022027.DF although its
// day is almost a year later. A listing that took the files in name order would give the wrong
// days.
TEST(any_number_of_display_files_is_listed) {
    // A dated file for each of 20,000 coming days, more than 16,384, each picked on its day.
    std::vector<BoardFile> files = {{"GENERAL.DF", "general"}};
    std::string expected;
    tm day{};
    day.tm_year = 2027 - 1900;
    day.tm_mday = 1;
    day.tm_hour = 12;
    // Stepping tm_mday past the end of a month is fine, because timegm normalizes the struct in
    // place: 32 January becomes 1 February before the next step.
    for (int i = 0; i < 20000; ++i, ++day.tm_mday) {
        time_t at = timegm(&day);
        tm date;
        gmtime_r(&at, &date);
        char name[16], line[64];
        strftime(name, sizeof name, "%m%d%Y.DF", &date);
        strftime(line, sizeof line, "%Y-%m-%d %a  ", &date);
        files.push_back({name, ""});
        // line already ends in the two spaces that stand between weekday and name, so each
        // expected line is 28 bytes long.
        expected += line + std::string(name) + "\n";
    }
    ProgramRun run = list(make_board(files), {"--date", "2027-01-01", "--days", "20000"});
    CHECK_EQ("", run.err);
    CHECK(run.out == expected + "every other day GENERAL.DF\n");
    CHECK_EQ(0, run.status);
}

// All the filler names begin with 0 and so sort before 1225DISP.DF, which puts it at place 65536
// counting from 0. Cut to 16 bits that place would be 0, and the warning would name 000000.DF as
// the winner.
TEST(a_day_won_past_the_65536th_display_file_names_its_winner) {
    // 65,536 names before the annual file in the listing's order, so that its
    // place does not fit 16 bits: the rule it beats is told which file won.
    std::vector<BoardFile> files = {{"GENERAL.DF", "general"}, {"1225DISP.DF", "xmas"}, {"WINTER.DF", "winter"},
                                    {"DATEFLIP.RUL", "12/25 WINTER.DF\r\n"}};
    for (int i = 0; i < 65536; ++i) {
        char name[16];
        // Six digits, 000000.DF to 065535.DF, fit neither name form, so no filler can win a day.
        std::snprintf(name, sizeof name, "0%05d.DF", i);
        files.push_back({name, ""});
    }
    ProgramRun run = list(make_board(files), {"--date", "2026-12-25", "--days", "1"});
    // Found at 0, the line must be the very first of the output. The log is only searched, because
    // each filler name is of neither form and the rule's warning is one among many.
    CHECK(run.out.find("2026-12-25 Fri  1225DISP.DF\n") == 0);
    CHECK(run.err.find("dateflip: DATEFLIP.RUL line 1 is never picked: 1225DISP.DF wins each of its days\n") !=
          std::string::npos);
    CHECK_EQ(1, run.status);
}

TEST(each_day_of_a_century_has_its_weekday) {
    // The first of every month for a century (36,600 days end in March 2100),
    // each weekday as the C library gives it.
    std::vector<std::string> names;
    for (int month = 1; month <= 12; ++month) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d01DISP.DF", month);
        names.push_back(name);
    }
    // The range starts a day before the first expected line, 1 January 2000, and ends on 15 March
    // 2100. It takes in the leap day of 2000 and the February of 2100 that has none.
    ProgramRun run = list(board_of(names), {"--date", "1999-12-31", "--days", "36600"});
    std::string expected;
    // Twelve months for each of 100 years and three of 2100 make 1,203 lines.
    for (int year = 2000; year <= 2100; ++year)
        for (int month = 1; month <= (year < 2100 ? 12 : 3); ++month) {
            tm day{};
            day.tm_year = year - 1900;
            day.tm_mon = month - 1;
            day.tm_mday = 1;
            day.tm_hour = 12;
            time_t at = timegm(&day);
            gmtime_r(&at, &day);
            char text[64];
            // Only %m is filled in within the file name; 01DISP.DF is literal text, so March gives
            // 0301DISP.DF.
            strftime(text, sizeof text, "%Y-%m-%d %a  %m01DISP.DF\n", &day);
            expected += text;
        }
    CHECK(run.out == expected + "every other day no display file: no GENERAL.DF\n");
    CHECK_EQ(NO_GENERAL, run.err);
    CHECK_EQ(1, run.status);
}

// All the runs share one folder, so the stamp taken before the first holds for each. The first two
// command lines list, and end with status 1 because XMAS.DF and general.df are never picked; the
// last two name a target and are refused with status 2.
TEST(a_listing_changes_nothing_in_the_directory) {
    // In name order, as board_files gives them back.
    std::vector<BoardFile> board = {{"12242026.DF", "eve"}, {"1225DISP.DF", "christmas"}, {"GENERAL.DF", "general"},
                                    {"PRELOG.BBS", "the old logon screen"}, {"XMAS.DF", "xmas"},
                                    {"general.df", "other"}};
    std::string dir = make_board(board);
    struct stat before, after;
    CHECK_EQ(0, stat(dir.c_str(), &before));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--list", "--date", "2026-12-20"}, {"--list", "--days", "40000"},
                                               {"--list", "PRELOG.BBS"}, {"--list", "--", "PRELOG.BBS"}}) {
        check_context(arguments.back());
        ProgramRun run = run_detached(program_path(DATEFLIP), arguments, dir);
        CHECK(run.status == 1 || run.status == 2);
        check_board(board, dir);
        CHECK_EQ(size_t(0), left_behind(dir));
        CHECK_EQ(0, stat(dir.c_str(), &after));
        // A folder's modification time moves when an entry is made, renamed or removed, so this
        // can show a temporary file that left_behind no longer finds. The access time is left out,
        // as reading the folder may change it.
        CHECK(before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec);
    }
}

// The numbers sit just outside the accepted range, 0 and 40001, and far outside it: twenty nines
// do not fit 64 bits. The message quotes the value as it was typed, so an empty one shows as ''.
TEST(a_wrong_command_line_for_the_listing) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Only the reason: the usage lines that follow it in each case are added at the check.
        std::string err;
    } cases[] = {
        {"a target", {"--list", "PRELOG.BBS"}, "dateflip: --list takes no FILE: it writes nothing\n"},
        {"a target first", {"PRELOG.BBS", "--list"}, "dateflip: --list takes no FILE: it writes nothing\n"},
        {"days without the listing", {"--days", "3", "PRELOG.BBS"}, "dateflip: --days goes with --list\n"},
        {"no days", {"--list", "--days", "0"}, "dateflip: not a number of days from 1 to 40000 as N: '0'\n"},
        {"days not a number", {"--list", "--days", "a week"}, "dateflip: not a number of days from 1 to 40000 as N: 'a week'\n"},
        {"an empty number", {"--list", "--days="}, "dateflip: not a number of days from 1 to 40000 as N: ''\n"},
        {"a sign", {"--list", "--days", "-3"}, "dateflip: not a number of days from 1 to 40000 as N: '-3'\n"},
        {"more than the listing takes", {"--list", "--days", "40001"},
         "dateflip: not a number of days from 1 to 40000 as N: '40001'\n"},
        {"a number past any integer", {"--list", "--days", "99999999999999999999"},
         "dateflip: not a number of days from 1 to 40000 as N: '99999999999999999999'\n"},
        {"--days without a number", {"--list", "--days"}, "dateflip: --days wants a number of days from 1 to 40000, as N\n"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        // With a general screen and an old target there, a run that copied in spite of its refusal
        // would change PRELOG.BBS, and check_board would see it.
        std::vector<BoardFile> board = {{"GENERAL.DF", "general"}, {"PRELOG.BBS", "old"}};
        std::string dir = make_board(board);
        ProgramRun run = run_detached(program_path(DATEFLIP), c.arguments, dir);
        CHECK_EQ(2, run.status);
        CHECK_EQ("", run.out);
        CHECK_EQ(c.err + USAGE_LINES, run.err);
        check_board(board, dir);
        count_case(!test_failed());
    }

    // The help asked for comes first, as with every option.
    ProgramRun run = run_detached(program_path(DATEFLIP), {"--list", "--help"}, make_board({}));
    CHECK_EQ(0, run.status);
    CHECK(run.out.find("Usage: DATEFLIP [Replace file]") != std::string::npos);
    // Each listing ends with an "every other day" line, even on an empty board, so its absence
    // shows that the help replaced the listing.
    CHECK(run.out.find("every other day") == std::string::npos);
}

NATIVE_TEST(the_calendar_opens_no_display_file_and_writes_its_lines_together) {
    // A century of the first of each month: 1,213 lines, and 13 display files
    // that a run would open only to copy one.
    std::vector<std::string> names = {"GENERAL.DF"};
    for (int month = 1; month <= 12; ++month) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d01DISP.DF", month);
        names.push_back(name);
    }
    std::string dir = board_of(names);
    // Nonblocking, so that the read after the run returns at once when no event is left instead of
    // waiting for one. The watch is added only after the board is made, or making its files would
    // be counted as opens.
    int watch = inotify_init1(IN_NONBLOCK);
    CHECK(inotify_add_watch(watch, dir.c_str(), IN_OPEN) >= 0);
    int writes = 0;
    RunOptions options;
    options.noted_calls = {SYS_write, SYS_writev};
    options.at_noted_call = [&](pid_t, long, uint64_t) { ++writes; };
    ProgramRun run = run_detached(program_path(DATEFLIP), {"--list", "--date", "1999-12-31", "--days", "36600"}, dir,
                                  options);
    CHECK_EQ(0, run.status);
    CHECK(run.out.size() > 30000);
    // 1,203 lines of 28 bytes and the closing line of 27 come to 33,711 bytes, which allows 8 + 1
    // = 9 writes.
    CHECK(writes <= int(run.out.size() / 4096) + 1);  // not one a line
    // The folder itself is read; no file in it is opened.
    int files_opened = 0;
    char events[4096] __attribute__((aligned(8)));
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
            // An event on the watched folder itself carries no name and has len 0; one on a file
            // inside it carries the file's name. Only the second kind counts.
            files_opened += event->len > 0;
            // Events vary in size: len covers the name with its padding, so header plus len leads
            // to the next one.
            at += sizeof *event + event->len;
        }
    close(watch);
    CHECK_EQ(0, files_opened);
}
