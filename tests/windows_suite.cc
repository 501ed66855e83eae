// The shared scenarios in a Windows console. A few wineconsole windows, side
// by side on an Xvfb of the suite's own, each run their share of the table's
// rows from a batch file: the helpers set the console up (scrprep, with the
// row's keys typed ahead), the program runs with standard output to a file,
// its status is kept (lasterr) and the console's window is read back cell by
// cell (scrdump), into the files the DOS helpers write, so that the same
// checks as on the simulated PC and in DOSBox judge them, with the statuses
// of the hosted builds. Wine runs as an unprivileged user when we are root,
// so that read-only files are read-only to the programs too.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check.h"
#include "dos_files.h"
#include "files.h"
#include "scenarios.h"
#include "wine_run.h"

const char* closing_word() { return "windows"; }

// Windows side by side: a run waits on wine's server and the console more
// than on the machine (here 8 sessions take the table's 50 rows in about 12 s).
static const size_t SESSIONS = 8;
// A console's buffer as a sysop's usually is: the window at the bottom of a
// longer scroll-back, which ROWSY's switches keep.
static const int SCROLL_BACK_ROWS = 300;

// What a session's console is like, and so how its rows are judged.
enum class Console {
    AS_A_PC,      // 80 x 25 or 80 x 50, as the row starts: judged as on a PC
    SCROLL_BACK,  // the window at the bottom of a buffer of SCROLL_BACK_ROWS
    LOW,          // 80 x 20, lower than a PC's screen: as without a console
    LARGE,        // 120 x 30 over a scroll-back, old text beside the PC's screen
};
const int LOW_ROWS = 20, LARGE_ROWS = 30, LARGE_COLUMNS = 120;

struct Session {
    std::string root;
    std::vector<const Scenario*> scenarios;
    Console console = Console::AS_A_PC;
    // A session of its own, not of the table's rows: its batch file's lines
    // between the PATH and the end, with %RES% for its results' folder, and
    // its check.
    std::string own_batch = "";
    void (*own_check)(const std::string& results) = nullptr;
    pid_t pid = -1;
};

// scrprep's sizes for a session's console: buffer rows, window rows (0: the
// row's own) and columns.
static std::string console_sizes(Console console) {
    switch (console) {
    case Console::SCROLL_BACK: return " " + std::to_string(SCROLL_BACK_ROWS);
    case Console::LOW: return " 0 " + std::to_string(LOW_ROWS);
    case Console::LARGE:
        return " " + std::to_string(SCROLL_BACK_ROWS) + " " + std::to_string(LARGE_ROWS) + " " +
               std::to_string(LARGE_COLUMNS);
    default: return "";
    }
}

// DOS's date is set with SETDATE; a hosted DATEFLIP takes the row's day as
// an option, given where the run goes on to a copy or a warning (a command
// line that asks for help stays as typed).
static std::string windows_command(const Scenario& s, const std::string& dir) {
    std::string command = replace_all(s.command, "%DIR%", windows_path(dir));
    if (std::strncmp(s.command, "DATEFLIP", 8) == 0 && (s.outcome == Outcome::COMPLETED || s.outcome == Outcome::WARNED)) {
        char date[32];
        std::snprintf(date, sizeof date, " --date %04u-%02u-%02u", s.today.year, s.today.month, s.today.day);
        command.insert(8, date);
    }
    return command;
}

