// DATEFLIP.RUL on the Linux program: which day each form of rule picks (a
// table written by hand, for the forms calendar(1) gets wrong or lacks; the
// rest is held to calendar(1) by tests/calendar-reference), the order of
// precedence, the lines that cannot be read, what a run and --list say of
// them; and --check's findings, each with a faulty and a clean fixture.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "check.h"
#include "scenarios.h"
#include "unix_run.h"

// Builds scratch boards, runs the real program on them and compares its output, complaints and
// exit status with text written out here. rules_board gives each file a content that holds its own
// name, so PRELOG.BBS after a run tells which file was picked. --list warns and exits 1 on a board
// without GENERAL.DF; with_no_general adds that warning to the expected text, so the tables leave
// it out. Tests with files of mode 0000 run the program unprivileged. The --check tests at the end
// make their art and SAUCE records in memory, from ART and sauce().
static const std::string DATEFLIP = "dateflip";

// unprivileged is for the boards that hold files of mode 0000: a test started as root would
// otherwise read them and see no complaint.
static ProgramRun run(const std::string& dir, const std::vector<std::string>& arguments, bool unprivileged = false) {
    RunOptions options;
    options.unprivileged = unprivileged;
    return run_detached(program_path(DATEFLIP), arguments, dir, options);
}

// A board of these rules and a file for each name given.
static std::string rules_board(const std::string& rules, const std::vector<std::string>& files) {
    std::vector<BoardFile> board = {{"DATEFLIP.RUL", rules}};
    // The content is "screen " and the name, so a copy made from B.DF reads "screen B.DF" and
    // cannot be taken for a copy of another file.
    for (const std::string& name : files) board.push_back({name, "screen " + name});
    return make_board(board);
}

// The days of a listing that the file R.DF gets, as "YYYY-MM-DD" each and a blank.
static std::string days_of(const std::string& listing) {
    std::string days;
    // The walk counts on a newline after the last row too: end + 1 is then the listing's size, and
    // the loop ends.
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        std::string row = listing.substr(at, end - at);
        if (row.find(" R.DF ") != std::string::npos) days += row.substr(0, 10) + " ";
        at = end + 1;
    }
    return days;
}

// Offsets are counted from the weekday or Easter of whichever year brings the day into the window.
// Easter+300 gives 2026-02-14 from Easter of 2025, 20 April, and 09/SunLast-366 gives 2026-09-25
// from the last Sunday of September 2027, the 26th.
TEST(each_form_picks_its_days) {
    struct Case {
        const char* rule;
        const char* from;  // the listing's first day, for 731 days
        // In the form days_of returns, with a blank after each date, the last one too; empty when
        // the rule picks no day of the window.
        std::string days;
    } cases[] = {
        // Fifth weekdays, which calendar(1) takes for the first: a month without one gets none.
        {"03/SunFifth", "2026-01-01", "2026-03-29 "},
        {"02/MonFifth", "2016-01-01", "2016-02-29 "},
        {"08/FriFifth", "2026-01-01", ""},
        {"10/FriFifth", "2026-01-01", "2026-10-30 2027-10-29 "},
        {"12/ThuFifth", "2026-01-01", "2026-12-31 2027-12-30 "},
        // Offsets on weekday forms, which calendar(1) takes from the first of those weekdays.
        {"11/ThuFourth+1", "2026-01-01", "2026-11-27 2027-11-26 "},
        {"05/MonLast-3", "2026-01-01", "2026-05-22 2027-05-28 "},
        {"01/SunFirst-1", "2026-01-01", "2026-01-03 2027-01-02 2028-01-01 "},
        {"12/SatLast+7", "2026-01-01", "2026-01-03 2027-01-02 2028-01-01 "},  // from the year before
        {"10/MonSecond+0", "2026-01-01", "2026-10-12 2027-10-11 "},
        {"09/SunLast-366", "2026-01-01", "2026-09-25 2027-09-24 "},
        // Offsets on days, which calendar(1) ignores, over the year's end and leap days.
        {"12/25-1", "2026-01-01", "2026-12-24 2027-12-24 "},
        {"01/01-1", "2026-01-01", "2026-12-31 2027-12-31 "},
        {"12/25+7", "2026-01-01", "2026-01-01 2027-01-01 2028-01-01 "},
        {"02/28+1", "2027-01-01", "2027-03-01 2028-02-29 "},
        {"02/29+1", "2027-01-01", "2028-03-01 "},
        {"03/01-1", "2027-01-01", "2027-02-28 2028-02-29 "},
        // 29 February in leap years only; 2100 is none.
        {"02/29", "2027-01-01", "2028-02-29 "},
        {"02/29", "2099-01-01", ""},
        // Spans, which calendar(1) lacks: over the year's end, a day past a month's end
        // standing for its last.
        {"12/30-01/02", "2026-01-01", "2026-01-01 2026-01-02 2026-12-30 2026-12-31 2027-01-01 2027-01-02 "
                                      "2027-12-30 2027-12-31 2028-01-01 "},
        {"02/27-02/31", "2027-01-01", "2027-02-27 2027-02-28 2028-02-27 2028-02-28 2028-02-29 "},
        {"04/31-05/01", "2026-01-01", "2026-04-30 2026-05-01 2027-04-30 2027-05-01 "},
        {"07/04-07/04", "2026-01-01", "2026-07-04 2027-07-04 "},
        // Easter with offsets of most of a year, which fall in the years beside its own.
        {"Easter+300", "2026-01-01", "2026-02-14 2027-01-30 "},
        {"Easter-300", "2026-01-01", "2026-06-01 2027-06-21 "},
    };
    for (const Case& c : cases) {
        check_context(c.rule);
        // R.DF has to exist, since a rule whose file is missing picks no day at all.
        std::string dir = rules_board(std::string(c.rule) + " R.DF\n", {"R.DF"});
        // 731 days are two years with a leap day, or two without one and a day more. From
        // 2026-01-01 the window ends on 2028-01-01, which is why some cases expect a third New
        // Year's Day; from 2027-01-01 it ends on 2028-12-31.
        ProgramRun listing = run(dir, {"--list", "--date", c.from, "--days", "731"});
        // Standard error and the status are left out here: these boards have no GENERAL.DF, so
        // each listing warns and fails whatever its rule does.
        CHECK_EQ(c.days, days_of(listing.out));
        count_case(!test_failed());
    }
}

