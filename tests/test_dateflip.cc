// DATEFLIP on the simulated PC, run through its real entry in a fresh process.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../dateflip/dateflip.h"
#include "check.h"
#include "harness.h"

static const std::string HINT = "\n\nType: DATEFLIP for help on this program.\n";
static const std::vector<std::string> COMPLETE = {"", "COMPLETE!  The files have been processed."};
static const std::vector<std::string> PROMPT = {"C:\\BOARD>DATEFLIP PRELOG.BBS"};

static const BoardFile DATED{"09201995.DF", "dated screen\r\n"};
static const BoardFile ANNUAL{"0920DISP.DF", "annual screen\r\n"};
static const BoardFile GENERAL{"GENERAL.DF", "general screen\r\n"};
static const BoardFile OLD_TARGET{"PRELOG.BBS", "yesterday's logon screen\r\n"};

// Powers on a VGA on 20 September 1995, with the prompt of the run on screen
// in `attribute` and the cursor on the row below it.
static void boot(uint8_t attribute = 0x07, std::vector<std::string> screen = PROMPT) {
    power_on(Adapter::VGA);
    fill_screen(screen, attribute);
    machine().cursor_row = 1;
}

static void check_files(const std::vector<BoardFile>& expected, const std::vector<BoardFile>& actual) {
    CHECK_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        CHECK_EQ(expected[i].name, actual[i].name);
        CHECK_EQ(expected[i].data, actual[i].data);
    }
}

// The copy finished: the completion screen stood for two seconds, the hint followed.
static void check_completed(const RunResult& run, uint8_t startup = 0x07) {
    uint8_t blue = (startup & 0x70) | 9;
    CHECK_EQ(1, run.status);
    CHECK_EQ(HINT, run.out);
    CHECK_EQ(1, machine().wait_count);
    CHECK_EQ(2000, int(machine().waits[0].milliseconds));
    CHECK_SCREEN(wait_screen(0), COMPLETE, {}, blue);
    CHECK_SCREEN(live_screen(), COMPLETE, {}, blue);
    CHECK_EQ(42, live_screen().cursor_column);  // the hint goes on from here
    CHECK_EQ(2, live_screen().cursor_row);
    CHECK_EQ(1, machine().date_reads);
}

// A warning alone on a cleared screen in white, and nothing on standard output.
static void check_warned(const RunResult& run, const std::string& warning, uint8_t startup = 0x07) {
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string(), run.out);
    std::vector<std::string> rows = {"", warning.substr(0, 80)};
    if (warning.size() > 80) rows.push_back(warning.substr(80));
    int last = int(warning.size()) > 80 ? int(warning.size()) - 80 : int(warning.size());
    std::vector<AttributeRun> white = {{2, 1, int(warning.size()) > 80 ? 80 : last, uint8_t((startup & 0x70) | 15)}};
    if (warning.size() > 80) white.push_back({3, 1, last, uint8_t((startup & 0x70) | 15)});
    CHECK_SCREEN(live_screen(), rows, white, startup);
    CHECK_EQ(5, int(machine().waits[machine().wait_count - 1].milliseconds));
}

TEST(the_first_candidate_that_opens_is_copied_over_the_target) {
    struct Case {
        const char* name;
        std::vector<BoardFile> files;
        std::string copied;
    } cases[] = {
        {"all three", {DATED, ANNUAL, GENERAL, OLD_TARGET}, DATED.data},
        {"annual and general", {ANNUAL, GENERAL, OLD_TARGET}, ANNUAL.data},
        {"general only", {GENERAL, OLD_TARGET}, GENERAL.data},
        {"dated and general", {DATED, GENERAL}, DATED.data},
        {"another year's dated file", {{"09201994.DF", "last year"}, GENERAL}, GENERAL.data},
        {"read-only dated file", {{DATED.name, DATED.data, true}, ANNUAL, GENERAL, OLD_TARGET}, ANNUAL.data},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        boot();
        std::string board = make_board(c.files);
        RunResult run = run_program(board, {"PRELOG.BBS"}, true);
        check_completed(run);
        std::vector<BoardFile> expected = c.files;
        BoardFile target{"PRELOG.BBS", c.copied};
        if (expected.back().name == "PRELOG.BBS") expected.back() = target;
        else expected.push_back(target);
        check_files(expected, board_files(board));
    }
}

