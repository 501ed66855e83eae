// The DOS back end's plain C++ over its calls, with the calls stood in for:
// the text stream's line ends, a byte a call, the pause in steps, and replacing
// a file whole on a small file system of DOS's rules.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../dos/calls.h"
#include "../platform/platform.h"
#include "check.h"

static std::vector<std::string> writes;
static std::vector<int> waits;

// A drive of DOS's rules: names are their full spelling, a directory is a
// name ending in a backslash; a file may be a device, may refuse writers
// (as DOSBox does for a host file we may not write, or SHARE for an open one),
// may refuse deletion.
// A file may also lose what was written past `keeps` bytes when it is
// closed, saying nothing, as a drive that buffers writes does when the host
// is full. Names are full names (C:\\CUR\\ is the current directory); a
// name that DOS takes but will not rename to (as DOSBox does "CON:") is in
// `no_rename_to`.
struct FakeFile {
    std::string data = "";
    uint8_t attributes = ATTRIBUTE_ARCHIVE;
    bool device = false, denies_writers = false, locked = false;
    size_t keeps = std::string::npos;
};
static std::map<std::string, FakeFile> drive;
static std::map<int, std::string> open_files;  // handle -> name
static std::map<int, int32_t> positions;       // handle -> where a seek left it
static int unique_count;
static bool fail_close, directory_full, unique_loses_on_close;
static std::set<std::string> no_rename_to;

static int16_t open_handle(const std::string& name) {
    int handle = 5;
    while (open_files.count(handle)) ++handle;
    open_files[handle] = name;
    return static_cast<int16_t>(handle);
}

int16_t dos_write(int16_t handle, const void* buffer, uint16_t count) {
    std::string bytes(static_cast<const char*>(buffer), count);
    if (handle == STDOUT_HANDLE) {
        writes.push_back(bytes);
        return static_cast<int16_t>(count);
    }
    if (!open_files.count(handle)) return -1;
    drive[open_files[handle]].data += bytes;
    return static_cast<int16_t>(count);
}

int16_t dos_open(const char* name, uint8_t access) {
    auto file = drive.find(name);
    if (file == drive.end() || file->second.attributes & ATTRIBUTE_DIRECTORY) return -1;
    if (access == OPEN_WRITE && (file->second.attributes & ATTRIBUTE_READ_ONLY || file->second.denies_writers))
        return -1;
    return open_handle(name);
}

int16_t dos_close(int16_t handle) {
    auto open = open_files.find(handle);
    if (open == open_files.end()) return -1;
    FakeFile& file = drive[open->second];
    if (file.data.size() > file.keeps) file.data.resize(file.keeps);  // lost, and nothing said
    open_files.erase(open);
    return fail_close ? -1 : 0;
}

int32_t dos_seek_end(int16_t handle) {
    if (!open_files.count(handle)) return -1;
    return positions[handle] = static_cast<int32_t>(drive[open_files[handle]].data.size());
}

// Drive and full path, upper case; a colon past the drive is refused.
bool dos_full_name(const char* name, char* full) {
    std::string in = name, out;
    if (in.size() >= 2 && in[1] == ':') {
        out = in.substr(0, 2);
        in = in.substr(2);
    } else {
        out = "C:";
    }
    if (in.find(':') != std::string::npos) return false;
    if (in.empty() || (in[0] != '\\' && in[0] != '/')) in = "\\CUR\\" + in;
    for (char& c : in) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (in.size() > 1 && in.back() == '.') in.pop_back();  // DOS drops a trailing dot
    out += in;
    if (out.size() >= FULL_NAME_SIZE) return false;
    std::snprintf(full, FULL_NAME_SIZE, "%s", out.c_str());
    return true;
}

bool dos_names_one_file(const char* target, const char* name, char* target_full, char* name_full) {
    return dos_full_name(name, name_full) && dos_full_name(target, target_full) && !std::strcmp(target_full, name_full) &&
           dos_get_attributes(target) >= 0;
}

