// Running a program on the simulated PC as a fresh process would run: a child
// is forked for each run, the machine lives in memory shared with the parent,
// and the program ends with a real exit status.
#pragma once
#include <string>
#include <vector>

#include "../pcsim/pcsim.h"

struct BoardFile {
    std::string name;
    std::string data;
    bool read_only = false;
};

struct RunResult {
    int status;       // the exit status, or 128 + signal
    std::string out;  // the bytes written to standard output
};

// The shared machine; it keeps its state from one run to the next.
SimMachine& machine();
void power_on(Adapter adapter);

// A fresh scratch directory holding these files.
std::string make_board(const std::vector<BoardFile>& files);
// Every file of a board, sorted by name.
std::vector<BoardFile> board_files(const std::string& dir);

// Runs the linked program with these arguments in `dir`; as an unprivileged
// user when asked, so that read-only files really are read-only.
RunResult run_program(const std::string& dir, const std::vector<std::string>& arguments,
                      bool unprivileged = false);

// A picture of the screen: the shown rows of page 0 and the cursor.
struct Screen {
    int rows, columns;
    const uint8_t* cells;  // character and attribute, row by row
    int cursor_column, cursor_row;  // from 1
};
Screen live_screen();
Screen wait_screen(int wait);  // as it stood during the program's wait number `wait`

// The screen as a person sees it: each shown row as text, trailing blanks cut.
std::vector<std::string> screen_text(const Screen& screen = live_screen());
uint8_t attribute_at(const Screen& screen, int column, int row);  // from 1

// Writes text rows onto the screen in one attribute, the rest blank in it.
void fill_screen(const std::vector<std::string>& rows, uint8_t attribute);

// A run of cells in one attribute: columns first..last of a row, from 1.
struct AttributeRun {
    int row, first, last;
    uint8_t attribute;
};
// Checks the text of every row, and the attribute of every cell: the runs
// given, every other cell `other`. Differences are shown side by side.
void check_screen(const char* file, int line, const Screen& screen, const std::vector<std::string>& expected,
                  const std::vector<AttributeRun>& runs, uint8_t other);
#define CHECK_SCREEN(...) check_screen(__FILE__, __LINE__, __VA_ARGS__)
