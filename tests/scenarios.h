// The scenarios that the simulated PC, DOSBox and DOSBox-X are all held to:
// one table (tests/scenario_table.cc), run by tests/sim_scenarios.cc on the
// simulated PC, by tests/dosbox_suite.cc in DOSBox and by
// tests/dosbox_x_suite.cc in DOSBox-X, each taking its rows through one
// filter (tests/scenario_runs.cc), each run observed through the same screen
// dump (tests/dumps.cc) and judged by the same checks
// (tests/scenario_checks.cc, with the help pages of tests/help_pages.cc).
#pragma once
#include <string>
#include <vector>

#include "../pcsim/pcsim.h"
#include "../platform/platform.h"
#include "dos_files.h"
#include "files.h"
#include "screen.h"

// The machines a scenario runs on.
enum Machines : uint8_t { ON_VGA = 1, ON_EGA = 2, ON_CGA = 4, ON_HERCULES = 8, ON_ALL = 15 };
const char* machine_name(Machines machine);
Adapter adapter_of(Machines machine);

// How the screen is set up before the first run.
enum class Start { STANDARD, TALL, MODE_7, VGA_350_LINES_TALL, VGA_8X14, MODE_1, MODE_1_TALL, MODE_13H };

enum class Outcome {
    COMPLETED,   // DATEFLIP copied: completion screen, then the hint
    WARNED,      // DATEFLIP: a warning alone on a cleared screen
    HELP_PAGES,  // DATEFLIP: page 2 left standing after a key
    ROWSY_HELP,  // ROWSY: its help page on the start-up background
    TOGGLED,     // ROWSY ran its toggle (or found nothing to do)
    REFUSED,     // a CPU before the 386: the refusal through DOS, and nothing else
};

const int UNCHECKED = -1;

// The adapter after a ROWSY run.
struct ModeAfter {
    int rows = 25;
    int row_byte = UNCHECKED;
    int bios_mode = 3;
    int emulation_off = 0;
    int cursor_first = UNCHECKED, cursor_last = UNCHECKED;  // and the cursor shows
    bool text_kept = true;  // the earlier text and the cursor stay; else cleared, cursor home
    int columns = 80;
    int picture_sum = UNCHECKED;  // graphics modes: the picture, black when untouched
    // Print-screen covers every row; only the simulated PC can tell.
    int alternate_print_screen = UNCHECKED;
};

// Where a scenario runs: some behaviour shows only on one side.
enum Runs { BOTH, DOS_ONLY, SIM_ONLY };
// Which emulators run a row that runs on DOS (tests/dosbox_suite.cc,
// tests/dosbox_x_suite.cc). DOSBox-X keeps its files in a file system of its
// own: it runs no row with a full drive D:, which is a host tmpfs.
enum Emulators : uint8_t { IN_DOSBOX = 1, IN_DOSBOX_X = 2, IN_EVERY_EMULATOR = 3 };
// Whether a row runs in a Windows console (tests/windows_suite.cc) too:
// as it runs on DOS, where it shows what a real system does; or where
// Windows names and splits a command line as DOS does not, not at all, or
// as the simulated PC's row that shows it.
enum class OnWindows : uint8_t { AS_ON_DOS, NO, YES };

struct Scenario {
    const char* name;
    const char* command;  // as typed; %DIR% stands for the scenario's directory
    uint8_t machines = ON_ALL;
    Runs runs_on = BOTH;
    uint8_t emulators = IN_EVERY_EMULATOR;
    OnWindows on_windows = OnWindows::AS_ON_DOS;
    Start start = Start::STANDARD;
    uint8_t startup = 0x07;  // attribute of the screen before the run
    Date today = {1995, 9, 20};
    std::vector<BoardFile> files = {};
    std::string keys = "";  // standard input
    bool redirected = true;  // standard output to a file
    // DOSBox only: drive D: for this run alone, a host folder on a file system
    // of 64 KB, full but for at most `free_pages` of its 4 KB pages (-1: as
    // its files leave it), holding `drive_d` before and, unchanged, after.
    bool full_drive = false;
    int free_pages = -1;
    std::vector<BoardFile> drive_d = {};
    // DOSBox only: drive A: for this run alone, a FAT12 floppy image (160 KB,
    // 16 root entries) holding `drive_a` before and `drive_a_after` after,
    // its root directory or its data area filled up when asked.
    bool floppy = false, floppy_root_full = false, floppy_data_full = false;
    std::vector<BoardFile> drive_a = {}, drive_a_after = {};
    // Every file of the board keeps its date and time stamp.
    bool stamps_kept = false;
    // DOS commands around the run, with %DIR% as in the command (DOS only).
    const char* setup = nullptr;
    const char* cleanup = nullptr;
    // DOSBox only: the run with no more than this much memory free, LOADFIX
    // holding the rest until the run's status is taken.
    int free_kb = 0;
    int runs = 1;
    Outcome outcome = Outcome::COMPLETED;
    std::string warning = "";  // %DIR% as in the command
    std::string refusal = "";  // its line, as written to standard output
    // A completed run that a hosted build ends with a warning: the rules
    // file had a line or a file to pass over (DOS keeps its one status).
    bool hosted_warns = false;
    // The board afterwards: as it was, but for `target` now holding the
    // board's file named `copied`, when one is.
    const char* copied = nullptr;
    const char* target = "PRELOG.BBS";
    ModeAfter mode = {};
};

