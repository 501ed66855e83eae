// The checks every runner applies to what a scenario's run left.
#include "scenarios.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cstring>

#include "../console/console.h"
#include "check.h"
#include "dos_files.h"

// Judges what a run left behind: its exit status, its standard output, the screen from its dump,
// and the files on its drives. check_scenario is the centre; it picks the screen and status checks
// by the scenario's outcome, then compares the files whatever the outcome. The expected board is
// worked out from the scenario's own files by board_after_copy. give_old_stamps must run before a
// program and old_stamps_kept after it; together they show whether a file was written. The flags
// crlf and fresh_row allow for runs whose line ends or final cursor differ.
const std::string DATEFLIP_HINT = "\n\nType: DATEFLIP for help on this program.\n";
// 41 characters long, which is why the cursor stands at column 42 after it.
static const std::string COMPLETE = "COMPLETE!  The files have been processed.";

// The cursor where a run left it: at `column` of `row`, or at the start of
// the next row where the run goes on to a row of its own.
static void check_cursor(const Screen& screen, int column, int row, bool fresh_row) {
    // With fresh_row, column 42 of row 2 becomes column 1 of row 3; a cursor already at column 1
    // stays where it is.
    if (fresh_row && column != 1) column = 1, ++row;
    CHECK_EQ(column, screen.cursor_column);
    CHECK_EQ(row, screen.cursor_row);
}

void check_completion_screen(const Screen& screen, uint8_t startup, bool fresh_row) {
    CHECK_SCREEN(screen, {"", COMPLETE}, {}, (startup & 0x70) | 9);
    check_cursor(screen, 42, 2, fresh_row);  // the hint goes on from here
}

void check_warning_screen(const Screen& screen, const std::string& warning, uint8_t startup) {
    // Keeps bits 4 to 6, the background, and drops blink and foreground: a startup of 9Eh gives
    // 1Fh.
    uint8_t white = (startup & 0x70) | 15;
    std::vector<std::string> rows = {"", warning.substr(0, 80)};
    std::vector<AttributeRun> runs = {{2, 1, int(std::min<size_t>(warning.size(), 80)), white}};
    // A warning of 100 characters has 80 on row 2 and 20 on row 3. One further row is allowed for,
    // so 160 characters is the longest that fits this check.
    if (warning.size() > 80) {  // it runs on into row 3
        rows.push_back(warning.substr(80));
        runs.push_back({3, 1, int(warning.size()) - 80, white});
    }
    CHECK_SCREEN(screen, rows, runs, startup & 0x7F);
}

// The board with `name` holding `data`, added if it was not there.
static std::vector<BoardFile> with(std::vector<BoardFile> files, const std::string& name, const std::string& data) {
    for (BoardFile& f : files)
        if (f.name == name) {
            f.data = data;
            return files;
        }
    files.push_back({name, data});
    return files;
}

// Expects bare line feeds; a text that already has carriage returns would get them twice.
static std::string dos_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The search goes over the original files while the copy is changed, so replacing or adding the
// target does not disturb the loop. A null copied, or a name not on the board, leaves the files as
// they were, only sorted.
std::vector<BoardFile> board_after_copy(const std::vector<BoardFile>& files, const char* copied, const char* target) {
    std::vector<BoardFile> after = files;
    if (copied)
        for (const BoardFile& f : files)
            if (f.name == copied) after = with(after, target, f.data);
    // check_files compares by position, so the order must be fixed; by bytes, GENERAL.df comes
    // before General.Df.
    std::sort(after.begin(), after.end(), [](const BoardFile& a, const BoardFile& b) { return a.name < b.name; });
    return after;
}

// 3 February 2001, 04:05:06 UTC: no run of the tests makes a file this old.
static const time_t OLD_STAMP = 981173106;

void give_old_stamps(const std::string& dir) {
    for (const BoardFile& f : board_files(dir)) {
        struct timeval times[2] = {{OLD_STAMP, 0}, {OLD_STAMP, 0}};
        utimes((dir + "/" + f.name).c_str(), times);
    }
}

bool old_stamps_kept(const std::string& dir) {
    // Goes over the files there now: one that the run made or wrote has a newer stamp and fails.
    for (const BoardFile& f : board_files(dir)) {
        struct stat st;
        if (stat((dir + "/" + f.name).c_str(), &st) != 0 || st.st_mtime != OLD_STAMP) return false;
    }
    return true;
}

void check_files(const std::vector<BoardFile>& expected, const std::vector<BoardFile>& actual) {
    CHECK_EQ(expected.size(), actual.size());
    // The loop runs even when the sizes differ, so it stops at the end of the shorter list.
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        CHECK_EQ(expected[i].name, actual[i].name);
        CHECK_EQ(expected[i].data, actual[i].data);
    }
}

void check_board(const std::vector<BoardFile>& expected, const std::string& dir) {
    check_files(expected, board_files(dir));
}

