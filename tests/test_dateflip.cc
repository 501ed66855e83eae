// DATEFLIP on the simulated PC, run through its real entry in a fresh process:
// the shared scenarios, and what only the simulated PC or POSIX can show.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "../dateflip/dateflip.h"
#include "check.h"
#include "harness.h"
#include "scenarios.h"
#include "sim_scenarios.h"

static const std::vector<std::string> PROMPT = {"C:\\BOARD>DATEFLIP PRELOG.BBS"};

// Powers on a VGA on 20 September 1995, with the prompt of the run on screen
// in `attribute` and the cursor on the row below it.
static void boot(uint8_t attribute = 0x07, std::vector<std::string> screen = PROMPT) {
    power_on(Adapter::VGA);
    fill_screen(screen, attribute);
    machine().cursor_row = 1;
}


// The copy finished: the completion screen stood for two seconds (as the
// scenarios' runs are checked), the hint followed.
static void check_completed(const RunResult& run, uint8_t startup = 0x07) {
    CHECK_EQ(int(STATUS_DONE), run.status);
    CHECK_EQ(DATEFLIP_HINT, run.out);
    check_waits(Outcome::COMPLETED, startup);
    check_completion_screen(live_screen(), startup);
}

// A warning alone on a cleared screen in white, and nothing on standard output.
static void check_warned(const RunResult& run, const std::string& warning, uint8_t startup = 0x07) {
    CHECK_EQ(int(STATUS_FAILED), run.status);
    CHECK_EQ(std::string(), run.out);
    check_warning_screen(live_screen(), warning, startup);
    check_waits(Outcome::WARNED, startup);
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
    check_board({OLD_TARGET}, board);  // left as it was
}

TEST(a_directory_as_target_with_a_long_name_is_reported_over_two_rows) {
    // Past 56 characters the warning runs on into row 3.
    boot();
    std::string long_name(60, 'N');
    std::string board = make_board({GENERAL});
    mkdir((board + "/" + long_name).c_str(), 0777);
    check_warned(run_program(board, {long_name}), "WARNING! Could NOT open " + long_name);
    CHECK_EQ(1, machine().wait_count);
    check_board({GENERAL}, board);
    struct stat st;
    CHECK(stat((board + "/" + long_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode));  // still the directory
}

TEST(each_run_starts_with_zero_filled_statics) {
    // What this process leaves in the program's buffers must not reach a run.
    std::memset(candidate_names, 'X', sizeof candidate_names - 1);
    target_name = "STALE";
    boot();
    std::string board = make_board({GENERAL});
    check_completed(run_program(board, {"A"}));
    check_board({{"A", GENERAL.data}, GENERAL}, board);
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
    check_board({cut, GENERAL}, board);

    // 79 characters fit.
    boot();
    board = make_board({GENERAL});
    check_completed(run_program(board, {cut.name}));
    check_board({{cut.name, GENERAL.data}, GENERAL}, board);
}

TEST(a_display_file_as_target_is_refused_however_it_is_spelled) {
    // The display files are only read: today's source, and another day's
    // file of this folder, under every spelling of a path.
    boot();
    const BoardFile NEW_YEAR{"0101DISP.DF", "happy new year"};
    std::string board = make_board({GENERAL, NEW_YEAR});
    std::string dir_name = board.substr(board.rfind('/') + 1);
    for (const char* name : {"GENERAL.DF", "0101DISP.DF"})
        for (const std::string& spelling : {std::string(name), "./" + std::string(name), board + "/" + name,
                                            "../" + dir_name + "/" + name}) {
            check_context(spelling);
            boot();
            check_warned(run_program(board, {spelling}), "WARNING! Could NOT open " + spelling);
            check_board({NEW_YEAR, GENERAL}, board);
        }
    // A link to the source is no display file: the link is replaced, but it
    // already shows the source, and stays.
    check_context("a link");
    boot();
    CHECK_EQ(0, symlink("GENERAL.DF", (board + "/PRELOG.BBS").c_str()));
    check_completed(run_program(board, {"PRELOG.BBS"}));
    CHECK_EQ(GENERAL.data, read_file(board + "/PRELOG.BBS"));
    CHECK_EQ(GENERAL.data, read_file(board + "/GENERAL.DF"));
    CHECK_EQ(NEW_YEAR.data, read_file(board + "/0101DISP.DF"));
}

TEST(a_failed_write_is_reported_not_passed_off_as_done) {
    boot();
    std::string board = make_board({GENERAL});
    // As the board's user: as root, a target in root's /dev from a board user's folder is refused.
    RunResult run = run_program(board, {"/dev/full"}, true);
    check_warned(run, "WARNING! Could NOT write /dev/full");
    CHECK_EQ(1, machine().wait_count);  // no completion screen
    check_board({GENERAL}, board);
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
        {{2001, 123, 5}, "0123052001.DF", "012305DISP.DF"},  // not validated: a 0 before any but two digits
        {{65535, 255, 255}, "0255025565535.DF", "02550255DISP.DF"},  // the longest names fit
        {{0, 0, 10}, "00100.DF", "0010DISP.DF"},
    };
    for (const Case& c : cases) {
        power_on(Adapter::VGA);
        machine().today = c.today;
        compose_date_names();
        CHECK_EQ(std::string(c.dated), std::string(candidate_names[0]));
        CHECK_EQ(std::string(c.annual), std::string(candidate_names[1]));
        CHECK_EQ(std::string("GENERAL.DF"), std::string(candidate_names[2]));
    }
}

TEST(shared_scenarios) { run_sim_scenarios("DATEFLIP"); }
