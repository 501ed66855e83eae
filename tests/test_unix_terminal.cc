// The Linux programs on a pseudo-terminal that the test answers for: ROWSY's
// resize request honoured or ignored, keys, the bell, standard output on
// the terminal, and the terminal's modes after the run and after a signal.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "../unix/unix.h"
#include "check.h"
#include "scenarios.h"
#include "unix_run.h"

TEST(keys_come_as_the_bios_gives_them) {
    struct Case {
        std::string bytes;
        bool complete;
        int length;
        std::vector<int> codes;
    } cases[] = {
        {"a", false, 1, {'a'}},
        {"\r", false, 1, {13}},
        {"\x03", false, 1, {3}},                 // Ctrl-C is a key
        {"\x7f", false, 1, {8}},                 // the terminal's backspace
        {"\x1b", false, 0, {}},                  // perhaps the start of a sequence
        {"\x1b", true, 1, {27}},                 // Esc alone
        {"\x1b[A", false, 3, {0, 0x48}},         // up
        {"\x1b[1;5D", false, 6, {0, 0x4B}},      // left, with Ctrl
        {"\x1bOP", false, 3, {0, 0x3B}},         // F1
        {"\x1b[15~", false, 5, {0, 0x3F}},       // F5
        {"\x1b[24~", false, 5, {0, 0x86}},       // F12
        {"\x1b[[B", false, 4, {0, 0x3C}},        // F2 on the Linux console
        {"\x1b[6~", false, 4, {0, 0x51}},        // page down
        {"\x1b[1", false, 0, {}},                // more to come
        {"\x1b[1", true, 1, {27}},               // it came no further
        {"\x1b[99~", false, 5, {0, 0}},          // no PC key
        {"\x1bx", false, 1, {27}},               // Esc, then x as a key of its own
        {"\xc3\xa9", false, 2, {0x82}},          // é as the PC character set has it
        {"\xe2\x96\x91", false, 3, {0xB0}},      // a shade block
        {"\xe2\x82", false, 0, {}},
        {"\xe4\xb8\xad", false, 3, {'?'}},       // not in the PC character set
    };
    for (const Case& c : cases) {
        check_context(show_value(c.bytes));
        Key key = decode_key(reinterpret_cast<const uint8_t*>(c.bytes.data()), int(c.bytes.size()), c.complete);
        CHECK_EQ(c.length, key.length);
        std::vector<int> codes(key.codes, key.codes + (key.length ? key.count : 0));
        CHECK(c.codes == codes);
    }
}

static const std::string REPORT_REQUEST = "\x1b[6n";
static const std::string HINT_TEXT = DATEFLIP_HINT;

TEST(rowsy_takes_the_size_the_terminal_has_after_asking) {
    // Any height below 50 is the standard screen, so an 80 x 24 terminal goes tall too.
    struct Case {
        int rows_before;
        const char* request;
        int rows_after;
    } cases[] = {{25, "\x1b[8;50;80t", 50}, {24, "\x1b[8;50;80t", 50}, {50, "\x1b[8;25;80t", 25},
                 {60, "\x1b[8;25;80t", 25}};
    for (const Case& c : cases) {
        check_context(std::to_string(c.rows_before) + " rows");
        PtyTerminal terminal;
        terminal.rows = c.rows_before;
        PtyRun run = run_on_pty(program_path("rowsy"), {}, scratch_dir(), terminal);
        CHECK_EQ(0, run.status);
        CHECK_EQ(c.rows_after, run.rows);
        CHECK_EQ(80, run.columns);
        CHECK_EQ(REPORT_REQUEST + c.request, run.output.substr(0, run.output.find('t') + 1));
        CHECK(run.modes_restored);
    }
}

TEST(rowsy_on_a_terminal_that_does_not_resize_says_why_and_fails) {
    struct Case {
        std::vector<std::string> environment;
        const char* reason;
    } cases[] = {
        {{}, "it ignored the request"},
        {{"TMUX=/tmp/tmux-0/default,1,0"}, "tmux resizes no pane on request"},
        {{"STY=1.pts-0.host"}, "screen resizes no window on request"},
        {{"XTERM_VERSION=XTerm(379)"}, "xterm resizes only with allowWindowOps set"},
    };
    for (const Case& c : cases) {
        check_context(c.reason);
        PtyTerminal terminal;
        terminal.honours_resize = false;
        terminal.answers_cursor_report = false;  // and no answer to the cursor report either
        PtyRun run = run_on_pty(program_path("rowsy"), {}, scratch_dir(), terminal, true, c.environment);
        CHECK_EQ(1, run.status);
        CHECK_EQ(25, run.rows);
        // Nothing drawn: the two requests, then the note on standard error, which is the terminal.
        CHECK_EQ(REPORT_REQUEST + "\x1b[8;50;80trowsy: the terminal did not resize to 50 rows: " + c.reason + "\r\n",
                 run.output);
        CHECK(run.modes_restored);
    }
}