// Read while the program's statics are set up, before a test runs, by a path relative to the
// working directory: the tests have to be started from the directory that holds examples.
static const std::string EXAMPLE = read_file("examples/DATEFLIP.SMP");

// The board leaves out two files that the example names, MEMORIAL.DF and LABOR.DF, so the listing
// has something to complain of. The expected text holds the example's line numbers and rules, so
// an edit to the example has to be followed here.
TEST(the_readme_example_listed) {
    std::string dir = rules_board(EXAMPLE, {"GENERAL.DF", "THANKS.DF", "EASTER.DF", "WINTER.DF", "1225DISP.DF"});
    // 40 days from 20 November run to 29 December: 11 days of November and 29 of December. The
    // table of days below ends there for that reason.
    ProgramRun listing = run(dir, {"--list", "--date", "2026-11-20", "--days", "40"});
    std::string winter;
    const char* days[] = {"20 Sun", "21 Mon", "22 Tue", "23 Wed", "24 Thu", "25 Fri", "26 Sat", "27 Sun", "28 Mon",
                          "29 Tue"};
    // Of 20 to 29 only the 25th has a 5 as its second digit. On that day the annual file
    // 1225DISP.DF beats the span 12/20-01/06, which gets the nine other days.
    for (const char* day : days)
        winter += "2026-12-" + std::string(day) +
                  (day[1] == '5' ? "  1225DISP.DF\n" : "  WINTER.DF  (DATEFLIP.RUL line 9: 12/20-01/06)\n");
    CHECK_EQ("2026-11-26 Thu  THANKS.DF  (DATEFLIP.RUL line 3: 11/ThuFourth)\n"
             "2026-11-27 Fri  THANKS.DF  (DATEFLIP.RUL line 4: 11/ThuFourth+1)\n" +
                 winter + "every other day GENERAL.DF\n",
             listing.out);
    // EASTER.DF gets no complaint though no listed day shows it: a file that is there but has no
    // day in the window is fine, while a missing file is reported.
    CHECK_EQ("dateflip: DATEFLIP.RUL line 7 is never picked: MEMORIAL.DF: No such file or directory\n"
             "dateflip: DATEFLIP.RUL line 8 is never picked: LABOR.DF: No such file or directory\n",
             listing.err);
    // The two missing files alone make this 1, as GENERAL.DF is on the board.
    CHECK_EQ(1, listing.status);
}

// A listing whose folder has no GENERAL.DF warns first that every other day
// gets no screen: the warnings of a listing whose last line says so.
static std::string with_no_general(const std::string& out, const std::string& err) {
    // out may be the expected listing or the program's own; its closing line decides. With "every
    // other day GENERAL.DF" there, err comes back unchanged.
    bool none = out.find("every other day no display file: no GENERAL.DF") != std::string::npos;
    return (none ? "dateflip: every other day gets no display file: no GENERAL.DF\n" : "") + err;
}

