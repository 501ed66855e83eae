#include "sim_scenarios.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../platform/command_tail.h"
#include "check.h"
#include "harness.h"
#include "scenarios.h"

static Adapter adapter_of(Machines machine) {
    switch (machine) {
    case ON_VGA: return Adapter::VGA;
    case ON_EGA: return Adapter::EGA;
    case ON_CGA: return Adapter::CGA;
    default: return Adapter::MDA;
    }
}

static void prepare(const Scenario& s, Machines on) {
    power_on(adapter_of(on));
    SimMachine& pc = machine();
    sim = &pc;
    pc.today = s.today;
    switch (s.start) {
    case Start::STANDARD: break;
    case Start::TALL: video_load_8x8_font(); break;
    case Start::MODE_7: video_set_mode(7); break;
    case Start::VGA_350_LINES_TALL:
        pc.scan_lines = 350;  // as after AX=1201h, BL=30h and the mode set
        video_load_8x8_font();
        break;
    case Start::VGA_8X14:  // as after AX=1111h
        pc.char_height = 14;
        pc.bda[BDA_ROWS_MINUS_ONE] = static_cast<uint8_t>(sim_rows(&pc) - 1);
        break;
    }
    fill_screen(prompt_rows(), s.startup);
    pc.cursor_row = PROMPT_CURSOR_ROW - 1;
    pc.cursor_column = PROMPT_CURSOR_COLUMN - 1;
    for (unsigned char key : s.keys) pc.keys[pc.key_count++] = key;
}

void run_sim_scenarios(const char* program) {
    size_t name_length = std::strlen(program);
    int runs = 0;
    for (const Scenario& s : scenarios()) {
        if (s.runs_on == DOS_ONLY || std::strncmp(s.command, program, name_length) != 0) continue;
        const char* tail = s.command + name_length;
        for (Machines on : {ON_VGA, ON_EGA, ON_CGA, ON_HERCULES}) {
            if (!(s.machines & on)) continue;
            prepare(s, on);
            SimMachine& pc = machine();
            int rows_before = sim_rows(&pc);
            std::string board = make_board(s.files);
            // The DOS start-up's splitting, as the scenarios are written for a DOS prompt.
            char storage[ARGUMENT_STORAGE_SIZE];
            char* arguments[MAX_ARGUMENTS];
            int count = split_command_tail(tail, static_cast<uint16_t>(std::strlen(tail)), storage, arguments);
            RunResult run{};
            for (int r = 0; r < s.runs; ++r)
                run = run_program(board, std::vector<std::string>(arguments, arguments + count), true);
            Observed o{run.status, run.out, board_files(board), live_screen(), pc.mode,
                       pc.bda[BDA_ROWS_MINUS_ONE], pc.bda[BDA_VIDEO_FLAGS] & 1, pc.cursor_first, pc.cursor_last,
                       sim_cursor_visible(&pc), rows_before};
            check_scenario(s, on, o, false);
            ++runs;
        }
    }
    check_context("");
    std::printf("  %d %s scenario runs on the simulated PC\n", runs, program);
}
