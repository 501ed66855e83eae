// DOS's own DATEFLIP.RUL code (dateflip/rules_dos.S, rule_days_dos.S) against the C++ that
// every other build runs (dateflip/rules.cc, rule_days.cc), linked in here: rules
// files made from the forms a day is written in, right and wrong, with
// BOMs, Ctrl-Z, cut lines and names DOS takes or refuses, and days of DOS's
// years near where rules change. RULEPICK (tests/dos/rulepick.cc) gives
// each day's file and the walk's names in DOSBox; the C++ gives them here.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "../dateflip/dateflip.h"
#include "../dateflip/rules.h"
#include "check.h"
#include "files.h"

// What the C++ rules take from DATEFLIP and the platform, for one case.
uint8_t copy_buffer[COPY_BLOCK_SIZE];
Date candidate_day;
static std::string rules_text;
static std::set<std::string> present;  // the files in the case's folder, as DOS names them

static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
const int16_t RULES_HANDLE = 5, FILE_HANDLE = 6;
int16_t file_open_read(char* name) {
    if (upper(name) == "DATEFLIP.RUL") return RULES_HANDLE;
    return present.count(upper(name)) ? FILE_HANDLE : -1;
}
int16_t file_open_read_known(char* name) { return file_open_read(name); }
int16_t file_read(int16_t handle, void* buffer, uint16_t count) {
    if (handle != RULES_HANDLE) return -1;
    uint16_t length = static_cast<uint16_t>(std::min<size_t>(count, rules_text.size()));
    std::copy_n(rules_text.data(), length, static_cast<char*>(buffer));
    return static_cast<int16_t>(length);
}
int16_t file_close(int16_t) { return 0; }
void rules_file_tried() {}
void note_bad_rules() {}
void note_rule_passed_over(const Rule&) {}

static std::mt19937 random_numbers(20261226);
static int pick(int below) { return static_cast<int>(random_numbers() % static_cast<unsigned>(below)); }
template <typename T, size_t N>
static const T& one_of(const T (&list)[N]) { return list[pick(N)]; }

// The files a rule may name: the first ones are in every case's folder,
// then names DOS takes that are missing, then names DOS refuses.
const char* const NAMES[] = {"THANKS.DF", "winter.df", "E.D", "C", "GoodFri.Df", "A-B_$.~1", "MISSING.DF", "NONE",
                             "LONGNAMES.DF", "X.DFXX", ".DF", "D..DF", "F:G.DF", "H.", "I+J.DF", "K\\L.DF"};
const int PRESENT_NAMES = 6;