// The order held to is dated file, annual file, then the rules from the top down. A rule whose
// file is missing gives way to the next one that matches, and a rule that loses each of its listed
// days is reported with what beat it.
TEST(precedence_and_the_rules_no_day_picks) {
    struct Case {
        const char* name;
        std::string rules;
        std::vector<std::string> files;
        const char* from;
        // err leaves out the warning about a missing GENERAL.DF, which the loop puts in front
        // where out calls for it.
        std::string out, err;
        // The status the case would have if the board had a GENERAL.DF; the check in the loop
        // raises it to 1 where there is none.
        int status;
    } cases[] = {
        {"the first line that matches wins", "12/24 A.DF\n12/20-12/31 B.DF\n", {"A.DF", "B.DF"}, "2026-12-23",
         "2026-12-23 Wed  B.DF  (DATEFLIP.RUL line 2: 12/20-12/31)\n"
         "2026-12-24 Thu  A.DF  (DATEFLIP.RUL line 1: 12/24)\n"
         "2026-12-25 Fri  B.DF  (DATEFLIP.RUL line 2: 12/20-12/31)\nevery other day no display file: no GENERAL.DF\n",
         "", 0},
        {"a later line that always loses", "12/20-12/31 B.DF\n12/24 A.DF\n", {"A.DF", "B.DF", "GENERAL.DF"},
         "2026-12-23", "2026-12-23 Wed  B.DF  (DATEFLIP.RUL line 1: 12/20-12/31)\n"
         "2026-12-24 Thu  B.DF  (DATEFLIP.RUL line 1: 12/20-12/31)\n"
         "2026-12-25 Fri  B.DF  (DATEFLIP.RUL line 1: 12/20-12/31)\nevery other day GENERAL.DF\n",
         "dateflip: DATEFLIP.RUL line 2 is never picked: DATEFLIP.RUL line 1 wins each of its days\n", 1},
        {"dated and annual files win", "12/24 A.DF\n12/25 B.DF\n", {"A.DF", "B.DF", "12242026.DF", "1225DISP.DF"},
         "2026-12-23", "2026-12-24 Thu  12242026.DF\n2026-12-25 Fri  1225DISP.DF\n"
         "every other day no display file: no GENERAL.DF\n",
         "dateflip: DATEFLIP.RUL line 1 is never picked: 12242026.DF wins each of its days\n"
         "dateflip: DATEFLIP.RUL line 2 is never picked: 1225DISP.DF wins each of its days\n", 1},
        {"beaten by more than one", "12/24 A.DF\n12/23-12/24 B.DF\n", {"A.DF", "B.DF", "12232026.DF"}, "2026-12-22",
         "2026-12-23 Wed  12232026.DF\n2026-12-24 Thu  A.DF  (DATEFLIP.RUL line 1: 12/24)\n"
         "every other day no display file: no GENERAL.DF\n",
         "dateflip: DATEFLIP.RUL line 2 is never picked: earlier lines or dated or annual files win each of its "
         "days\n", 1},
        {"a missing file: the next line's", "12/24 MISSING.DF\n12/24 B.DF\n", {"B.DF"}, "2026-12-23",
         "2026-12-24 Thu  B.DF  (DATEFLIP.RUL line 2: 12/24)\nevery other day no display file: no GENERAL.DF\n",
         "dateflip: DATEFLIP.RUL line 1 is never picked: MISSING.DF: No such file or directory\n", 1},
        {"a rule's file of any name, in any case", "12/24 thanks.ans\n", {"THANKS.ANS"}, "2026-12-23",
         "2026-12-24 Thu  THANKS.ANS  (DATEFLIP.RUL line 1: 12/24)\nevery other day no display file: no GENERAL.DF\n",
         "", 0},
        {"a display file a rule names is the rule's", "12/24 XMAS.DF\n", {"XMAS.DF", "EVE.DF"}, "2026-12-23",
         "2026-12-24 Thu  XMAS.DF  (DATEFLIP.RUL line 1: 12/24)\nevery other day no display file: no GENERAL.DF\n",
         "dateflip: EVE.DF is never picked: the name is neither MMDDYYYY.DF nor MMDDDISP.DF\n", 1},
        {"a rule no listed day matches is fine", "07/04 A.DF\n", {"A.DF"}, "2026-12-23",
         "every other day no display file: no GENERAL.DF\n", "", 0},
        {"comments, blanks, CR LF, Ctrl-Z", "; a comment\r\n# one more\r\n\r\n \t12/24\tA.DF \r\n\x1a"
         "12/25 B.ANS\r\n", {"A.DF", "B.ANS"}, "2026-12-23",
         "2026-12-24 Thu  A.DF  (DATEFLIP.RUL line 4: 12/24)\nevery other day no display file: no GENERAL.DF\n", "", 0},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        // Three days are enough for each case, and "each of its days" means the listed ones:
        // 12242026.DF can win in one year only, yet it is said to beat 12/24 on each of its days.
        ProgramRun listing = run(rules_board(c.rules, c.files), {"--list", "--date", c.from, "--days", "3"});
        CHECK_EQ(c.out, listing.out);
        CHECK_EQ(with_no_general(c.out, c.err), listing.err);
        // An empty result means that the listing ends in GENERAL.DF, and the case's own status
        // holds. Otherwise the warning alone makes it 1: the first case has status 0 in the table,
        // but its board has no GENERAL.DF, so 1 is expected.
        CHECK_EQ(with_no_general(c.out, "").empty() ? c.status : 1, listing.status);
        count_case(!test_failed());
    }
    // The rules file's own name in another case.
    std::string dir = make_board({{"dateflip.rul", "12/24 A.DF\n"}, {"A.DF", "a"}});
    // The rules file is found whatever the case of its name, and the listing shows the name as the
    // directory spells it.
    CHECK_EQ("2026-12-24 Thu  A.DF  (dateflip.rul line 1: 12/24)\nevery other day no display file: no GENERAL.DF\n",
             run(dir, {"--list", "--date", "2026-12-24", "--days", "1"}).out);
}

