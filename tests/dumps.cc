// The files of SCRPREP and SCRDUMP (tests/dos_files.h): a scenario's start
// screen as SCRPREP sets it up, and the screen of a dump.
#include "scenarios.h"

#include <cstring>

#include "dos_files.h"
#include "files.h"

std::vector<std::string> prompt_rows() { return {"C:\\BOARD>dir /w", "PRELOG.BBS  GENERAL.DF", "C:\\BOARD>"}; }

// The header is followed by 50 rows of 80 cells, two bytes each, so 8000 bytes of cells whatever
// the mode and font.
std::string prep_file(const Scenario& s, Machines machine) {
    PrepHeader prep{};
    switch (s.start) {
    case Start::MODE_7: prep.mode = 7; break;
    case Start::MODE_1:
    case Start::MODE_1_TALL: prep.mode = 1; break;
    case Start::MODE_13H: prep.mode = 0x13; break;
    default: prep.mode = machine == ON_HERCULES ? 7 : 3;
    }
    prep.lines_350 = s.start == Start::VGA_350_LINES_TALL;
    bool tall = s.start == Start::TALL || s.start == Start::VGA_350_LINES_TALL || s.start == Start::MODE_1_TALL;
    prep.font = tall ? 1 : s.start == Start::VGA_8X14 ? 2 : 0;
    // The constants count from 1 and the header from 0; dump_screen_of makes the opposite step for
    // a dump's cursor.
    prep.cursor_row = PROMPT_CURSOR_ROW - 1;
    prep.cursor_column = PROMPT_CURSOR_COLUMN - 1;
    prep.rows = 50;
    std::string data(reinterpret_cast<const char*>(&prep), sizeof prep);
    std::vector<std::string> rows = prompt_rows();
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 80; ++c) {
            data += r < int(rows.size()) && c < int(rows[r].size()) ? rows[r][c] : ' ';
            data += static_cast<char>(s.startup);
        }
    return data;
}

// A dump shorter than the header gives a header of zeros, so its row count reads as 0.
DumpHeader dump_header_of(const std::string& dump) {
    DumpHeader d{};
    if (dump.size() >= sizeof d) std::memcpy(&d, dump.data(), sizeof d);
    return d;
}

bool dump_whole(const std::string& dump) {
    DumpHeader d = dump_header_of(dump);
    // 25 rows of 80 columns need 4000 bytes after the header; bytes beyond that are accepted.
    return dump.size() >= sizeof d && dump.size() >= sizeof d + size_t(d.rows) * d.columns * 2;
}

// The Screen points into the dump's own bytes, so the string must outlive it; observed_in may pass
// a temporary because it takes only the row count.
Screen dump_screen_of(const std::string& dump) {
    DumpHeader d = dump_header_of(dump);
    if (!dump_whole(dump)) return Screen{0, 0, nullptr, 0, 0};
    return Screen{d.rows, d.columns, reinterpret_cast<const uint8_t*>(dump.data()) + sizeof d, d.cursor_column + 1,
                  d.cursor_row + 1};
}

Observed observed_in(const std::string& results, const std::string& board_dir) {
    std::string status = read_file(results + ".RC"), memory = read_file(results + ".MEM");  // paragraphs
    // The cast keeps a status of 200 from reading as -56, which leaves -1 to mean an empty or
    // missing file.
    return Observed{.status = status.empty() ? -1 : static_cast<uint8_t>(status[0]),
                    .out = read_file(results + ".OUT"),
                    .files = board_files(board_dir),
                    .dump = read_file(results + ".DMP"),
                    .rows_before = dump_screen_of(read_file(results + ".PRE")).rows,
                    .free_bytes = memory.size() == 2 ? 16 * (uint8_t(memory[0]) | uint8_t(memory[1]) << 8)
                                                     : UNCHECKED};
}