bool dos_is_device(int16_t handle) { return open_files.count(handle) && drive[open_files[handle]].device; }

int16_t dos_get_attributes(const char* name) {
    auto file = drive.find(name);
    return file == drive.end() ? -1 : file->second.attributes;
}

void dos_set_attributes(const char* name, uint8_t attributes) { drive[name].attributes = attributes; }

int16_t dos_create_unique(char* path) {
    std::string directory = path;
    if (directory.back() != '\\') return -1;
    bool current = directory == "C:\\CUR\\" || directory == "D:\\CUR\\";
    if (directory_full || (!current && !drive.count(directory))) return -1;  // no room, or no such directory
    std::string name = directory + "TMP" + std::to_string(10000 + unique_count++);
    std::snprintf(path + directory.size(), 13, "%s", name.c_str() + directory.size());
    drive[name] = FakeFile{.attributes = 0};
    if (unique_loses_on_close) drive[name].keeps = 0;
    return open_handle(name);
}

bool dos_delete(const char* name) {
    auto file = drive.find(name);
    if (file == drive.end() || file->second.locked) return false;
    drive.erase(file);
    return true;
}

bool dos_rename(const char* from, const char* to) {
    if (!drive.count(from) || drive.count(to) || no_rename_to.count(to)) return false;
    drive[to] = drive[from];
    drive.erase(from);
    return true;
}

void bios_wait_us(uint16_t microseconds) { waits.push_back(microseconds); }

// The display file a replacement copies: "new", read once, from a handle of its own.
static const int16_t SOURCE_HANDLE = 99;
static bool source_read;
int16_t file_read(int16_t handle, void* buffer, uint16_t count) {
    if (handle != SOURCE_HANDLE || count < 3) return -1;
    if (source_read) return 0;
    source_read = true;
    std::memcpy(buffer, "new", 3);
    return 3;
}

// The program's copy loop over the back end's step; the last step's result.
static int8_t copy_source(int16_t target) {
    static uint8_t buffer[4096];
    int8_t step;
    while ((step = file_copy_step(SOURCE_HANDLE, target, buffer, sizeof buffer)) == COPY_MOVED) {
    }
    return step;
}

// A replacement is the one of a program's run, whose state starts out zero:
// each case runs in a process of its own, as each run of DATEFLIP does.
static void as_a_run_of_its_own(const std::function<void()>& body) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        int before = failed_checks();
        body();
        std::fflush(stdout);
        _exit(failed_checks() == before ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) check_failed(__FILE__, __LINE__, "the run failed its checks");
}

TEST(standard_output_goes_out_with_cr_lf_a_character_a_call) {
    struct Case {
        std::string text, written;
    } cases[] = {
        {"\n\nType: DATEFLIP for help on this program.\n",
         "\r\n\r\nType: DATEFLIP for help on this program.\r\n"},
        {"no line end", "no line end"},
        {"", ""},
        {"\r\n", "\r\r\n"},  // a carriage return of its own is a byte like any other
        {std::string(130, 'x') + "\n" + std::string(70, 'y'), std::string(130, 'x') + "\r\n" + std::string(70, 'y')},
    };
    for (const Case& c : cases) {
        check_context(c.text.substr(0, 20));
        writes.clear();
        stdout_write(c.text.c_str());
        std::string joined;
        for (const std::string& w : writes) {
            CHECK(w.size() == 1 || w == "\r\n");  // a line end in one call
            joined += w;
        }
        CHECK_EQ(c.written, joined);
    }
}