TEST(a_dumb_terminal_is_no_terminal_to_draw_on) {
    PtyRun run = run_on_pty(program_path("rowsy"), {}, scratch_dir(), PtyTerminal{}, true, {"TERM=dumb"});
    CHECK_EQ(1, run.status);
    CHECK_EQ(std::string("rowsy: no terminal to resize to 50 rows\r\n"), run.output);
    CHECK_EQ(25, run.rows);
}

TEST(a_key_ends_the_first_help_page_whatever_key_it_is) {
    // Ctrl-C too, as at the PC's keyboard; an arrow is one key however many bytes it takes.
    for (std::string key : {" ", "\x1b[A", "\x03", "\x1bOP"}) {
        check_context(show_value(key));
        PtyTerminal terminal;
        terminal.keys_after = "PRESS ANY KEY";
        terminal.keys = key;
        PtyRun run = run_on_pty(program_path("dateflip"), {}, make_board({GENERAL}), terminal);
        CHECK_EQ(2, run.status);
        CHECK(run.output.find("Internet: morwen@tarnwick.example.org") != std::string::npos);
        CHECK(run.modes_restored);
        CHECK_EQ(std::string("\x1b[0m"), run.output.substr(run.output.size() - 4));
    }
}

TEST(a_bell_in_the_text_rings_the_terminals_bell) {
    PtyRun run = run_on_pty(program_path("dateflip"), {"NODIR/\a"}, make_board({GENERAL}), PtyTerminal{});
    CHECK_EQ(1, run.status);
    CHECK(run.output.find("Could NOT open NODIR/") != std::string::npos);
    CHECK(run.output.find('\a') != std::string::npos);
}

TEST(nothing_is_drawn_beyond_a_terminal_of_24_rows) {
    // The 25th row of the screen has no room: the rest is drawn, and the key is awaited.
    PtyTerminal terminal;
    terminal.rows = 24;
    terminal.keys_after = "PRESS ANY KEY";
    terminal.keys = " ";
    PtyRun run = run_on_pty(program_path("dateflip"), {}, make_board({GENERAL}), terminal);
    CHECK_EQ(2, run.status);
    int positions = 0;
    for (size_t at = 0; (at = run.output.find("\x1b[", at)) != std::string::npos; ++at) {
        int row, column, length = 0;
        if (std::sscanf(run.output.c_str() + at, "\x1b[%d;%dH%n", &row, &column, &length) != 2 || !length) continue;
        ++positions;
        CHECK(row <= 24);
        CHECK(column <= 80);
    }
    CHECK(positions > 0);
    CHECK(run.output.find("Internet: morwen@tarnwick.example.org") != std::string::npos);
}