static std::string number(int most) {
    char text[16];
    std::snprintf(text, sizeof text, pick(4) ? "%02d" : "%d", pick(most + 1));
    return text;
}
static std::string some_case(std::string word) {
    for (char& c : word)
        if (pick(2)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}
static std::string offset() {
    const char* const DAYS[] = {"0", "1", "2", "6", "7", "30", "45", "364", "365", "366", "367", "999", "1000", "0366"};
    return std::string(pick(2) ? "+" : "-") + (pick(3) ? std::to_string(pick(400)) : one_of(DAYS));
}

// A day as a sysop might write it, mostly right.
static std::string day_text() {
    const char* const WEEKDAYS[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat", "sunday", "thur", "xyz"};
    const char* const ORDINALS[] = {"first", "second", "third", "fourth", "fifth", "last", "sixth", "1st", ""};
    const char* const ODD[] = {"", "/", "01/", "/01", "12/25/", "Easter/", "02/29", "02/30", "04/31", "13/01",
                               "00/10", "01/00", "01/32", "1/1", "Easter+", "Easter-x", "12/25+1/2", "+5",
                               "12/20-01/06", "12/31-01/01", "02/29-03/01", "03/01-02/29", "04/31-05/01",
                               "01/05-01/05", "12/20-01/06+1", "12/20-13/01", "12/20-01/32", "12/20-", "2/5--3"};
    std::string day;
    switch (pick(6)) {
    case 0: day = number(13) + "/" + number(32); break;
    case 1: day = number(12) + "/" + some_case(one_of(WEEKDAYS)) + some_case(one_of(ORDINALS)); break;
    case 2: day = some_case("easter"); break;
    case 3: day = number(13) + "/" + number(32) + "-" + number(13) + "/" + number(32); break;
    case 4: day = one_of(ODD); break;
    default: day = std::to_string(1 + pick(12)) + "/" + std::to_string(1 + pick(31));
    }
    if (pick(3) == 0) day += offset();
    return day;
}

static std::string rule_line() {
    const char* const BLANKS[] = {" ", "  ", "\t", " \t "};
    switch (pick(14)) {
    case 0: return "";
    case 1: return "; a comment";
    case 2: return "#12/25 XMAS.DF";
    case 3: return "   ";
    }
    std::string line = pick(8) ? "" : one_of(BLANKS);
    line += day_text();
    if (pick(12)) line += one_of(BLANKS) + std::string(pick(3) ? NAMES[pick(PRESENT_NAMES)] : one_of(NAMES));
    if (pick(12) == 0) line += std::string(one_of(BLANKS)) + (pick(2) ? "more" : "; note");
    if (pick(8) == 0) line += one_of(BLANKS);
    return line;
}

// A rules file: a UTF-8 mark, DOS's or Unix's line ends, some more than
// the buffer takes, a Ctrl-Z with text behind it, a last line unended; or
// one line that fills the buffer.
static std::string rules_file() {
    std::string text = pick(6) ? "" : "\xEF\xBB\xBF";
    if (pick(20) == 0) return text + std::string(COPY_BLOCK_SIZE + pick(3) - 1, 'x') + "\n12/25 THANKS.DF\n";
    std::string end = pick(2) ? "\r\n" : "\n";
    int lines = pick(6) ? 5 + pick(40) : 300 + pick(40);
    for (int i = 0; i < lines; ++i) text += rule_line() + end;
    if (pick(5) == 0) text.insert(text.size() / 2 + pick(20) - 10, "\x1A");
    if (pick(4) == 0) text.erase(text.size() - end.size());
    return text;
}

// The calendar's days as the C++ reckons them, which is linked in here.
static bool leap(int year) { return day_exists(Date{static_cast<uint16_t>(year), 2, 29}); }

// DOS's days, 1980 to 2107, where rules tend to go wrong: the year's ends,
// February's, March's start; and any day.
static Date some_day() {
    int year = 1980 + pick(128);
    const int NEAR[][2] = {{1, 1}, {1, 2}, {12, 31}, {12, 30}, {2, 28}, {2, 29}, {3, 1}, {3, 22}, {4, 25}, {11, 30}};
    int month = 1 + pick(12), day = 1 + pick(28);
    if (pick(3) == 0) {
        const int* near = one_of(NEAR);
        month = near[0], day = near[1];
    } else if (pick(2) && month != 2) {
        day = 1 + pick(31);
        while (!day_exists(Date{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)})) --day;
    }
    if (month == 2 && day == 29 && !leap(year)) year = 2004 + 4 * pick(24);
    return Date{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

const size_t DAYS_A_CASE = 80;

struct Case {
    std::string dir, text, expected;
    std::vector<Date> days;
    std::set<std::string> own_files;  // beside the ones every case's folder has
};

static Date day_after(Date day) {
    Date next{day.year, day.month, static_cast<uint8_t>(day.day + 1)};
    if (day_exists(next)) return next;
    if (day.month < 12) return Date{day.year, static_cast<uint8_t>(day.month + 1), 1};
    return Date{static_cast<uint16_t>(day.year + 1), 1, 1};
}

// The ends of the years a day can be moved to: a year back from DOS's
// first day is the last of 1978, a year on from its last day the last of
// 2108. A weekday or Easter there is reckoned from those years, and from
// 2100 on the calendar skips a day more. Each rule its own file, so that
// each day tells which one picked it.
static void reach_ends(Case& c) {
    const char* const WEEKDAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* const DAYS[][2] = {{"12/%sLast%s", "L"}, {"12/%sFifth%s", "V"}, {"01/%sFirst%s", "F"}};
    for (const char* offset : {"+366", "-366"})
        for (const auto& form : DAYS)
            for (int weekday = 0; weekday < 7; ++weekday) {
                char day[32], name[16];
                std::snprintf(day, sizeof day, form[0], WEEKDAYS[weekday], offset);
                std::snprintf(name, sizeof name, "%s%d%c.DF", form[1], weekday, offset[0] == '+' ? 'P' : 'M');
                c.text += std::string(day) + " " + name + "\r\n";
                c.own_files.insert(name);
            }
    c.text += "Easter+366 EASTERP.DF\r\nEaster-366 EASTERM.DF\r\n02/29-366 LEAPM.DF\r\n03/01+366 MARCHP.DF\r\n";
    c.own_files.insert({"EASTERP.DF", "EASTERM.DF", "LEAPM.DF", "MARCHP.DF"});
    const Date FROM[] = {{1980, 1, 1}, {1980, 4, 1}, {2099, 2, 25}, {2099, 12, 25}, {2100, 2, 25}, {2106, 12, 20},
                         {2107, 2, 20}, {2107, 12, 15}};
    const int DAYS_FROM[] = {10, 30, 10, 15, 10, 25, 70, 17};
    for (size_t i = 0; i < sizeof FROM / sizeof FROM[0]; ++i) {
        Date day = FROM[i];
        for (int n = 0; n < DAYS_FROM[i]; ++n, day = day_after(day)) c.days.push_back(day);
    }
}

// The C++'s file for `day` of the rules read last, or "-".
static std::string cpp_pick(Date day) {
    candidate_day = day;
    char* source = nullptr;
    return open_rule_source(&source) < 0 ? "-" : source;
}

// Half the days any, half days that a rule of a single day picks (Easter,
// a weekday, an offset), as few days are; then what the C++ gives: each
// day's file or "-", and the walk's names.
static std::string cpp_picks(Case& c) {
    rules_text = c.text;
    rules_length = 0;
    read_rules_file();
    for (int tries = 0; c.days.size() < DAYS_A_CASE && tries < 20000; ++tries) {
        Date day = some_day();
        if (c.days.size() < DAYS_A_CASE / 2 || (cpp_pick(day) != "-" && !source_rule.end_month))
            c.days.push_back(day);
    }
    std::string picks;
    for (Date day : c.days) picks += cpp_pick(day) + "\r\n";
    char name[RULE_NAME_SIZE];
    for (start_rule_walk(); next_rule_file(name);) picks += "=" + std::string(name) + "\r\n";
    return picks;
}

static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

const int CASES = 61;  // the last one the reach's ends

TEST(rules_in_dosbox_as_in_cpp) {
    // Kept when a check fails, for its rules file.
    std::string scratch = kept_scratch_dir("dosbox-rules");
    make_dir(scratch + "/c");
    for (int i = 0; i < PRESENT_NAMES; ++i) present.insert(upper(NAMES[i]));
    std::vector<Case> cases(CASES);
    std::string batch = "@echo off\r\n";
    for (int i = 0; i < CASES; ++i) {
        Case& c = cases[i];
        c.dir = "R" + std::to_string(i);
        if (i < CASES - 1) c.text = rules_file();
        else reach_ends(c);
        present.insert(c.own_files.begin(), c.own_files.end());
        c.expected = cpp_picks(c);
        std::string dir = scratch + "/c/" + c.dir;
        make_dir(dir);
        write_file(dir + "/DATEFLIP.RUL", c.text);
        for (const std::string& name : present) write_file(dir + "/" + name, "screen\r\n");
        for (const std::string& name : c.own_files) present.erase(name);
        std::string days;
        for (Date day : c.days) days += std::string({char(day.year), char(day.year >> 8), char(day.month), char(day.day)});
        write_file(dir + "/DAYS.BIN", days);
        batch += "CD \\" + c.dir + "\r\nC:\\RULEPICK.EXE DAYS.BIN PICKS.TXT\r\n";
    }
    write_file(scratch + "/c/RULEPICK.EXE", read_file(dos_build() + "/helpers/RULEPICK.EXE"));
    write_file(scratch + "/c/RUN.BAT", batch + "CD \\\r\nexit\r\n");
    write_file(scratch + "/dosbox.conf", dosbox_settings() + "[autoexec]\nmount c \"" + scratch +
                                             "/c\"\nc:\ncall RUN.BAT\nexit\n");

    pid_t pid = start_dosbox(scratch);
    wait_for_sessions("  DOSBox rules:", {{&pid, [] { return std::string("running"); }}}, 3);

    int picks = 0, days = 0;
    for (const Case& c : cases) {
        check_context("rules file " + scratch + "/c/" + c.dir + "/DATEFLIP.RUL");
        std::vector<std::string> expected = lines_of(c.expected), actual = lines_of(read_file(scratch + "/c/" + c.dir + "/PICKS.TXT"));
        CHECK_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
            if (i < c.days.size())
                check_context("rules file " + scratch + "/c/" + c.dir + "/DATEFLIP.RUL on " +
                              std::to_string(c.days[i].year) + "-" + std::to_string(c.days[i].month) + "-" +
                              std::to_string(c.days[i].day));
            else
                check_context("rules file " + scratch + "/c/" + c.dir + "/DATEFLIP.RUL, the walk's name " +
                              std::to_string(i - c.days.size() + 1));
            int failures = failed_checks();
            CHECK_EQ(expected[i], actual[i]);
            count_case(failed_checks() == failures);
            if (i < c.days.size()) ++days, picks += expected[i] != "-";
        }
    }
    check_context("");
    std::printf("  %d days, %d of them a rule's file, over %d rules files\n", days, picks, CASES);
    if (!test_failed()) std::filesystem::remove_all(scratch);
}

// The DOS rules code's constants that the C++ has too, one value each.
constexpr uint16_t CPP_COPY_BLOCK_SIZE = COPY_BLOCK_SIZE;
constexpr uint8_t CPP_LAST_ORDINAL = LAST_ORDINAL, CPP_RULE_NAME_SIZE = RULE_NAME_SIZE;
#include "../dateflip/rules_dos.h"
static_assert(COPY_BLOCK_SIZE == CPP_COPY_BLOCK_SIZE && LAST_ORDINAL == CPP_LAST_ORDINAL &&
              NAME_SIZE == CPP_RULE_NAME_SIZE);