static void prepare(Session& session, const Wine& wine, size_t number) {
    session.root = wine_dir(wine, "console" + std::to_string(number));
    std::string res = wine_dir(wine, "console" + std::to_string(number) + "/RES");
    std::string bin = windows_program("dateflip.exe");
    windows_program("rowsy.exe");
    for (const char* helper : {"scrprep.exe", "scrdump.exe", "bufdump.exe", "lasterr.exe"})
        windows_program(std::string("helpers/") + helper);
    bin = windows_path(bin.substr(0, bin.rfind('/')));
    std::string batch = "@echo off\r\nPATH " + bin + ";%PATH%\r\n", notes = windows_path(res + "/NOTES.TXT");
    if (!session.own_batch.empty()) {
        write_file(res + "/START.PRP", prep_file(Scenario{.name = "own", .command = ""}, ON_VGA));
        write_file(res + "/START.KEY", "");
        batch += "cd /d " + windows_path(session.root) + "\r\n" +
                 replace_all(session.own_batch, "%RES%", windows_path(res)) + "exit\r\n";
        write_file(session.root + "/RUN.BAT", batch);
        return;
    }
    for (size_t i = 0; i < session.scenarios.size(); ++i) {
        const Scenario& s = *session.scenarios[i];
        std::string name = dir_name(i), dir = session.root + "/" + name, results = windows_path(res + "/" + name);
        mkdir(dir.c_str(), 0777);
        chmod(dir.c_str(), 0777);
        write_board(dir, s.files);
        if (s.stamps_kept) give_old_stamps(dir);
        write_file(res + "/" + name + ".PRP", prep_file(s, ON_VGA));
        write_file(res + "/" + name + ".KEY", s.keys);
        batch += "cd /d " + windows_path(dir) + "\r\n";
        if (s.setup) batch += replace_all(s.setup, "%DIR%", windows_path(dir)) + " > NUL\r\n";
        // A helper that fails says so in NOTES.TXT, for the check's message.
        auto helper = [&](const std::string& line) {
            return line + "\r\nif errorlevel 1 echo " + name + ": " + line + " failed>> " + notes + "\r\n";
        };
        batch += helper("scrprep " + results + ".PRP " + results + ".KEY" + console_sizes(session.console));
        batch += helper("scrdump " + results + ".PRE");
        for (int r = 0; r < s.runs; ++r) {
            // Standard error to a file, for a failure's message: a warning on the screen goes there too.
            batch += windows_command(s, dir) + (s.redirected ? " > " + results + ".OUT" : "") + " 2>> " + results +
                     ".ERR\r\n";
            batch += "lasterr %ERRORLEVEL% " + results + ".RC\r\n";
        }
        batch += helper("scrdump " + results + ".DMP");
    }
    batch += "exit\r\n";
    write_file(session.root + "/RUN.BAT", batch);
}

// An X server of our own on a display it finds free; its number in `display`.
static pid_t start_xvfb(const std::string& log, std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0), dup2(out, 1), dup2(out, 2), dup2(fds[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);  // written once the server takes connections
    close(fds[0]);
    if (got <= 0) return -1;
    *display = ":" + std::string(number, std::strcspn(number, "\n"));
    return pid;
}