TEST(a_terminal_smaller_than_the_screen_gets_lines_and_no_wait) {
    // Below 80 x 24 the screens would be cut and PRESS ANY KEY unseen: the
    // run is as without a terminal, and it waits for nothing (no key is typed here).
    struct Case {
        int rows, columns;
    } cases[] = {{12, 40}, {23, 80}, {25, 79}};
    for (const Case& c : cases) {
        check_context(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        PtyTerminal terminal;
        terminal.rows = c.rows;
        terminal.columns = c.columns;
        std::string dir = make_board({GENERAL, OLD_TARGET});
        PtyRun help = run_on_pty(program_path("dateflip"), {}, dir, terminal);
        CHECK_EQ(2, help.status);
        CHECK_EQ(std::string::npos, help.output.find("\x1b["));  // nothing drawn, nothing asked
        CHECK(help.output.find("PRESS ANY KEY TO CONTINUE\r\n") != std::string::npos);
        CHECK(help.output.find("Internet: morwen@tarnwick.example.org\r\n") != std::string::npos);

        PtyRun warning = run_on_pty(program_path("dateflip"), {"NODIR/x"}, dir, terminal);
        CHECK_EQ(1, warning.status);
        CHECK_EQ("dateflip: WARNING! Could NOT open NODIR/x (in " + dir + ": No such file or directory)\r\n",
                 warning.output);

        PtyRun done = run_on_pty(program_path("dateflip"), {"PRELOG.BBS"}, dir, terminal);
        CHECK_EQ(0, done.status);
        CHECK_EQ(std::string(), done.output);
        CHECK_EQ(HINT_TEXT, done.out);
        CHECK(done.modes_restored);
    }
}

TEST(the_glyphs_follow_the_locales_character_set) {
    // Box lines, a shade, a face and an arrow: UTF-8 as they are; in ASCII,
    // stand-ins of one column each, and never a control code (the face is
    // 01h, the arrow 1Bh, ESC).
    struct Case {
        const char* locale;
        std::string shown;
    } cases[] = {
        {"LANG=C.UTF-8", "NODIR/\xE2\x94\x80\xE2\x94\x82\xE2\x96\x91\xE2\x98\xBA\xE2\x94\x8C\xE2\x86\x90x"},
        {"LANG=C", "NODIR/-|#?+<x"},
        {"LC_ALL=POSIX", "NODIR/-|#?+<x"},
    };
    for (const Case& c : cases) {
        check_context(c.locale);
        PtyRun run = run_on_pty(program_path("dateflip"), {"NODIR/\xC4\xB3\xB0\x01\xDA\x1Bx"}, make_board({GENERAL}),
                                PtyTerminal{}, true, {c.locale});
        CHECK_EQ(1, run.status);
        CHECK(run.output.find("Could NOT open " + c.shown) != std::string::npos);
        bool ascii = std::string(c.locale).find("UTF-8") == std::string::npos;
        for (unsigned char byte : run.output) {
            if (ascii) CHECK(byte < 0x80);
            CHECK(byte >= 0x20 || byte == '\r' || byte == '\n' || byte == 0x1B || byte == '\a');
        }
    }
}

TEST(after_a_warning_the_prompt_begins_a_fresh_row) {
    PtyRun run = run_on_pty(program_path("dateflip"), {"NODIR/x"}, make_board({GENERAL}), PtyTerminal{});
    CHECK_EQ(1, run.status);
    // The cursor back behind the warning (column 32 of row 2), then the new row.
    CHECK(run.output.find("WARNING! Could NOT open NODIR/x") != std::string::npos);
    const std::string end = "\x1b[2;32H\r\n\x1b[0m";
    CHECK(run.output.size() > end.size());
    CHECK_EQ(end, run.output.substr(run.output.size() - end.size()));
    CHECK(run.modes_restored);
}

NATIVE_TEST(a_kill_during_the_copy_leaves_the_terminal_in_its_own_modes) {
    // SIGKILL cannot be caught: only the terminal's own modes may be in force then.
    PtyTerminal terminal;
    terminal.held_call = SYS_fsync;
    terminal.signal_at_call = SIGKILL;
    std::string dir = make_board({GENERAL, OLD_TARGET});
    PtyRun run = run_on_pty(program_path("dateflip"), {"PRELOG.BBS"}, dir, terminal);
    CHECK(run.held_call_made);
    CHECK_EQ(128 + SIGKILL, run.status);
    CHECK(run.modes_restored);
    CHECK_EQ(OLD_TARGET.data, read_file(dir + "/PRELOG.BBS"));
    CHECK_EQ(size_t(0), left_behind(dir));
}

TEST(standard_output_on_the_terminal_goes_on_at_the_cursor) {
    // A dry run writes no cell: the terminal gets the report request and the text, nothing else.
    PtyRun dry = run_on_pty(program_path("dateflip"), {"-n", "--date", "1995-09-20", "PRELOG.BBS"},
                            make_board({DATED, GENERAL}), PtyTerminal{}, false);
    CHECK_EQ(0, dry.status);
    CHECK_EQ(REPORT_REQUEST + "would copy 09201995.DF to PRELOG.BBS\r\n", dry.output);

    // After the completion screen the hint follows it, and the cursor stays after the hint.
    std::string dir = make_board({GENERAL, OLD_TARGET});
    PtyRun run = run_on_pty(program_path("dateflip"), {"PRELOG.BBS"}, dir, PtyTerminal{}, false);
    CHECK_EQ(0, run.status);
    const std::string hint = "\r\n\r\nType: DATEFLIP for help on this program.\r\n\x1b[0m";
    CHECK(run.output.size() > hint.size());
    CHECK_EQ(hint, run.output.substr(run.output.size() - hint.size()));
    CHECK(run.output.find("COMPLETE!  The files have been processed.") < run.output.size() - hint.size());
    CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));
    CHECK(run.modes_restored);
}