static void check_mode_after(const Scenario& s, Machines machine, const Observed& o) {
    const ModeAfter& m = s.mode;
    DumpHeader d = dump_header_of(o.dump);
    Screen screen = dump_screen_of(o.dump);
    CHECK_EQ(0, o.status);
    CHECK_EQ(m.rows, screen.rows);
    if (m.row_byte != UNCHECKED) CHECK_EQ(m.row_byte, int(d.row_byte));
    CHECK_EQ(m.bios_mode, int(d.mode));
    CHECK_EQ(m.columns, screen.columns);
    if (m.picture_sum != UNCHECKED) CHECK_EQ(m.picture_sum, int(d.picture_sum));
    CHECK_EQ(m.emulation_off, d.video_flags & 1);
    // cursor_first decides for all three cursor checks; cursor_last has no test of its own.
    if (m.cursor_first != UNCHECKED) {
        CHECK_EQ(m.cursor_first, int(d.cursor_first));
        CHECK_EQ(m.cursor_last, int(d.cursor_last));
        CHECK(cursor_shows(adapter_of(machine), d.char_height, d.crtc_cursor_start, d.crtc_cursor_end));
    }
    // Skipped when either the scenario or the runner has no value for it.
    if (m.alternate_print_screen != UNCHECKED && o.alternate_print_screen != UNCHECKED)
        CHECK_EQ(m.alternate_print_screen, o.alternate_print_screen);
    if (!is_text_mode(d.mode)) {
        // No text to look at in a graphics mode.
    } else if (m.text_kept) {
        CHECK_SCREEN(screen, prompt_rows(), {}, s.startup);
        CHECK_EQ(PROMPT_CURSOR_COLUMN, screen.cursor_column);
        CHECK_EQ(PROMPT_CURSOR_ROW, screen.cursor_row);
    } else {
        CHECK_SCREEN(screen, {}, {}, 0x07);
        CHECK_EQ(1, screen.cursor_column);
        CHECK_EQ(1, screen.cursor_row);
    }
}

// "ROWSY /?" gives done, "DATEFLIP" alone and "ROWSY X" give help, and "DATEFLIP A B" gives usage.
// The /? test comes first, as such a command also has a blank in it.
int help_status(const Scenario& s) {
    if (std::strstr(s.command, " /?")) return STATUS_DONE;
    // The help as DOS users ask for it: DATEFLIP alone, ROWSY with any word.
    bool dateflip = std::strncmp(s.command, "DATEFLIP", 8) == 0;
    return !dateflip || !std::strchr(s.command, ' ') ? STATUS_HELP : STATUS_USAGE;
}

void check_scenario(const Scenario& s, Machines machine, const Observed& o, bool crlf, bool fresh_row) {
    check_context(std::string(s.name) + " on " + machine_name(machine));
    uint8_t background = s.startup & 0x70;
    Screen screen = dump_screen_of(o.dump);
    if (!dump_whole(o.dump)) check_failed(__FILE__, __LINE__, "no whole screen dump");
    switch (s.outcome) {
    case Outcome::COMPLETED:
        CHECK_EQ(int(s.hosted_warns ? STATUS_WARNING : STATUS_DONE), o.status);
        if (s.redirected) {
            CHECK_EQ(crlf ? dos_text(DATEFLIP_HINT) : DATEFLIP_HINT, o.out);
            check_completion_screen(screen, s.startup, fresh_row);
        } else {
            // Standard output goes on at the console's cursor.
            CHECK_EQ(std::string(), o.out);
            CHECK_SCREEN(screen, {"", COMPLETE, "", "Type: DATEFLIP for help on this program."}, {}, background | 9);
            CHECK_EQ(1, screen.cursor_column);
            // The hint starts with two line ends, so from row 2 its text lands on row 4, and its
            // last line end leaves the cursor on row 5.
            CHECK_EQ(5, screen.cursor_row);
        }
        break;
    case Outcome::WARNED:
        CHECK_EQ(int(STATUS_FAILED), o.status);
        CHECK_EQ(std::string(), o.out);
        check_warning_screen(screen, replace_all(s.warning, "%DIR%", o.dir), s.startup);
        break;
    case Outcome::HELP_PAGES:
        CHECK_EQ(help_status(s), int(o.status));
        CHECK_EQ(std::string(), o.out);
        CHECK_SCREEN(screen, DATEFLIP_PAGE_2, dateflip_page_colours(DATEFLIP_PAGE_2), 0x09);
        CHECK_EQ(1, screen.cursor_column);
        CHECK_EQ(23, screen.cursor_row);
        CHECK_EQ(o.rows_before, screen.rows);
        break;
    case Outcome::ROWSY_HELP:
        CHECK_EQ(help_status(s), int(o.status));
        CHECK_EQ(std::string(), o.out);
        CHECK_SCREEN(screen, ROWSY_HELP_PAGE, rowsy_help_colours(background), s.startup & 0x7F);
        check_cursor(screen, 2, 19, fresh_row);
        CHECK_EQ(o.rows_before, screen.rows);
        break;
    case Outcome::TOGGLED: check_mode_after(s, machine, o); break;
    case Outcome::REFUSED: {
        CHECK_EQ(2, o.status);
        // The screen as the prompt left it, but for the line when it went there.
        std::vector<std::string> rows = prompt_rows();
        if (s.redirected) {
            CHECK_EQ(dos_text(s.refusal + "\n"), o.out);
        } else {
            CHECK_EQ(std::string(), o.out);
            rows.push_back(s.refusal);
        }
        CHECK_SCREEN(screen, rows, {}, s.startup);
        CHECK_EQ(PROMPT_CURSOR_COLUMN, screen.cursor_column);
        // The refusal moves the cursor down a row only when it went to the screen.
        CHECK_EQ(PROMPT_CURSOR_ROW + (s.redirected ? 0 : 1), screen.cursor_row);
        CHECK_EQ(o.rows_before, screen.rows);
        break;
    }
    }
    // With no copied file this demands that the board be unchanged.
    check_files(board_after_copy(s.files, s.copied, s.target), o.files);
    if (s.full_drive) check_files(s.drive_d, o.drive_d_files);
    if (s.floppy) check_files(s.drive_a_after, o.drive_a_files);
    if (s.stamps_kept) CHECK(o.stamps_kept);
    if (s.free_kb) {
        CHECK(o.free_bytes > 0);
        // free_kb is a limit in units of 1024 bytes; the free space must be above zero and at most
        // that.
        CHECK(o.free_bytes <= s.free_kb * 1024);
    }
}
