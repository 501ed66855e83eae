// The hosted programs run without a display, as cron, a board's event or
// the Task Scheduler run them: standard input from /dev/null, standard
// output and error to files. One table of such runs (tests/hosted_runs.cc),
// each row saying where it runs; each system's runner judges its rows
// (tests/test_unix_files.cc, tests/test_windows_files.cc), as
// tests/scenario_runs.cc deals the scenario table out on the PC's side.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

enum HostedSystems : uint8_t { ON_UNIX = 1, ON_WINDOWS = 2, ON_EVERY_HOST = ON_UNIX | ON_WINDOWS };

// A row: the program with its arguments in a board of `files`; its status
// and what it writes, with "\n" line ends; the board afterwards as it was,
// but for `target` holding the file named `copied`. In the texts "{dir}"
// stands for the run's folder as the system names it, "{display}" for what
// it calls the display, "{disk full}" for its words for a full disk, and
// "{today}" for the find warning's detail on today's date.
// Today's local date in strftime's `format`: its candidates' names, its date as the log gives it.
std::string today(const char* format);
struct HostedRun {
    const char* name;
    const char* program;  // "dateflip" or "rowsy", which Windows names with its ".exe"
    std::vector<std::string> arguments;
    std::vector<BoardFile> files;
    int status;
    std::string out = "", err = "";
    const char* copied = nullptr;
    const char* target = "PRELOG.BBS";
    std::vector<std::string> environment = {};  // a locale, say (the Linux programs' runs)
    HostedSystems runs_on = ON_EVERY_HOST;
    bool stdout_full = false;  // standard output a full disk (/dev/full), which takes nothing
};

// The day most rows run for (--date), that of the scenarios' DATED and
// ANNUAL; and a general file in lower case.
extern const std::string HOSTED_RUN_DATE;
extern const BoardFile LOWER_GENERAL;

// The rows that run on `system`, in the table's order.
std::vector<const HostedRun*> hosted_runs(HostedSystems system);
// A row's text for a run in `dir`, the folder as the system names it, on a
// system that calls its display `display` and says `disk_full` of a full disk.
std::string expected_text(std::string text, const std::string& dir, const char* display, const char* disk_full);
