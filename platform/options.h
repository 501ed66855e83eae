// A program's options as a hosted start-up reads them: each program states
// its own in its folder, and the one start-up that every hosted back end
// shares (hosted/start.cc) reads them, prints the usage and the version.
// Linked only into hosted builds: DOS takes any argument as it comes.
#pragma once
#include <stdint.h>

#include "platform.h"

struct ProgramOption {
    const char* short_name;  // "-n", or nullptr
    const char* name;        // "--dry-run"
    // The value's form for the usage line ("YYYY-MM-DD") and what it is
    // ("a date"), for the errors; both nullptr for an option that takes none.
    const char* value_form;
    const char* value_kind;
    // Sets what the option stands for, from its value (nullptr for one
    // without); false when the value is not one it takes.
    bool (*set)(const char* value);
};

struct ProgramOptions {
    // false: the program reads none; every argument goes to it as it came,
    // and only --help, -h or --version alone are the start-up's.
    bool read;
    const char* operands;  // as the usage line names them: "FILE"
    const ProgramOption* list;
    uint8_t count;
    // Where the options change what operands the program takes: called once
    // they are read, with whether the help was asked for (it then comes
    // first); a text for the usage error when `operands` is not a count they
    // allow, else nullptr.
    const char* (*operands_wrong)(int operands, bool help);
};
extern const ProgramOptions program_options;

// The program's name and version in one line, for --version.
extern const char* const program_version;

// A day given for today: read_today gives it from then on.
void take_today(Date date);
