// Which rows of the scenario table each runner runs, on which machine: the
// one filter that the simulated PC's runner and the DOSBox and DOSBox-X
// suites go through.
#include "scenarios.h"

#include <cstdio>
#include <cstring>

const char* machine_name(Machines machine) {
    switch (machine) {
    case ON_VGA: return "vgaonly";
    case ON_EGA: return "ega";
    case ON_CGA: return "cga";
    default: return "hercules";
    }
}

Adapter adapter_of(Machines machine) {
    switch (machine) {
    case ON_VGA: return Adapter::VGA;
    case ON_EGA: return Adapter::EGA;
    case ON_CGA: return Adapter::CGA;
    default: return Adapter::MDA;  // a Hercules card is an MDA to the BIOS
    }
}

static bool runs_on(const Scenario& s, Runner runner) {
    switch (runner) {
    case Runner::SIMULATED_PC: return s.runs_on != DOS_ONLY;
    case Runner::DOSBOX: return s.runs_on != SIM_ONLY && (s.emulators & IN_DOSBOX);
    // A full drive D: is a small host tmpfs, which only DOSBox mounts; a
    // floppy A: is an image file, which DOSBox-X mounts from its own file system.
    case Runner::DOSBOX_X: return s.runs_on != SIM_ONLY && (s.emulators & IN_DOSBOX_X) && !s.full_drive;
    // A Windows console is a VGA's text screen of 80 columns, 25 or 50 rows,
    // and Windows a system beside DOS: no other adapter, mode or font, and
    // none of DOS's own facts (its memory, an old CPU, a floppy or a full
    // drive D:, DOS commands to undo after a run).
    case Runner::WINDOWS:
        return s.on_windows != OnWindows::NO && (s.runs_on != SIM_ONLY || s.on_windows == OnWindows::YES) &&
               (s.start == Start::STANDARD || s.start == Start::TALL) && !s.full_drive && !s.floppy &&
               !s.free_kb && s.outcome != Outcome::REFUSED && !s.cleanup;
    }
    return false;
}

std::vector<const Scenario*> scenario_runs(Runner runner, Machines machine, const char* program) {
    std::vector<const Scenario*> rows;
    for (const Scenario& s : scenarios())
        if (runs_on(s, runner) && (s.machines & machine) &&
            (!program || std::strncmp(s.command, program, std::strlen(program)) == 0))
            rows.push_back(&s);
    return rows;
}

std::string dir_name(size_t index) {
    char name[8];
    std::snprintf(name, sizeof name, "S%02zu", index);
    return name;
}