TEST(missing_candidates_are_noted_over_the_startup_screen) {
    // Rows 2 to 4 keep what stood behind each note.
    std::vector<std::string> before = {PROMPT[0], "row two text", "row three text", "row four text", "row five"};
    boot(0x1E, before);
    std::string board = make_board({OLD_TARGET});
    RunResult run = run_program(board, {"PRELOG.BBS"});
    check_warned(run, "WARNING! Could NOT find GENERAL.DF", 0x1E);
    CHECK_EQ(2, machine().wait_count);
    CHECK_SCREEN(wait_screen(0), {PROMPT[0], "Error 1 text", "Error 2ee text", "Error 3r text", "row five"}, {}, 0x1E);
    CHECK_EQ(8, wait_screen(0).cursor_column);
    CHECK_EQ(4, wait_screen(0).cursor_row);
    check_files({OLD_TARGET}, board_files(board));  // left as it was

    boot();
    board = make_board({});
    run = run_program(board, {"PRELOG.BBS"});
    check_warned(run, "WARNING! Could NOT find GENERAL.DF");
    check_files({}, board_files(board));  // and a missing one is not created
}

TEST(the_startup_background_shows_through_the_completion_screen) {
    boot(0x9E);  // blinking yellow on blue
    std::string board = make_board({GENERAL});
    check_completed(run_program(board, {"PRELOG.BBS"}), 0x1E);
}

TEST(a_target_that_cannot_be_opened_is_reported_and_nothing_changes) {
    struct Case {
        std::string target;
        std::vector<BoardFile> files;
    } cases[] = {
        {"PRELOG.BBS", {GENERAL, {OLD_TARGET.name, OLD_TARGET.data, true}}},
        {"NODIR/PRELOG.BBS", {GENERAL}},
    };
    for (const Case& c : cases) {
        boot();
        std::string board = make_board(c.files);
        RunResult run = run_program(board, {c.target}, true);
        check_warned(run, "WARNING! Could NOT open " + c.target);
        CHECK_EQ(1, machine().wait_count);
        check_files(c.files, board_files(board));
    }

    // Past 56 characters the warning runs on into row 3.
    boot();
    std::string long_name(60, 'N');
    std::string board = make_board({GENERAL});
    mkdir((board + "/" + long_name).c_str(), 0777);
    check_warned(run_program(board, {long_name}), "WARNING! Could NOT open " + long_name);
}

TEST(a_name_too_long_for_the_buffer_is_refused_whole) {
    // 80 characters cut to 79 would name another file, here an existing one.
    std::string name(80, 'A');
    BoardFile cut{name.substr(0, 79), "must stay"};
    boot();
    std::string board = make_board({GENERAL, cut});
    RunResult run = run_program(board, {name});
    check_warned(run, "WARNING! Could NOT open " + name);
    CHECK_EQ(0, machine().date_reads);
    check_files({cut, GENERAL}, board_files(board));

    // 79 characters fit.
    boot();
    board = make_board({GENERAL});
    check_completed(run_program(board, {cut.name}));
    check_files({{cut.name, GENERAL.data}, GENERAL}, board_files(board));
}

TEST(the_copy_is_binary_and_exact_in_length) {
    std::string binary = std::string("line\r\nbare\rfeed\n\x1a after eof\0zero\xff", 33);
    std::string block(4096, 'b'), block_and_one = block + "!";
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
    struct Case {
        std::string source, old_target;
    } cases[] = {
        {binary, OLD_TARGET.data},
        {"", OLD_TARGET.data},
        {block, ""},
        {block_and_one, std::string(10000, 'z')},  // a longer old target is cut to the new length
        {"short", std::string(10000, 'z')},
    };
    for (const Case& c : cases) {
        boot();
        std::string board = make_board({{"GENERAL.DF", c.source}, {"PRELOG.BBS", c.old_target}});
        check_completed(run_program(board, {"PRELOG.BBS"}));
        check_files({{"GENERAL.DF", c.source}, {"PRELOG.BBS", c.source}}, board_files(board));
    }
}