static void start(Session& session, const Wine& wine) {
    session.pid = fork_logged(session.root + "/wineconsole.log");
    if (session.pid != 0) return;
    if (chdir(session.root.c_str()) != 0) _exit(126);
    if (getuid() == 0 && (setgid(wine_user()) != 0 || setuid(wine_user()) != 0)) _exit(126);
    for (const std::string& setting : wine_environment(wine)) putenv(strdup(setting.c_str()));
    std::string batch = windows_path(session.root + "/RUN.BAT");
    // A run that waits for a key it never gets would hold the session for good.
    execlp("timeout", "timeout", "240", "wineconsole", "cmd", "/c", batch.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// How many of a session's scenarios have left their dump so far.
static size_t scenarios_done(const Session& session) {
    size_t done = 0;
    while (done < session.scenarios.size() &&
           access((session.root + "/RES/" + dir_name(done) + ".DMP").c_str(), F_OK) == 0)
        ++done;
    return done;
}

// A console lower than 25 rows is as none: the programs draw nothing and
// wait for nothing, the screen stays as it was, and what the screen would
// have said goes to standard error as the log's lines.
static void check_as_without_a_console(const Scenario& s, const Observed& o, const std::string& err) {
    Screen screen = dump_screen_of(o.dump);
    CHECK_SCREEN(screen, prompt_rows(), {}, s.startup);
    CHECK_EQ(PROMPT_CURSOR_COLUMN, screen.cursor_column);
    CHECK_EQ(PROMPT_CURSOR_ROW, screen.cursor_row);
    switch (s.outcome) {
    case Outcome::COMPLETED:
        CHECK_EQ(int(STATUS_DONE), o.status);
        CHECK_EQ(replace_all(DATEFLIP_HINT, "\n", "\r\n"), o.out);
        CHECK_EQ(std::string(), err);
        break;
    case Outcome::WARNED:
        CHECK_EQ(int(STATUS_FAILED), o.status);
        CHECK_EQ(std::string(), o.out);
        CHECK_EQ(0u, err.find("dateflip: " + replace_all(s.warning, "%DIR%", o.dir) + " (in "));
        break;
    default: {  // the help, and no key read: asked for to standard output, else to standard error
        std::string pages = replace_all(text_lines(DATEFLIP_PAGE_1) + text_lines(DATEFLIP_PAGE_2), "\n", "\r\n");
        bool asked = help_status(s) == STATUS_DONE;
        CHECK_EQ(help_status(s), o.status);
        CHECK_EQ(asked ? pages : "", o.out);
        CHECK_EQ(asked ? "" : pages, err);
    }
    }
    check_files(board_after_copy(s.files, s.copied, s.target), o.files);
}

// ROWSY's switch in a console with a scroll-back: the window takes the rows
// asked for and the buffer keeps its own. (Grown at the buffer's end, the
// window reaches up over older lines, and the text stays where it stood in
// the buffer; where it then stands in the window is the console's matter,
// which the rows without a scroll-back show as a PC's screen.)
static void check_switch_with_scroll_back(const Scenario& s, const Observed& o) {
    DumpHeader d = dump_header_of(o.dump);
    CHECK_EQ(0, o.status);
    CHECK_EQ(s.mode.rows, int(d.rows));
    CHECK_EQ(s.mode.columns, int(d.columns));
    if (s.mode.cursor_first != UNCHECKED) {
        CHECK_EQ(s.mode.cursor_first, int(d.cursor_first));
        CHECK_EQ(s.mode.cursor_last, int(d.cursor_last));
    }
    CHECK_EQ(SCROLL_BACK_ROWS, int(d.buffer_rows));
    check_files(board_after_copy(s.files, s.copied, s.target), o.files);
}

static int check_results(const Session& session) {
    if (session.own_check) {
        int failures = failed_checks();
        session.own_check(session.root + "/RES");
        count_case(failed_checks() == failures);
        return 1;
    }
    for (size_t i = 0; i < session.scenarios.size(); ++i) {
        const Scenario& s = *session.scenarios[i];
        std::string dir = session.root + "/" + dir_name(i);
        Observed o = observed_in(session.root + "/RES/" + dir_name(i), dir);
        o.dir = windows_path(dir);
        int failures = failed_checks();
        std::string err = read_file(session.root + "/RES/" + dir_name(i) + ".ERR");
        const char* how = session.console == Console::SCROLL_BACK ? ", with a scroll-back"
                          : session.console == Console::LOW   ? ", in 80 x 20"
                          : session.console == Console::LARGE ? ", in 120 x 30 with old text"
                                                              : "";
        check_context(std::string(s.name) + how);
        if (!dump_whole(o.dump)) {
            check_failed(__FILE__, __LINE__, "no screen dump; the helpers said: " +
                                                 read_file(session.root + "/RES/NOTES.TXT"));
            count_case(false);
            continue;
        }
        o.stamps_kept = s.stamps_kept && old_stamps_kept(dir);
        // In a larger console the PC's screen stands at its top left, the other cells blank, as on a PC.
        if (session.console == Console::LOW) check_as_without_a_console(s, o, err);
        else if (session.console == Console::SCROLL_BACK) check_switch_with_scroll_back(s, o);
        else check_scenario(s, ON_VGA, o, true, true);
        if (failed_checks() != failures) std::printf("    (%s%s, standard error: \"%s\")\n", s.name, how, err.c_str());
        count_case(failed_checks() == failures);
    }
    check_context("");
    return int(session.scenarios.size());
}

// ---- Sessions of their own: the console's whole buffer, through bufdump ----

struct BufferDump {
    int columns = 0, rows = 0, left = 0, top = 0, right = 0, bottom = 0, cursor_x = 0, cursor_y = 0;
    std::vector<std::string> lines;  // every row of the buffer, its blanks at the end cut
    int window_rows() const { return bottom - top + 1; }
    int window_columns() const { return right - left + 1; }
};

static BufferDump buffer_dump(const std::string& path) {
    BufferDump d;
    std::string text = read_file(path);
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d %d %d", &d.columns, &d.rows, &d.left, &d.top, &d.right, &d.bottom,
                    &d.cursor_x, &d.cursor_y) != 8)
        check_failed(__FILE__, __LINE__, "no buffer dump in " + path);
    size_t at = text.find('\n');
    while (at != std::string::npos && at + 1 < text.size()) {
        size_t end = text.find('\n', at + 1);
        d.lines.push_back(text.substr(at + 1, end - at - 1));
        at = end;
    }
    if (int(d.lines.size()) != d.rows) check_failed(__FILE__, __LINE__, "a buffer dump cut short: " + path);
    d.lines.resize(size_t(d.rows));
    return d;
}