TEST(a_pause_is_made_of_steps_of_at_most_65_ms) {
    struct Case {
        uint16_t milliseconds;
        std::vector<int> steps;  // microseconds
    } cases[] = {
        {0, {}},
        {5, {5000}},
        {65, {65000}},
        {66, {65000, 1000}},
        {2000, [] {
             std::vector<int> s(30, 65000);
             s.push_back(50000);
             return s;
         }()},
        {65535, [] {
             std::vector<int> s(1008, 65000);
             s.push_back(15000);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        check_context(std::to_string(c.milliseconds) + " ms");
        waits.clear();
        wait_ms(c.milliseconds);
        CHECK_EQ(c.steps.size(), waits.size());
        CHECK(c.steps == waits);
    }
}

TEST(a_target_is_replaced_whole_or_left_as_it_was) {
    enum Ending { COMMIT, ABANDON };
    enum Drive { PLAIN, FULL_DIRECTORY, LOSES_ON_CLOSE };
    // Names on the drive are full names: the target as typed names C:\CUR\PRELOG.BBS.
    const std::string T = "C:\\CUR\\PRELOG.BBS";
    struct Case {
        const char* name;
        const char* target;
        std::map<std::string, FakeFile> before;
        Ending ending;
        int16_t opened;  // 0: a handle, else the refusal
        bool committed;
        std::map<std::string, FakeFile> after;  // the whole drive, no new file left
        Drive kind = PLAIN;
        const char* refuses_rename = nullptr;
    } cases[] = {
        {"a new target, in the current directory", "PRELOG.BBS", {}, COMMIT, 0, true,
         {{T, {.data = "new", .attributes = ATTRIBUTE_ARCHIVE}}}},
        {"an old target: hidden and system carry over, archive set", "prelog.bbs",
         {{T, {.data = "old", .attributes = 0x26}}}, COMMIT, 0, true, {{T, {.data = "new", .attributes = 0x26}}}},
        // A backup cleared the archive bit; the new contents must be backed up again.
        {"an old target backed up: archive set again", "PRELOG.BBS", {{T, {.data = "old", .attributes = 0x06}}},
         COMMIT, 0, true, {{T, {.data = "new", .attributes = 0x26}}}},
        {"beside a target in a directory", "C:\\BOARD\\PRELOG.BBS",
         {{"C:\\BOARD\\", {.attributes = ATTRIBUTE_DIRECTORY}}, {"C:\\BOARD\\PRELOG.BBS", {.data = "old"}}}, COMMIT,
         0, true, {{"C:\\BOARD\\", {.attributes = ATTRIBUTE_DIRECTORY}}, {"C:\\BOARD\\PRELOG.BBS", {.data = "new"}}}},
        {"in a drive's current directory", "D:PRELOG.BBS", {{"D:\\CUR\\PRELOG.BBS", {.data = "old"}}}, COMMIT, 0,
         true, {{"D:\\CUR\\PRELOG.BBS", {.data = "new"}}}},
        // DOS's open takes a trailing dot; the full name names the file it opens.
        {"a trailing dot", "PRELOG.BBS.", {{T, {.data = "old"}}}, COMMIT, 0, true, {{T, {.data = "new"}}}},
        {"a failed write is thrown away", "PRELOG.BBS", {{T, {.data = "old"}}}, ABANDON, 0, false,
         {{T, {.data = "old"}}}},
        {"a target that cannot be deleted stays", "PRELOG.BBS", {{T, {.data = "old", .locked = true}}}, COMMIT, 0,
         false, {{T, {.data = "old", .locked = true}}}},
        // Every write and the close said yes, but the file holds less: the old one stays.
        {"a drive that loses what was written", "PRELOG.BBS", {{T, {.data = "old"}}}, COMMIT, 0, false,
         {{T, {.data = "old"}}}, LOSES_ON_CLOSE},
        {"a drive that loses what was written, no old target", "PRELOG.BBS", {}, COMMIT, 0, false, {},
         LOSES_ON_CLOSE},
        // A name that the rename will not take: nothing was deleted, so nothing is left.
        {"a rename refused, no old target", "PRELOG.BBS", {}, COMMIT, 0, false, {}, PLAIN, "C:\\CUR\\PRELOG.BBS"},
        {"a device is written as it is", "NUL", {{"C:\\CUR\\NUL", {.device = true}}}, COMMIT, 0, true,
         {{"C:\\CUR\\NUL", {.data = "new", .device = true}}}},
        {"read-only", "PRELOG.BBS", {{T, {.data = "old", .attributes = ATTRIBUTE_READ_ONLY}}}, COMMIT, -1, false,
         {{T, {.data = "old", .attributes = ATTRIBUTE_READ_ONLY}}}},
        {"denied to writers", "PRELOG.BBS", {{T, {.data = "old", .denies_writers = true}}}, COMMIT, -1, false,
         {{T, {.data = "old", .denies_writers = true}}}},
        {"a directory", "LOGON", {{"C:\\CUR\\LOGON", {.attributes = ATTRIBUTE_DIRECTORY}}}, COMMIT, -1, false,
         {{"C:\\CUR\\LOGON", {.attributes = ATTRIBUTE_DIRECTORY}}}},
        {"a missing directory", "NODIR/PRELOG.BBS", {}, COMMIT, -1, false, {}},
        {"a wildcard", "*.BBS", {{"C:\\CUR\\*.BBS", {.data = "old"}}}, COMMIT, -1, false,
         {{"C:\\CUR\\*.BBS", {.data = "old"}}}},
        {"a wildcard", "PRE?OG.BBS", {}, COMMIT, -1, false, {}},
        {"a name DOS does not take", "AB:C", {}, COMMIT, -1, false, {}},
        {"a device with a colon", "CON:", {}, COMMIT, -1, false, {}},
        // No room for a new file beside a target that is there: it could not be written.
        {"a full directory, an old target", "PRELOG.BBS", {{T, {.data = "old"}}}, COMMIT, REPLACEMENT_NO_ROOM,
         false, {{T, {.data = "old"}}}, FULL_DIRECTORY},
        {"a full directory, no old target", "PRELOG.BBS", {}, COMMIT, -1, false, {}, FULL_DIRECTORY},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        as_a_run_of_its_own([&] {
            drive = c.before;
            directory_full = c.kind == FULL_DIRECTORY;
            unique_loses_on_close = c.kind == LOSES_ON_CLOSE;
            if (c.refuses_rename) no_rename_to.insert(c.refuses_rename);
            int16_t handle = replacement_open(c.target);
            CHECK_EQ(c.opened, handle < 0 ? handle : 0);
            if (handle >= 0) {
                CHECK_EQ(COPY_END, copy_source(handle));
                if (c.ending == COMMIT) CHECK_EQ(c.committed, replacement_commit(handle, c.target));
                else replacement_abandon(handle);
                CHECK(replacement_kept() == nullptr);
            }
            CHECK(open_files.empty());  // nothing left open
            std::string expected, actual;
            for (const auto& [name, f] : c.after)
                expected += name + "=" + f.data + "/" + std::to_string(f.attributes) + " ";
            for (const auto& [name, f] : drive) actual += name + "=" + f.data + "/" + std::to_string(f.attributes) + " ";
            CHECK_EQ(expected, actual);
        });
    }
}

// Once the old target is deleted the new file holds the only copy: when it
// cannot take the target's name it stays, and is named.
TEST(a_new_file_that_cannot_take_the_name_after_the_delete_is_kept_and_named) {
    as_a_run_of_its_own([] {
        drive = {{"C:\\CUR\\PRELOG.BBS", {.data = "old"}}};
        no_rename_to = {"C:\\CUR\\PRELOG.BBS"};
        int16_t handle = replacement_open("PRELOG.BBS");
        CHECK(handle >= 0);
        CHECK_EQ(COPY_END, copy_source(handle));
        CHECK(!replacement_commit(handle, "PRELOG.BBS"));
        CHECK(replacement_kept() != nullptr);
        std::string kept = replacement_kept() ? replacement_kept() : "";
        CHECK_EQ(1u, drive.size());
        CHECK_EQ("new", drive[kept].data);
        CHECK_EQ(std::string("C:\\CUR\\TMP"), kept.substr(0, 10));
    });
}
