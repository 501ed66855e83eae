/*
 * Runs the shared scenarios for one program on the simulated PC, adapter by adapter. For each row
 * it powers on and prepares the machine, dumps the screen, runs the program on a fresh board, and
 * gathers what is left into an Observed for check_scenario. check_waits then reads the waits, keys
 * and clock reads straight from the machine's state, so it has to run before the next row is
 * prepared.
 */
#include "sim_scenarios.h"

#include <cstdio>
#include <cstring>

#include "../platform/command_tail.h"
#include "check.h"
#include "dos/services.h"
#include "dos_files.h"
#include "harness.h"
#include "scenarios.h"

// The start state set up as SCRPREP and SETDATE set it up in DOSBox.
static void prepare(const Scenario& s, Machines on, const std::string& scratch) {
    power_on(adapter_of(on));
    std::string path = scratch + "/START.PRP";
    write_file(path, prep_file(s, on));
    CHECK_EQ(0, prepare_screen(path.data()));
    dos_set_date(s.today.year, s.today.month, s.today.day);
    SimMachine& pc = machine();
    // Going through unsigned char keeps a key byte above 127 from turning negative where char is
    // signed.
    for (unsigned char key : s.keys) pc.keys[pc.key_count++] = key;
}

// The screen as SCRDUMP leaves it in a file.
static std::string dump(const std::string& path) {
    CHECK_EQ(0, dump_screen(path.c_str()));
    return read_file(path);
}

void check_waits(Outcome outcome, uint8_t startup, int runs) {
    const SimMachine& pc = machine();
    switch (outcome) {
    case Outcome::COMPLETED:
        CHECK_EQ(1, pc.wait_count);
        CHECK_EQ(2000, int(pc.waits[0].milliseconds));
        check_completion_screen(wait_screen(0), startup);
        // The clock reads add up over the runs while a single wait is expected: two runs must show
        // 2 reads and 1 wait.
        CHECK_EQ(runs, pc.date_reads);
        break;
    case Outcome::WARNED:
        // Only the last wait is judged, so earlier ones may be of any length or number.
        CHECK_EQ(5, int(pc.waits[pc.wait_count - 1].milliseconds));
        break;
    case Outcome::HELP_PAGES:
        CHECK_EQ(1, pc.keys_read);  // of a key without a character code, its first code only
        CHECK_EQ(1, pc.wait_count);
        CHECK(pc.waits[0].for_key);
        CHECK_SCREEN(wait_screen(0), DATEFLIP_PAGE_1, dateflip_page_colours(DATEFLIP_PAGE_1), 0x09);
        CHECK_EQ(26, wait_screen(0).cursor_column);
        CHECK_EQ(22, wait_screen(0).cursor_row);
        CHECK_EQ(0, pc.date_reads);
        break;
    case Outcome::ROWSY_HELP:
    case Outcome::TOGGLED: CHECK_EQ(0, pc.wait_count); break;
    case Outcome::REFUSED: break;  // DOSBox only: the simulated PC is a 386
    }
}

void run_sim_scenarios(const char* program) {
    int runs = 0;
    for (Machines on : EVERY_MACHINE)
        for (const Scenario* row : scenario_runs(Runner::SIMULATED_PC, on, program)) {
            const Scenario& s = *row;
            // Skipping by length works because scenario_runs gives only rows whose command begins
            // with this name; "ROWSY /?" leaves " /?", its blank included.
            const char* tail = s.command + std::strlen(program);
            check_context(std::string(s.name) + " on " + machine_name(on));
            // The start file and the dumps get a folder of their own, or board_files would list
            // them among the board's files.
            std::string results = make_board({});
            prepare(s, on, results);
            std::string before = dump(results + "/BEFORE.DMP");
            std::string board = make_board(s.files);
            if (s.stamps_kept) give_old_stamps(board);
            // The DOS start-up's splitting, as the scenarios are written for a DOS prompt.
            char storage[ARGUMENT_STORAGE_SIZE];
            char* arguments[MAX_ARGUMENTS];
            int count = split_command_tail(tail, static_cast<uint16_t>(std::strlen(tail)), storage, arguments);
            RunResult run{};
            // Every run works on the same board, so a later one meets the files an earlier one
            // left; only the last status and output are kept.
            for (int r = 0; r < s.runs; ++r)
                run = run_program(board, std::vector<std::string>(arguments, arguments + count), true);
            SimMachine& pc = machine();
            Observed o{.status = run.status,
                       .out = run.out,
                       .files = board_files(board),
                       .dump = dump(results + "/AFTER.DMP"),
                       .rows_before = dump_screen_of(before).rows,
                       .alternate_print_screen = pc.alternate_print_screen,
                       .stamps_kept = s.stamps_kept && old_stamps_kept(board)};
            // Taken just before the two checks, so the case counts as passed only if neither adds
            // a failure.
            int failures = failed_checks();
            check_scenario(s, on, o, false);
            check_waits(s.outcome, s.startup, s.runs);
            count_case(failed_checks() == failures);
            // Counts a row once per adapter, whatever its own number of runs: one with runs = 2 on
            // all four adapters adds 4, not 8.
            ++runs;
        }
    check_context("");
    std::printf("  %d %s scenario runs on the simulated PC\n", runs, program);
}