// The rows of a dump from `first` on that hold any text, as "row: text".
static std::string text_from(const BufferDump& d, int first) {
    std::string text;
    for (int r = first; r < d.rows; ++r)
        if (!d.lines[size_t(r)].empty()) text += std::to_string(r) + ": " + d.lines[size_t(r)] + "\n";
    return text;
}

static bool same_rows_above(const BufferDump& a, const BufferDump& b, int end) {
    for (int r = 0; r < end && r < a.rows && r < b.rows; ++r)
        if (a.lines[size_t(r)] != b.lines[size_t(r)]) return false;
    return a.rows == b.rows;
}

static std::string helper_line(const std::string& line) {
    return line + "\r\nif errorlevel 1 echo " + line + " failed>> %RES%\\NOTES.TXT\r\n";
}

// ROWSY's way back in a console of 80 x 25 over a scroll-back of 300 rows,
// 100 numbered lines written: 25 to 50 keeps every line; 50 to 25 clears
// the screen as the PC's mode set does, so the 25-row window stands at the
// old window's top, blank, the cursor at its top left, and below it no old
// line is left for later output to write over; above, the scroll-back stays.
static Session way_back_session() {
    Session s;
    s.own_batch = helper_line("scrprep %RES%\\START.PRP %RES%\\START.KEY " + std::to_string(SCROLL_BACK_ROWS)) +
                  "for /l %%i in (1,1,100) do echo line %%i\r\n" + helper_line("bufdump %RES%\\BEFORE.TXT") +
                  "rowsy 2>> %RES%\\ERR.TXT\r\n" + helper_line("bufdump %RES%\\TALL.TXT") +
                  "rowsy 2>> %RES%\\ERR.TXT\r\n" + helper_line("bufdump %RES%\\BACK.TXT") +
                  "echo new 1\r\necho new 2\r\n" + helper_line("bufdump %RES%\\AFTER.TXT");
    s.own_check = [](const std::string& res) {
        check_context("ROWSY 25 to 50 and back over a scroll-back; the helpers said: " + read_file(res + "/NOTES.TXT"));
        BufferDump before = buffer_dump(res + "/BEFORE.TXT"), tall = buffer_dump(res + "/TALL.TXT"),
                   back = buffer_dump(res + "/BACK.TXT"), after = buffer_dump(res + "/AFTER.TXT");
        CHECK_EQ(std::string(), read_file(res + "/ERR.TXT"));
        CHECK_EQ(25, before.window_rows());
        CHECK_EQ(SCROLL_BACK_ROWS - 1, before.bottom);
        CHECK_EQ(std::string("line 100"), before.lines[size_t(before.cursor_y - 1)]);
        // 25 to 50: the window grows up over older lines, and every line stays.
        CHECK_EQ(50, tall.window_rows());
        CHECK_EQ(SCROLL_BACK_ROWS - 1, tall.bottom);
        CHECK(same_rows_above(before, tall, before.rows));
        // 50 to 25: the window at the old one's top, the cursor at its top
        // left, the old window and all below it blank, the rows above as they were.
        int top = tall.top;
        CHECK_EQ(25, back.window_rows());
        CHECK_EQ(top, back.top);
        CHECK_EQ(80, back.window_columns());
        CHECK_EQ(0, back.cursor_x);
        CHECK_EQ(top, back.cursor_y);
        CHECK_EQ(SCROLL_BACK_ROWS, back.rows);
        CHECK(same_rows_above(before, back, top));
        CHECK_EQ(std::string(), text_from(back, top));
        // Later output: its own rows from the window's top, no old line beside or below them.
        CHECK(same_rows_above(before, after, top));
        CHECK_EQ(std::to_string(top) + ": new 1\n" + std::to_string(top + 1) + ": new 2\n", text_from(after, top));
        check_context("");
    };
    return s;
}

