// The Linux programs' file, calendar and terminal tests, run on another
// build's programs under an emulator: the build that PROGRAMS names
// (build/arm64), its programs started by the command EMULATOR gives
// ("qemu-aarch64 -L /usr/aarch64-linux-gnu"); the closing line is named
// after the build. The tests that need the system-call filter are left out.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "check.h"
#include "unix_run.h"

static std::string setting(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        std::fprintf(stderr, "%s is not set: run this as make arm-test does\n", name);
        std::exit(2);
    }
    return value;
}

const ProgramBuild& program_build() {
    static const ProgramBuild build = [] {
        ProgramBuild b;
        b.dir = setting("PROGRAMS");
        std::istringstream words(setting("EMULATOR"));
        for (std::string word; words >> word;) b.emulator.push_back(word);
        return b;
    }();
    return build;
}

bool native_tests_run() { return false; }

const char* closing_word() {
    static const std::string name = program_build().dir.substr(program_build().dir.rfind('/') + 1);
    return name.c_str();
}