TEST(a_signal_during_the_pause_restores_the_terminal) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        check_context(std::to_string(signal_number));
        std::string dir = make_board({GENERAL, OLD_TARGET});
        PtyTerminal terminal;
        terminal.signal_text = "COMPLETE!";
        terminal.signal_after_text = signal_number;
        PtyRun run = run_on_pty(program_path("dateflip"), {"PRELOG.BBS"}, dir, terminal);
        CHECK_EQ(128 + signal_number, run.status);
        CHECK(run.modes_restored);
        CHECK_EQ(std::string("\x1b[0m"), run.output.substr(run.output.size() - 4));
        CHECK_EQ(std::string(), run.out);  // ended before the hint
        CHECK_EQ(GENERAL.data, read_file(dir + "/PRELOG.BBS"));  // replaced before the pause
        CHECK_EQ(size_t(0), left_behind(dir));
    }
}

TEST(with_standard_error_going_to_a_log_a_warning_goes_there_too) {
    // A logon event's line on the node's terminal: dateflip PRELOG.BBS >/dev/null 2>>log.
    PtyTerminal terminal;
    terminal.stderr_to_file = true;
    std::string dir = make_board({GENERAL});
    PtyRun run = run_on_pty(program_path("dateflip"), {"NODIR/x"}, dir, terminal);
    CHECK_EQ(1, run.status);
    CHECK(run.output.find("WARNING! Could NOT open NODIR/x") != std::string::npos);  // drawn as ever
    CHECK_EQ("dateflip: WARNING! Could NOT open NODIR/x (in " + dir + ": No such file or directory)\n", run.err);
    CHECK(run.modes_restored);

    // Done: nothing to log.
    run = run_on_pty(program_path("dateflip"), {"PRELOG.BBS"}, dir, terminal);
    CHECK_EQ(0, run.status);
    CHECK_EQ("", run.err);
}

// Waits up to two seconds for the terminal's echo to be on or off.
static bool echo_becomes(int master, bool on) {
    for (int tries = 0; tries < 200; ++tries) {
        termios modes{};
        tcgetattr(master, &modes);
        if (bool(modes.c_lflag & ECHO) == on) return true;
        usleep(10000);
    }
    return false;
}

TEST(a_stop_at_the_key_wait_gives_the_shell_its_modes_and_the_key_wait_its_own_again) {
    // kill -TSTP from another shell while the help page waits for a key
    // (Ctrl-Z itself is a key there, as on DOS); then fg.
    termios cooked{};
    {
        int m, s;
        CHECK_EQ(0, openpty(&m, &s, nullptr, nullptr, nullptr));
        tcgetattr(s, &cooked);
        close(s);
        close(m);
    }
    bool raw_before = false, stopped = false, cooked_while_stopped = false, raw_again = false;
    PtyTerminal terminal;
    terminal.as_a_job = true;
    terminal.hook_after = "PRESS ANY KEY";
    terminal.hook = [&](pid_t pid, int master) {
        raw_before = echo_becomes(master, false);
        kill(pid, SIGTSTP);
        for (int tries = 0; tries < 200 && !stopped; ++tries) {
            std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
            size_t state = stat.rfind(')');
            stopped = state != std::string::npos && stat.compare(state + 2, 1, "T") == 0;
            if (!stopped) usleep(10000);
        }
        termios modes{};
        tcgetattr(master, &modes);
        cooked_while_stopped = (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
        // The shell's own modes while the job is stopped, as an interactive shell sets them.
        tcsetattr(master, TCSANOW, &cooked);
        kill(pid, SIGCONT);
        raw_again = echo_becomes(master, false);
        if (write(master, "x", 1) != 1) raw_again = false;  // a key, without Enter
    };
    PtyRun run = run_on_pty(program_path("dateflip"), {}, make_board({}), terminal);
    CHECK(raw_before);
    CHECK(stopped);
    CHECK(cooked_while_stopped);
    CHECK(raw_again);
    CHECK_EQ(2, run.status);  // the help of a command line without a file
    CHECK(run.output.find("Simply copy DATEFLIP.EXE") != std::string::npos);  // page 2, after the key
    CHECK(run.modes_restored);
}
