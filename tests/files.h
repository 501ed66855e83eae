// Boards on the host: the files of a directory as the tests write and read them.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A file of a board directory.
struct BoardFile {
    std::string name;
    std::string data;
    bool read_only = false;
};

// The whole file; empty, and *exists false, when it cannot be read.
std::string read_file(const std::string& path, bool* exists = nullptr);
// Written as the board's user's (nobody's, when the tests run as root).
void write_file(const std::string& path, const std::string& data, mode_t mode = 0666);
// `text` with every `from` replaced by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to);
// Writes each file into `dir`, read-only ones with mode 0444.
void write_board(const std::string& dir, const std::vector<BoardFile>& files);
// The user unprivileged runs are (nobody), who owns the scratch directories when the tests run as root.
const uid_t NOBODY = 65534;
// A scratch directory that anyone may write (unprivileged runs write there
// too), removed when the test process ends; a program run that ends with
// _exit in an image of its own removes nothing.
std::string scratch_dir();
// A fresh scratch directory holding these files.
std::string make_board(const std::vector<BoardFile>& files);
// A copy of the program at `path` where an unprivileged user may run it:
// the checkout may lie in a folder that only its owner can enter. Made once
// for each name.
std::string runnable_copy(const std::string& path, const std::string& name);
// Forks a child whose standard output and error go to the file `log` and
// whose standard input is /dev/null, for an emulator's session: the child's
// pid to the parent, 0 to the child, which then execs.
pid_t fork_logged(const std::string& log);
// A new folder /tmp/PREFIX-PID-N that anyone may write, in lower case (a
// DOSBox drive's folder must be: its SUBST drives create no file in a
// mixed-case path), made exclusively, and kept: the caller removes it.
std::string kept_scratch_dir(const std::string& prefix);
// The settings every DOSBox run of ours starts from, read from the checkout.
std::string dosbox_settings();
// A folder anyone may write (DOSBox runs as nobody), whatever the umask.
void make_dir(const std::string& path);
// DOSBox on ROOT/dosbox.conf, headless, with its HOME in ROOT/home (made
// here) and its output in ROOT/dosbox.log; as nobody when the tests run as root, and
// stopped after 300 s, as a run that waits for a key it never gets would
// hang it for good. The child's pid.
pid_t start_dosbox(const std::string& root);
// A running session of an emulator or a console: its child's pid, set to
// -1 once it has ended, and how far it has got, as a word or two.
struct SessionWatch {
    pid_t* pid;
    std::function<std::string()> progress;
};
// Waits for every session, printing `title` and each one's progress whenever
// that line changes, looking every `seconds`.
void wait_for_sessions(const std::string& title, const std::vector<SessionWatch>& sessions, unsigned seconds);
// Every file of a board, sorted by name; directories are left out.
std::vector<BoardFile> board_files(const std::string& dir);
// The file, read-only.
BoardFile read_only(BoardFile file);
// Files of a directory whose name begins with `prefix`; and those a run may
// have left beside a target, a new file not renamed (".dateflip-XXXXXX").
std::vector<std::string> files_starting(const std::string& dir, const std::string& prefix);
size_t left_behind(const std::string& dir);
// The DOS programs the DOSBox suites run: DOS_BUILD, or build/dos.
std::string dos_build();