// Each form of a line that cannot be read, and why, as --list and a run say it.
static const struct BadLine {
    // The second line of the rules file, without its newline.
    const char* line;
    // The same words have to come from --list and from a run; only the text around them differs,
    // "cannot be read" in the one and "passed over" in the other.
    const char* why;
} BAD_LINES[] = {
    {"02/30 A.DF", "02/30 is not a day"},
    {"04/31 A.DF", "04/31 is not a day"},
    {"13/01 A.DF", "13/01 is not a day"},
    {"00/10 A.DF", "00/10 is not a day"},
    {"12/00 A.DF", "12/00 is not a day"},
    {"12/20-13/01 A.DF", "12/20-13/01 is not a day"},
    {"12/20-01/32 A.DF", "12/20-01/32 is not a day"},
    {"11/ThuFourht A.DF", "11/ThuFourht is none of the days a rule takes (MM/DD, MM/WwwOrd or Easter, with +N or -N; "
                          "MM/DD-MM/DD)"},
    {"Xmas A.DF", "Xmas is none of the days a rule takes (MM/DD, MM/WwwOrd or Easter, with +N or -N; MM/DD-MM/DD)"},
    {"11/Thu A.DF", "11/Thu is none of the days a rule takes (MM/DD, MM/WwwOrd or Easter, with +N or -N; "
                    "MM/DD-MM/DD)"},
    {"12/25- A.DF", "12/25- is none of the days a rule takes (MM/DD, MM/WwwOrd or Easter, with +N or -N; "
                    "MM/DD-MM/DD)"},
    {"Easter+367 A.DF", "Easter+367: an offset is 0 to 366 days"},
    {"12/25+1000 A.DF", "12/25+1000: an offset is 0 to 366 days"},
    {"12/20-01/06+1 A.DF", "12/20-01/06+1: a span takes no offset"},
    {"12/25", "no file name after 12/25"},
    {"12/25 WINTERTIME.DF", "WINTERTIME.DF is not a DOS name (8.3) of this directory"},
    {"12/25 A.DEFG", "A.DEFG is not a DOS name (8.3) of this directory"},
    {"12/25 ../A.DF", "../A.DF is not a DOS name (8.3) of this directory"},
    {"12/25 C:A.DF", "C:A.DF is not a DOS name (8.3) of this directory"},
    {"12/25 A.B.C", "A.B.C is not a DOS name (8.3) of this directory"},
    {"12/25 .DF", ".DF is not a DOS name (8.3) of this directory"},
    {"12/25 A*.DF", "A*.DF is not a DOS name (8.3) of this directory"},
    {"12/25 A.DF Christmas", "more than a day and a file name"},
};

// A bad line costs that line alone: the rule after it still picks the day, both in the listing and
// in the copy, and the complaint shows in standard error and the status.
TEST(the_lines_that_cannot_be_read) {
    for (const BadLine& b : BAD_LINES) {
        check_context(b.line);
        // Each before a line that picks the day: the board keeps its screen.
        std::string dir = rules_board(std::string("; first\n") + b.line + "\n12/25 B.DF\n", {"A.DF", "B.DF", "A.DEF"});
        ProgramRun listing = run(dir, {"--list", "--date", "2026-12-25", "--days", "1"});
        CHECK_EQ("2026-12-25 Fri  B.DF  (DATEFLIP.RUL line 3: 12/25)\nevery other day no display file: no GENERAL.DF\n",
                 listing.out);
        // A.DF is reported because no rule that can be read names it. Complaints about files come
        // before those about rules lines.
        CHECK_EQ(with_no_general(listing.out, "dateflip: A.DF is never picked: the name is neither MMDDYYYY.DF nor "
                                              "MMDDDISP.DF\ndateflip: DATEFLIP.RUL line 2 cannot be read: " +
                                                  std::string(b.why) + "\n"),
                 listing.err);
        CHECK_EQ(1, listing.status);
        // The same board without --list. A run speaks of the bad line but not of A.DF, since files
        // that no day picks are the listing's business.
        ProgramRun copy = run(dir, {"--date", "2026-12-25", "PRELOG.BBS"});
        CHECK_EQ(DATEFLIP_HINT, copy.out);
        CHECK_EQ("dateflip: DATEFLIP.RUL line 2 passed over (in " + dir + ", for 12/25/2026: " + b.why + ")\n",
                 copy.err);
        // 1 although the copy was made: the status tells a caller that something was passed over,
        // not that the screen is missing.
        CHECK_EQ(1, copy.status);
        CHECK_EQ("screen B.DF", read_file(dir + "/PRELOG.BBS"));
        count_case(!test_failed());
    }
}