const std::vector<Scenario>& scenarios();

// The runners of the table, and the machines, in the order each runner takes them.
enum class Runner { SIMULATED_PC, DOSBOX, DOSBOX_X, WINDOWS };
const Machines EVERY_MACHINE[] = {ON_VGA, ON_EGA, ON_CGA, ON_HERCULES};
// The rows that `runner` runs on `machine`, in the table's order; with a
// `program`, only the rows whose command begins with its name.
std::vector<const Scenario*> scenario_runs(Runner runner, Machines machine, const char* program = nullptr);
// The folder, on an emulator's drive, of a session's scenario `index` (S00, S01, ...).
std::string dir_name(size_t index);

// SCRPREP's file for a scenario: its start state, and the prompt in its
// start-up attribute.
std::string prep_file(const Scenario& scenario, Machines machine);

// What a run left, however it was observed.
struct Observed {
    int status;
    std::string out;  // standard output as the program wrote it (CR LF on DOS)
    std::vector<BoardFile> files;
    std::vector<BoardFile> drive_d_files = {}, drive_a_files = {};
    std::string dump;    // SCRDUMP's file after the last run
    int rows_before;     // rows shown before the first run, from a dump then
    int alternate_print_screen = UNCHECKED;  // where it can be seen
    int free_bytes = UNCHECKED;  // memory a program could have, just before the run
    bool stamps_kept = false;     // every file of the board kept the stamp it was given
    std::string dir = "";         // the scenario's folder as the program's system names it, for %DIR%
};

// What an emulator's run of a scenario left: the helpers' files under `results`
// (LASTERR's status in .RC, MEMFREE's paragraphs in .MEM, standard output in
// .OUT, SCRDUMP's dumps in .PRE and .DMP) and the board in `board_dir`. The
// other drives and the stamps are the runner's to add.
Observed observed_in(const std::string& results, const std::string& board_dir);

// The screen of a dump, its header (zero where the dump is too short), and
// whether a dump of that many bytes is whole.
Screen dump_screen_of(const std::string& dump);
DumpHeader dump_header_of(const std::string& dump);
bool dump_whole(const std::string& dump);

// The screen that a scenario starts on: its prompt in its start-up attribute.
std::vector<std::string> prompt_rows();
const int PROMPT_CURSOR_COLUMN = 1, PROMPT_CURSOR_ROW = 4;

// A board afterwards: `files` as they were, but for `target` now holding the
// file of theirs named `copied`, when one is; sorted by name.
std::vector<BoardFile> board_after_copy(const std::vector<BoardFile>& files, const char* copied, const char* target);
// Checks that a board holds exactly these files, by name and contents.
void check_files(const std::vector<BoardFile>& expected, const std::vector<BoardFile>& actual);
// The board in `dir` holds exactly these files.
void check_board(const std::vector<BoardFile>& expected, const std::string& dir);

// The old date and time stamp that a scenario's files are given where it
// checks that they keep it, and whether every file of a board still has it.
void give_old_stamps(const std::string& dir);
bool old_stamps_kept(const std::string& dir);

// The status of a run that shows the help: asked for with "/?", the job
// done; asked for as DOS users ask (DATEFLIP alone, ROWSY with any word),
// STATUS_HELP; after a command line that was not right, a usage error.
int help_status(const Scenario& scenario);

// Checks all that a scenario expects of what was observed; `crlf`: standard
// output's lines end in CR LF (DOS, Windows); `fresh_row`: a run that drew
// leaves the cursor at the start of a row of its own, for the shell's next
// text (the hosted builds in a console).
void check_scenario(const Scenario& scenario, Machines machine, const Observed& observed, bool crlf,
                    bool fresh_row = false);

// What DATEFLIP writes to standard output, with "\n" line ends.
extern const std::string DATEFLIP_HINT;
// Display files and a target that the scenarios and tests use.
extern const BoardFile DATED, ANNUAL, GENERAL, OLD_TARGET;

// The completion message alone on a cleared screen, the cursor behind it
// (or, with `fresh_row`, at the start of the next row).
void check_completion_screen(const Screen& screen, uint8_t startup, bool fresh_row = false);
// A warning alone on a cleared screen, in white from column 1 of row 2.
void check_warning_screen(const Screen& screen, const std::string& warning, uint8_t startup);

// A screen's rows as a run without one writes them: each row and "\n".
std::string text_lines(const std::vector<std::string>& rows);
// DATEFLIP's lines after a command line that a hosted build could not read.
extern const std::string DATEFLIP_USAGE_LINES;

// The help screens as they must stand, and their colours.
extern const std::vector<std::string> DATEFLIP_PAGE_1, DATEFLIP_PAGE_2, ROWSY_HELP_PAGE;
std::vector<AttributeRun> dateflip_page_colours(const std::vector<std::string>& page);
std::vector<AttributeRun> rowsy_help_colours(uint8_t background);