// ROWSY in a console of 120 x 30 over a buffer of 120 x 300: the rows
// change, the window's width and the buffer's do not, either way.
static Session wide_buffer_session() {
    Session s;
    s.own_batch = helper_line("scrprep %RES%\\START.PRP %RES%\\START.KEY " + console_sizes(Console::LARGE).substr(1)) +
                  helper_line("bufdump %RES%\\BEFORE.TXT") + "rowsy 2>> %RES%\\ERR.TXT\r\n" +
                  helper_line("bufdump %RES%\\TALL.TXT") + "rowsy 2>> %RES%\\ERR.TXT\r\n" +
                  helper_line("bufdump %RES%\\BACK.TXT");
    s.own_check = [](const std::string& res) {
        check_context("ROWSY in 120 x 30 and back; the helpers said: " + read_file(res + "/NOTES.TXT"));
        BufferDump before = buffer_dump(res + "/BEFORE.TXT"), tall = buffer_dump(res + "/TALL.TXT"),
                   back = buffer_dump(res + "/BACK.TXT");
        CHECK_EQ(std::string(), read_file(res + "/ERR.TXT"));
        CHECK_EQ(LARGE_ROWS, before.window_rows());
        CHECK_EQ(LARGE_COLUMNS, before.window_columns());
        for (const BufferDump* d : {&tall, &back}) {
            CHECK_EQ(LARGE_COLUMNS, d->columns);
            CHECK_EQ(SCROLL_BACK_ROWS, d->rows);
            CHECK_EQ(LARGE_COLUMNS, d->window_columns());
        }
        CHECK_EQ(50, tall.window_rows());
        CHECK_EQ(25, back.window_rows());
        // The old text beside the screen goes with the rest on the way back.
        CHECK_EQ(std::string(), text_from(back, back.top));
        check_context("");
    };
    return s;
}

TEST(scenarios_in_a_windows_console) {
    std::string display, xvfb_log = scratch_dir() + "/xvfb.log";
    pid_t xvfb = start_xvfb(xvfb_log, &display);
    if (xvfb < 0) {
        check_failed(__FILE__, __LINE__, "Xvfb did not start: " + read_file(xvfb_log));
        return;
    }
    Wine wine = make_wine("windows_suite", display);
    std::vector<Session> sessions(SESSIONS);
    size_t dealt = 0;
    for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA)) sessions[dealt++ % SESSIONS].scenarios.push_back(s);
    // ROWSY's switches once more in a console with a scroll-back.
    Session scrolled;
    scrolled.console = Console::SCROLL_BACK;
    for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA, "ROWSY"))
        if (s->outcome == Outcome::TOGGLED) scrolled.scenarios.push_back(s);
    sessions.push_back(scrolled);
    // DATEFLIP's first rows of each outcome once more in a window of 80 x 20.
    Session low;
    low.console = Console::LOW;
    for (Outcome outcome : {Outcome::COMPLETED, Outcome::WARNED, Outcome::HELP_PAGES}) {
        int taken = 0;
        for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA, "DATEFLIP"))
            if (s->outcome == outcome && s->start == Start::STANDARD && s->redirected && !s->stamps_kept && taken++ < 2)
                low.scenarios.push_back(s);
    }
    sessions.push_back(low);
    // Each screen that begins with a clear once more in a console of 120 x
    // 30 over a scroll-back, old text in every cell beside the PC's 80 x 25:
    // none of it stands after the run.
    Session large;
    large.console = Console::LARGE;
    for (Outcome outcome : {Outcome::COMPLETED, Outcome::WARNED, Outcome::HELP_PAGES, Outcome::ROWSY_HELP}) {
        int taken = 0;
        for (const Scenario* s : scenario_runs(Runner::WINDOWS, ON_VGA))
            if (s->outcome == outcome && s->start == Start::STANDARD && !s->stamps_kept && taken++ < 2)
                large.scenarios.push_back(s);
    }
    sessions.push_back(large);
    for (Session own : {way_back_session(), wide_buffer_session()}) sessions.push_back(own);
    for (size_t n = 0; n < sessions.size(); ++n) prepare(sessions[n], wine, n);
    for (Session& session : sessions) start(session, wine);
    std::vector<SessionWatch> watch;
    for (Session& session : sessions)
        watch.push_back({&session.pid, [&session] {
                             return std::to_string(scenarios_done(session)) + "/" + std::to_string(session.scenarios.size());
                         }});
    wait_for_sessions("  wineconsole:", watch, 2);
    stop_wine(wine);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    int runs = 0;
    for (const Session& session : sessions) runs += check_results(session);
    std::printf("  %d scenario runs in a Windows console\n", runs);
    // The scratch folder goes with the process: what the sessions said stays here.
    if (test_failed())
        for (const Session& session : sessions)
            std::printf("  %s/wineconsole.log:\n%s\n", session.root.c_str(),
                        read_file(session.root + "/wineconsole.log").c_str());
}