TEST(a_target_that_is_the_source_itself_is_left_whole) {
    boot();
    std::string board = make_board({GENERAL});
    std::string dir_name = board.substr(board.rfind('/') + 1);
    for (std::string spelling : std::vector<std::string>{"GENERAL.DF", "./GENERAL.DF", board + "/GENERAL.DF", "../" + dir_name + "/GENERAL.DF"}) {
        boot();
        check_completed(run_program(board, {spelling}));
        check_files({GENERAL}, board_files(board));
    }
    // A link to the source is the source too.
    boot();
    CHECK_EQ(0, symlink("GENERAL.DF", (board + "/PRELOG.BBS").c_str()));
    check_completed(run_program(board, {"PRELOG.BBS"}));
    CHECK_EQ(GENERAL.data, board_files(board)[0].data);
}

TEST(a_failed_write_is_reported_not_passed_off_as_done) {
    boot();
    std::string board = make_board({GENERAL});
    RunResult run = run_program(board, {"/dev/full"});
    check_warned(run, "WARNING! Could NOT write /dev/full");
    CHECK_EQ(1, machine().wait_count);  // no completion screen
    check_files({GENERAL}, board_files(board));
}

static const std::vector<std::string> PAGE_1 = {
    "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick",
    "",
    "Usage: DATEFLIP [Replace file]  (i.e.  DATEFLIP PRELOG.BBS)",
    "",
    "  Date Flip is a program originally designed as a holiday program. It will",
    "copy a a file to the file you specify on any given day. If the current date",
    "is 09/20/95 then the program will copy over a file called 09201995.DF to",
    "the file you specify. if no specific file exist for that year, only for that",
    "date such as 0920DISP.DF then that file will be copied over. The program",
    "looks for files that match the specific date. If you want to display a file",
    "on 11/20 of every year, then name your display file as 1120DISP.DF If you",
    "want to display a file on July 4th of 1996 Only, then name your file as",
    "07041996.DF  That file will be displayed that ONE time, on THAT year, and",
    "that is it. A General screen of GENERAL.DF is used for all other days of",
    "the year.",
    "",
    "  This type of file convention makes it very easy to add holidays of your",
    "choice very VERY easily. Simply create the display file in the correct form",
    "as described above. You will notice that I have already made a few of the",
    "most common holidays to get you started. Delete or add as you see fit.",
    "",
    "PRESS ANY KEY TO CONTINUE",
};

static const std::vector<std::string> PAGE_2 = {
    "DATEFLIP Version 1.1 - Copyright (C) 1995 Morwen Tarnwick",
    "",
    "  All the DATEFLIP files need to be in the same directory that already",
    "contains the rest of your display files (HELLO1.BBS, PRELOG.BBS, GOODBYE.BBS)",
    "Simply copy DATEFLIP.EXE and *.DF into this directory and you are set.",
    "Your call to DATEFLIP must first change to that directory. The only other",
    "thing for you to remember is that you must include the file that you want",
    "DATEFLIP to replace, such as PRELOG.BBS",
    "",
    "  The beauty of this program is this. It dosn't have to be used as any kind",
    "of graphics program. You can use it to change executable files on a specific",
    "date. Simply make all your DF files a executable file with a DF extension,",
    "and specify a executable file as the one to be replaced.",
    "",
    "  Date Flip is one of the Tarnwick Utilities, which can be downloaded from",
    "The Tarnwick BBS  614-555-0142  2400-28.8",
    "Call in any time and grab the rest of the pack.",
    "",
    "Morwen Tarnwick",
    "1428 Lantern Hill Road",
    "Millbrook Falls, OH 43999",
    "Internet: morwen@tarnwick.example.org",
};

