/*
 * Writes and reads the directories that tests run in, and starts and watches the emulator sessions
 * that work on them. Scratch directories come from one function that also removes them at exit,
 * and boards and program copies are built on top of it. When the tests run as root, written files
 * and scratch directories are handed to NOBODY, and DOSBox runs as that user, so modes are set
 * outright instead of being left to the umask.
 */
#include "files.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

pid_t fork_logged(const std::string& log) {
    // Output still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid != 0) return pid;
    freopen(log.c_str(), "w", stdout);
    // Standard output has just emptied the log, so this second opening must append and come after
    // it.
    freopen(log.c_str(), "a", stderr);
    freopen("/dev/null", "r", stdin);
    return 0;
}

std::string kept_scratch_dir(const std::string& prefix) {
    for (int n = 0;; ++n) {
        std::string dir = "/tmp/" + prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(n);
        // mkdir fails on a name that exists, so success means the folder is new; a taken name
        // moves on to the next number, and another error would recur for ever, so it aborts.
        if (mkdir(dir.c_str(), 0700) == 0) {
            chmod(dir.c_str(), 0777);
            return dir;
        }
        if (errno != EEXIST) std::abort();
    }
}

std::string dosbox_settings() {
    bool exists = false;
    // The path is relative, so the working directory must be the top of the checkout.
    std::string settings = read_file("scripts/dosbox.conf", &exists);
    if (!exists) {
        std::fprintf(stderr, "%s: no scripts/dosbox.conf here: run it from the checkout\n", program_invocation_short_name);
        std::exit(1);
    }
    return settings;
}

void make_dir(const std::string& path) {
    mkdir(path.c_str(), 0777);
    chmod(path.c_str(), 0777);
}

// The caller must have written ROOT/dosbox.conf before this. Only the parent returns: the child
// becomes the timeout command or ends with status 127.
pid_t start_dosbox(const std::string& root) {
    make_dir(root + "/home");  // DOSBox writes its own settings under HOME
    pid_t pid = fork_logged(root + "/dosbox.log");
    if (pid != 0) return pid;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", (root + "/home").c_str(), 1);
    std::string conf = root + "/dosbox.conf";
    if (getuid() == 0)
        execlp("timeout", "timeout", "300", "runuser", "-u", "nobody", "--", "dosbox", "-conf", conf.c_str(),
               "-noconsole", static_cast<char*>(nullptr));
    else
        execlp("timeout", "timeout", "300", "dosbox", "-conf", conf.c_str(), "-noconsole", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers, which in this forked copy would
    // remove the parent's scratch directories.
    _exit(127);
}

void wait_for_sessions(const std::string& title, const std::vector<SessionWatch>& sessions, unsigned seconds) {
    std::string last;
    // Starting from the number of sessions lets an empty list skip the loop; each pass then counts
    // afresh those still running.
    for (size_t running = sessions.size(); running;) {
        running = 0;
        std::string line = title;
        for (const SessionWatch& session : sessions) {
            int status;
            // WNOHANG only looks. An ended child is reaped here and its pid overwritten through
            // the caller's pointer, so it is not waited for again; its exit status is dropped.
            if (*session.pid > 0 && waitpid(*session.pid, &status, WNOHANG) == *session.pid) *session.pid = -1;
            if (*session.pid > 0) ++running;
            line += " " + session.progress();
        }
        if (line != last) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        last = line;
        if (running) sleep(seconds);
    }
}

std::string read_file(const std::string& path, bool* exists) {
    std::ifstream f(path, std::ios::binary);
    if (exists) *exists = bool(f);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& data, mode_t mode) {
    std::ofstream(path, std::ios::binary) << data;
    // Set after the writing, so a file can be filled and then made 0444, and the mode is exact
    // despite the umask.
    chmod(path.c_str(), mode);
    if (getuid() == 0 && chown(path.c_str(), NOBODY, NOBODY) != 0) std::abort();
}

void write_board(const std::string& dir, const std::vector<BoardFile>& files) {
    for (const BoardFile& file : files) write_file(dir + "/" + file.name, file.data, file.read_only ? 0444 : 0666);
}

// A directory that cannot be opened gives an empty list. Sorting makes the result independent of
// the order readdir happens to give.
std::vector<BoardFile> board_files(const std::string& dir) {
    std::vector<BoardFile> files;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        std::string path = dir + "/" + name;
        bool found = stat(path.c_str(), &st) == 0;  // a link to nothing is listed, as it stands
        if (found && S_ISDIR(st.st_mode)) continue;  // a board's files only
        // A pipe or a device is listed, not read: reading could wait for ever.
        std::string data = found && !S_ISREG(st.st_mode) ? "" : read_file(path);
        // Read-only means that nobody has a write bit: 0444 counts, 0644 does not.
        files.push_back({name, data, found && (st.st_mode & 0222) == 0});
    }
    if (d) closedir(d);
    std::sort(files.begin(), files.end(), [](const BoardFile& a, const BoardFile& b) { return a.name < b.name; });
    return files;
}

std::string scratch_dir() {
    // Runs started from several threads at once (the Windows sharing cases) each take one.
    static std::mutex taking;
    std::lock_guard<std::mutex> held(taking);
    static std::vector<std::string> dirs;
    // Registered after `dirs` is constructed: exit work runs in reverse order, so the handler
    // still finds the vector alive.
    static bool registered = (std::atexit([] {
                                  for (const std::string& dir : dirs) std::filesystem::remove_all(dir);
                              }),
                              true);
    (void)registered;
    char name[] = "/tmp/flip-test-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    // mkdtemp makes the directory with mode 0700, which would shut out other users.
    chmod(name, 0777);
    // A board's user owns a board: root's runs in it act as that user.
    if (getuid() == 0 && chown(name, NOBODY, NOBODY) != 0) std::abort();
    dirs.push_back(name);
    return name;
}

std::string make_board(const std::vector<BoardFile>& files) {
    std::string dir = scratch_dir();
    write_board(dir, files);
    return dir;
}

// The name alone decides whether a copy is reused: a second call with the same name and another
// path returns the first file.
std::string runnable_copy(const std::string& path, const std::string& name) {
    static const std::string dir = scratch_dir();
    std::string copy = dir + "/" + name;
    if (access(copy.c_str(), X_OK) != 0) {
        std::filesystem::copy_file(path, copy);
        chmod(copy.c_str(), 0755);
    }
    return copy;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so replacing "a" by "aa" ends. `from` must not
    // be empty, as it would match at every position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

BoardFile read_only(BoardFile file) {
    file.read_only = true;
    return file;
}

std::vector<std::string> files_starting(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
}

size_t left_behind(const std::string& dir) { return files_starting(dir, ".dateflip").size(); }

// Only an unset variable falls back to build/dos; one set to nothing is returned as it is.
std::string dos_build() {
    const char* dir = std::getenv("DOS_BUILD");
    return dir ? dir : "build/dos";
}