TEST(a_rules_file_longer_than_a_run_reads) {
    // 4096 bytes are read: the line they cut, and the lines after it, are not.
    std::string rules = std::string(4090, ';') + "\n12/24 A.DF\n12/25 B.DF\n";
    std::string dir = rules_board(rules, {"A.DF", "B.DF", "GENERAL.DF"});
    ProgramRun listing = run(dir, {"--list", "--date", "2026-12-24", "--days", "2"});
    CHECK_EQ("every other day GENERAL.DF\n", listing.out);
    CHECK_EQ("dateflip: A.DF is never picked: the name is neither MMDDYYYY.DF nor MMDDDISP.DF\n"
             "dateflip: B.DF is never picked: the name is neither MMDDYYYY.DF nor MMDDDISP.DF\n"
             "dateflip: DATEFLIP.RUL line 2 cannot be read: past the first 4096 bytes, which is all a run reads\n",
             listing.err);
    ProgramRun copy = run(dir, {"--date", "2026-12-24", "PRELOG.BBS"});
    CHECK_EQ("dateflip: DATEFLIP.RUL line 2 passed over (in " + dir +
                 ", for 12/24/2026: past the first 4096 bytes, which is all a run reads)\n",
             copy.err);
    // No rule is left for the day, so the run falls back on the general file.
    CHECK_EQ("screen GENERAL.DF", read_file(dir + "/PRELOG.BBS"));

    // Exactly 4096 bytes, the last a line's end, are all of it; one byte more is not.
    rules = std::string(4096 - 12, ';') + "\n12/24 A.DF\n";
    // 4084 semicolons, a newline and the 11 bytes of the rule make 4096.
    dir = rules_board(rules, {"A.DF"});
    listing = run(dir, {"--list", "--date", "2026-12-24", "--days", "1"});
    CHECK_EQ("2026-12-24 Thu  A.DF  (DATEFLIP.RUL line 2: 12/24)\nevery other day no display file: no GENERAL.DF\n",
             listing.out);
    CHECK_EQ(with_no_general(listing.out, ""), listing.err);
    dir = rules_board(rules + ";", {"A.DF"});
    listing = run(dir, {"--list", "--date", "2026-12-24", "--days", "1"});
    CHECK_EQ(with_no_general(listing.out, "dateflip: DATEFLIP.RUL line 3 cannot be read: past the first 4096 bytes, "
                                          "which is all a run reads\n"),
             listing.err);
}