// The page is cleared in light blue on black; its text rows are light grey.
static std::vector<AttributeRun> page_colours(const std::vector<std::string>& page) {
    std::vector<AttributeRun> runs = {{1, 1, int(page[0].size()), 0x09}};
    for (size_t i = 1; i < page.size(); ++i)
        if (!page[i].empty()) runs.push_back({int(i) + 1, 1, int(page[i].size()), 0x07});
    return runs;
}

TEST(help_pages_for_any_other_argument_count) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<uint8_t> keys;
        uint8_t startup;
    } cases[] = {
        {{}, {'\r'}, 0x07},
        {{"PRELOG.BBS", "EXTRA"}, {0x1B}, 0x1E},  // Escape, on a coloured screen
        {{"GENERAL.DF", "B", "C"}, {3}, 0x07},     // Ctrl-C is a key like any other
        {{}, {0, 0x3B}, 0x4F},                    // F1: only its first code is read
    };
    for (const Case& c : cases) {
        boot(c.startup);
        SimMachine& m = machine();
        for (uint8_t k : c.keys) m.keys[m.key_count++] = k;
        std::vector<BoardFile> files = {GENERAL, OLD_TARGET};
        std::string board = make_board(files);
        RunResult run = run_program(board, c.arguments);
        CHECK_EQ(1, run.status);
        CHECK_EQ(std::string(), run.out);
        CHECK_EQ(1, m.keys_read);
        CHECK_EQ(1, m.wait_count);
        CHECK(m.waits[0].for_key);
        CHECK_SCREEN(wait_screen(0), PAGE_1, page_colours(PAGE_1), 0x09);
        CHECK_EQ(26, wait_screen(0).cursor_column);
        CHECK_EQ(22, wait_screen(0).cursor_row);
        CHECK_SCREEN(live_screen(), PAGE_2, page_colours(PAGE_2), 0x09);
        CHECK_EQ(1, live_screen().cursor_column);
        CHECK_EQ(23, live_screen().cursor_row);
        CHECK_EQ(0, m.date_reads);
        check_files({GENERAL, OLD_TARGET}, board_files(board));
    }
}

TEST(help_on_a_tall_screen_uses_the_top_rows_only) {
    boot();
    video_load_8x8_font();
    SimMachine& m = machine();
    m.keys[m.key_count++] = ' ';
    run_program(make_board({}), {});
    CHECK_EQ(50, int(sim_rows(&m)));
    CHECK_SCREEN(live_screen(), PAGE_2, page_colours(PAGE_2), 0x09);
}

TEST(date_names_follow_the_clock) {
    struct Case {
        Date today;
        const char *dated, *annual;
    } cases[] = {
        {{1995, 9, 20}, "09201995.DF", "0920DISP.DF"},
        {{1996, 7, 4}, "07041996.DF", "0704DISP.DF"},
        {{2000, 1, 1}, "01012000.DF", "0101DISP.DF"},
        {{1996, 2, 29}, "02291996.DF", "0229DISP.DF"},
        {{2026, 11, 20}, "11202026.DF", "1120DISP.DF"},
        {{2026, 12, 31}, "12312026.DF", "1231DISP.DF"},
        {{987, 10, 9}, "1009987.DF", "1009DISP.DF"},  // plain decimal, however short
    };
    for (const Case& c : cases) {
        power_on(Adapter::VGA);
        machine().today = c.today;
        compose_date_names();
        CHECK_EQ(std::string(c.dated), std::string(dated_name));
        CHECK_EQ(std::string(c.annual), std::string(annual_name));
        CHECK_EQ(std::string("GENERAL.DF"), std::string(fallback_name));
    }
    // The date read at the start holds for the whole run.
    boot();
    machine().today = {2026, 12, 25};
    std::string board = make_board({{"1225DISP.DF", "merry"}, GENERAL});
    check_completed(run_program(board, {"PRELOG.BBS"}));
    CHECK_EQ(std::string("merry"), board_files(board)[2].data);
}