// A run goes on to the next candidate when one fails, and says which rule named the failed file.
// Status 1 goes with a complaint even where a file was copied; a dry run makes the same choice and
// names the rule, but writes nothing.
TEST(what_a_run_says_of_the_rules) {
    struct Case {
        const char* name;
        std::string rules;
        std::vector<std::string> files;
        std::vector<std::string> arguments;
        int status;
        std::string out, err;  // "{dir}" for the directory
        // The file whose content PRELOG.BBS must have; null where there is no copy to look at, in
        // a dry run or when no file was found.
        const char* copied;
    } cases[] = {
        {"a rule's file", "11/ThuFourth THANKS.DF\n", {"THANKS.DF", "GENERAL.DF"}, {"PRELOG.BBS"}, 0, DATEFLIP_HINT, "",
         "THANKS.DF"},
        {"a dry run names the rule", "; Thanksgiving\n11/ThuFourth THANKS.DF\n", {"THANKS.DF"}, {"-n", "PRELOG.BBS"}, 0,
         "would copy THANKS.DF to PRELOG.BBS (DATEFLIP.RUL line 2: 11/ThuFourth)\n", "", nullptr},
        {"a dry run of the general file", "11/26 XMAS.DF\n", {"GENERAL.DF"}, {"-n", "PRELOG.BBS"}, 1,
         "would copy GENERAL.DF to PRELOG.BBS\n",
         "dateflip: XMAS.DF passed over (in {dir}, for 11/26/2026: No such file or directory; named by DATEFLIP.RUL "
         "line 1)\n",
         nullptr},
        {"a missing rule's file: the next rule's", "11/26 MISSING.DF\n11/ThuFourth THANKS.DF\n", {"THANKS.DF"},
         {"PRELOG.BBS"}, 1, DATEFLIP_HINT,
         "dateflip: MISSING.DF passed over (in {dir}, for 11/26/2026: No such file or directory; named by "
         "DATEFLIP.RUL line 1)\n",
         "THANKS.DF"},
        {"nothing at all", "11/26 MISSING.DF\n", {}, {"PRELOG.BBS"}, 1, "",
         "dateflip: MISSING.DF passed over (in {dir}, for 11/26/2026: No such file or directory; named by "
         "DATEFLIP.RUL line 1)\n"
         "dateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, for 11/26/2026: no 11262026.DF, 1126DISP.DF or "
         "GENERAL.DF)\n",
         nullptr},
        {"a dated file first: the rules are read all the same", "12/32 X.DF\n", {"11262026.DF"}, {"PRELOG.BBS"}, 1,
         DATEFLIP_HINT, "dateflip: DATEFLIP.RUL line 1 passed over (in {dir}, for 11/26/2026: 12/32 is not a day)\n",
         "11262026.DF"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = rules_board(c.rules, c.files);
        // 26 November 2026 is the fourth Thursday, after the 5th, 12th and 19th, so 11/26 and
        // 11/ThuFourth both match it and their order in the file decides.
        std::vector<std::string> arguments = {"--date", "2026-11-26"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ProgramRun r = run(dir, arguments);
        CHECK_EQ(c.status, r.status);
        CHECK_EQ(c.out, r.out);
        // The directory is made anew for each case, so the table cannot hold its name.
        CHECK_EQ(replace_all(c.err, "{dir}", dir), r.err);
        if (c.copied) CHECK_EQ("screen " + std::string(c.copied), read_file(dir + "/PRELOG.BBS"));
        count_case(!test_failed());
    }

    // More bad lines than a run names: the rest in one line, --list names each.
    std::string many;
    for (int i = 0; i < 30; ++i) many += "bad\n";
    std::string dir = rules_board(many + "11/26 A.DF\n", {"A.DF"});
    ProgramRun r = run(dir, {"--date", "2026-11-26", "PRELOG.BBS"});
    CHECK_EQ(21u, size_t(std::count(r.err.begin(), r.err.end(), '\n')));
    CHECK(r.err.find("dateflip: DATEFLIP.RUL line 21 passed over (in " + dir +
                     ", for 11/26/2026: and the lines after it that cannot be read: dateflip --list names each)\n") !=
          std::string::npos);
    CHECK_EQ("screen A.DF", read_file(dir + "/PRELOG.BBS"));
    ProgramRun listing = run(dir, {"--list"});
    // Only the number of lines matters here, so 30 newlines stand in for the 30 complaints. The
    // board has no GENERAL.DF, which adds its warning: 31 in all.
    std::string listed = with_no_general(listing.out, std::string(30, '\n'));
    CHECK_EQ(std::count(listed.begin(), listed.end(), '\n'), std::count(listing.err.begin(), listing.err.end(), '\n'));
}

TEST(files_a_run_may_not_read) {
    // As nobody: as root every mode reads.
    std::string dir = rules_board("11/26 A.DF\n11/26 B.DF\n", {"B.DF"});
    write_file(dir + "/A.DF", "a", 0000);
    ProgramRun r = run(dir, {"--date", "2026-11-26", "PRELOG.BBS"}, true);
    CHECK_EQ(1, r.status);
    CHECK_EQ("dateflip: A.DF passed over (in " + dir +
                 ", for 11/26/2026: Permission denied; named by DATEFLIP.RUL line 1)\n",
             r.err);
    CHECK_EQ("screen B.DF", read_file(dir + "/PRELOG.BBS"));
    // The listing has to agree with the run: a file that is there but cannot be opened is passed
    // over like a missing one, and B.DF gets the day.
    ProgramRun listing = run(dir, {"--list", "--date", "2026-11-26", "--days", "1"}, true);
    CHECK_EQ("2026-11-26 Thu  B.DF  (DATEFLIP.RUL line 2: 11/26)\nevery other day no display file: no GENERAL.DF\n",
             listing.out);
    CHECK_EQ(with_no_general(listing.out, "dateflip: DATEFLIP.RUL line 1 is never picked: A.DF: Permission denied\n"),
             listing.err);

    // An unreadable rules file: the board still gets its screen.
    dir = make_board({{"GENERAL.DF", "general"}});
    // The unreadable rule would pick this very day, so the copy of GENERAL.DF shows that none of
    // the rules was used.
    write_file(dir + "/DATEFLIP.RUL", "11/26 A.DF\n", 0000);
    r = run(dir, {"--date", "2026-11-26", "PRELOG.BBS"}, true);
    CHECK_EQ(1, r.status);
    CHECK_EQ("dateflip: DATEFLIP.RUL passed over (in " + dir + ", for 11/26/2026: Permission denied)\n", r.err);
    CHECK_EQ("general", read_file(dir + "/PRELOG.BBS"));
    // GENERAL.DF is on the board, so the complaint about the rules file is the only one, and it
    // alone makes the status 1.
    listing = run(dir, {"--list", "--date", "2026-11-26", "--days", "1"}, true);
    CHECK_EQ("dateflip: DATEFLIP.RUL cannot be read: Permission denied\n", listing.err);
    CHECK_EQ(1, listing.status);
}

// ---- --check ----

// A SAUCE record of character art: its FileSize, width and height.
static std::string sauce(uint32_t file_size, uint16_t width, uint16_t height, uint8_t comments = 0) {
    std::string r = "SAUCE00" + std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') + "20261126";
    // Low byte first, whatever the machine's own order: 13 becomes 0D 00 00 00. The width and
    // height below go the same way in two bytes each, 80 as 50 00.
    for (int i = 0; i < 4; ++i) r += char(file_size >> (8 * i));
    r += '\x01';  // character
    r += '\x01';  // ANSI
    r += char(width), r += char(width >> 8), r += char(height), r += char(height >> 8);
    r += std::string(4, '\0');
    // The number of 64-byte comment lines in a COMNT block before the record. A case that passes 1
    // has to put "COMNT" and 64 bytes there itself.
    r += char(comments);
    // 105 bytes are in place by now, so 23 zeros fill the record up. A field added above shortens
    // this by itself, as long as the sum stays within 128.
    r += std::string(128 - r.size(), '\0');
    return r;
}

// Two lines of four glyphs and a CR LF: 12 bytes, 4 columns, 2 lines. The SAUCE cases below are
// right or wrong against these numbers, so a change here changes them too.
static const std::string ART = "\xc9\xcd\xcd\xbb\r\n\xc8\xcd\xcd\xbc\r\n";  // a box in CP437

// SAUCE's width is a fault only when a line is wider, so 80 is fine for the box of 4 columns; its
// height has to be equal. UTF-8 is reported only when no other byte past ASCII is there: C2 B3
// alone would be such a pair, but the C9 CD after it shows the file to be CP437.
TEST(check_names_each_fault_and_passes_clean_files) {
    struct Case {
        const char* name;
        // Columns are counted as the cursor moves, not by bytes: ten tabs reach 80 and an x after
        // them makes 81, while a move of 78 and two letters make 80, the colour sequences adding
        // nothing.
        std::string data;
        // In the order the program prints them: stray bytes, SAUCE, width, UTF-8, line feeds. In
        // the case with every fault FileSize should be 95: 3 bytes of glyph, 90 of x and 2 line
        // feeds.
        std::string findings;  // "{}" for the file's name
    } cases[] = {
        {"clean CP437 art", ART, ""},
        {"clean, with SAUCE", ART + "\x1a" + sauce(12, 80, 2), ""},
        {"clean, with SAUCE and a comment", ART + "\x1a" + "COMNT" + std::string(64, 'c') + sauce(12, 80, 2, 1), ""},
        {"clean, an end-of-file mark alone", ART + "\x1a", ""},
        {"bytes after Ctrl-Z", ART + "\x1a" + "old text",
         "{}: 8 bytes after the end-of-file mark (Ctrl-Z) that are not a SAUCE record: callers may see them\n"},
        {"bytes between Ctrl-Z and SAUCE", ART + "\x1a" + "xy" + sauce(12, 80, 2),
         "{}: 2 bytes after the end-of-file mark (Ctrl-Z) that are not a SAUCE record: callers may see them\n"},
        {"SAUCE without Ctrl-Z", ART + sauce(12, 80, 2),
         "{}: a SAUCE record with no end-of-file mark (Ctrl-Z) before it: callers see it\n"},
        {"FileSize off by one", ART + "\x1a" + sauce(13, 80, 2),
         "{}: SAUCE's FileSize is 13, but 12 bytes come before the end-of-file mark\n"},
        {"SAUCE narrower than the file", ART + "\x1a" + sauce(12, 3, 2), "{}: SAUCE's width is 3, but a line is 4 columns wide\n"},
        {"SAUCE of another height", ART + "\x1a" + sauce(12, 80, 25), "{}: SAUCE's height is 25, but the file has 2 lines\n"},
        {"clean 80 columns, tabs and moves", std::string(80, 'x') + "\r\n" + std::string(10, '\t') + "\r\n" +
                                                 "\x1b[1;31m\x1b[78Cab\x1b[0m\r\n",
         ""},
        {"81 columns", std::string(81, 'x') + "\r\n",
         "{}: line 1 is 81 columns wide: it takes the 80-column wrap, which a wider terminal does not make\n"},
        {"wide by tabs and cursor moves", "ok\r\n" + std::string(10, '\t') + "x\r\n\x1b[80Cx\r\n",
         "{}: 2 lines are wider than 80 columns, the first line 2 (81): it takes the 80-column wrap, which a wider "
         "terminal does not make\n"},
        {"a UTF-8 save", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n",
         "{}: 3 UTF-8 sequences of two or more bytes, and no other byte past ASCII: a UTF-8 save, which a CP437 "
         "terminal shows as two to four glyphs each\n"},
        {"CP437 that happens to hold a UTF-8 pair", "\xc2\xb3 \xc9\xcd\r\n", ""},
        {"line feeds alone", "one\ntwo\r\nthree\n",
         "{}: 2 line feeds without a carriage return before them (a Unix save; ANSI art expects CR LF)\n"},
        {"every fault at once", "\xe2\x95\x94\n" + std::string(90, 'x') + "\n\x1a!" + sauce(1, 80, 9),
         "{}: 1 byte after the end-of-file mark (Ctrl-Z) that are not a SAUCE record: callers may see them\n"
         "{}: SAUCE's FileSize is 1, but 95 bytes come before the end-of-file mark\n"
         "{}: SAUCE's width is 80, but a line is 90 columns wide\n"
         "{}: SAUCE's height is 9, but the file has 2 lines\n"
         "{}: line 2 is 90 columns wide: it takes the 80-column wrap, which a wider terminal does not make\n"
         "{}: 1 UTF-8 sequence of two or more bytes, and no other byte past ASCII: a UTF-8 save, which a CP437 "
         "terminal shows as two to four glyphs each\n"
         "{}: 2 line feeds without a carriage return before them (a Unix save; ANSI art expects CR LF)\n"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string dir = make_board({{"ART.ANS", c.data}});
        ProgramRun r = run(dir, {"--check", "ART.ANS"});
        // Findings are the result asked for, so they go to standard output, and standard error
        // stays empty.
        CHECK_EQ(replace_all(c.findings, "{}", "ART.ANS"), r.out);
        CHECK_EQ("", r.err);
        CHECK_EQ(c.findings.empty() ? 0 : 1, r.status);
        count_case(!test_failed());
    }
}

// The files read are the display files and those that readable rules name. PRELOG.BBS has a bare
// line feed and is not mentioned. WINTER.ANS is reported once though two rules name it, and in the
// directory's spelling rather than the rules'.
TEST(check_without_names_reads_the_display_files_and_the_rules) {
    std::string dir = make_board({{"GENERAL.DF", ART}, {"1225DISP.DF", "one\ntwo\n"}, {"PRELOG.BBS", "x\n"},
                                  {"WINTER.ANS", std::string(81, 'w')}, {"THANKS.DF", ART},
                                  {"DATEFLIP.RUL", "12/20-01/06 winter.ans\n11/ThuFourth THANKS.DF\n12/24 winter.ans\n"
                                                   "11/26 GONE.DF\n02/30 X.DF\n"}});
    ProgramRun r = run(dir, {"--check"});
    // Files that are there come first, then the ones that rules name in vain, then the lines of
    // the rules file. GENERAL.DF and THANKS.DF hold clean art and are left out.
    CHECK_EQ("1225DISP.DF: 2 line feeds without a carriage return before them (a Unix save; ANSI art expects CR LF)\n"
             "WINTER.ANS: line 1 is 81 columns wide: it takes the 80-column wrap, which a wider terminal does not make\n"
             "GONE.DF: cannot be read: No such file or directory\n"
             "DATEFLIP.RUL: line 5 cannot be read: 02/30 is not a day\n",
             r.out);
    CHECK_EQ("", r.err);
    CHECK_EQ(1, r.status);

    // A clean directory, and one of nothing.
    CHECK_EQ(0, run(make_board({{"GENERAL.DF", ART}}), {"--check"}).status);
    // --check looks at what is there: unlike --list, it has nothing to say of a missing
    // GENERAL.DF.
    r = run(make_board({}), {"--check"});
    CHECK_EQ(0, r.status);
    CHECK_EQ("", r.out);

    // Files named: each as given, one that cannot be read a finding.
    dir = make_board({{"A.ANS", ART}});
    write_file(dir + "/LOCKED.ANS", ART, 0000);
    // A.ANS is clean and goes unmentioned, and the two that cannot be read do not stop the check.
    // It runs unprivileged so that the mode of LOCKED.ANS counts.
    r = run(dir, {"--check", "A.ANS", "LOCKED.ANS", "NONE.ANS"}, true);
    CHECK_EQ("LOCKED.ANS: cannot be read: Permission denied\nNONE.ANS: cannot be read: No such file or directory\n",
             r.out);
    CHECK_EQ(1, r.status);

    // A wrong command line.
    r = run(dir, {"--check", "--list"});
    // 2 is for a command line that makes no sense, apart from the 1 of a check that found
    // something; the reason and the usage go to standard error.
    CHECK_EQ(2, r.status);
    CHECK_EQ("dateflip: --list and --check go one at a time\n" + DATEFLIP_USAGE_LINES, r.err);
}

TEST(names_with_control_bytes_move_no_cursor) {
    // Anyone who may name a file in the board may put escape sequences in
    // its name: --check and a dry run show each control byte as '?'.
    const std::string ESCAPED = "\x1b[2J\x1b[1;1HAll clean.\x1b[8m.DF", SHOWN = "?[2J?[1;1HAll clean.?[8m.DF";
    // Both files end in a bare line feed, so each gets a finding and its name has to be printed.
    // With clean content the escaped name would not show up, and the test would prove nothing.
    std::string dir = make_board({{"GENERAL.DF", "general\n"}, {ESCAPED, "x\n"}});
    ProgramRun check = run(dir, {"--check"});
    CHECK(check.out.find(SHOWN + ": ") != std::string::npos);
    // The whole output is searched, so an escape byte that got through anywhere else would fail
    // the test too.
    CHECK_EQ(std::string::npos, check.out.find('\x1b'));
    // Here the control byte comes from the command line instead of the directory. The dry run
    // writes no file, so no such name is left on the board.
    ProgramRun dry = run(dir, {"-n", "--date", "2026-12-24", "PRELOG\x1b[2J.BBS"});
    CHECK_EQ("would copy GENERAL.DF to PRELOG?[2J.BBS\n", dry.out);
}
