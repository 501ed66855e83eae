// The DOS back end's plain C++ over its calls, with the calls stood in for:
// the text stream's line ends, a byte a call, the pause in steps, and replacing
// a file whole on a small file system of DOS's rules.
#include <map>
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
struct FakeFile {
    std::string data = "";
    uint8_t attributes = ATTRIBUTE_ARCHIVE;
    bool device = false, denies_writers = false, locked = false;
};
static std::map<std::string, FakeFile> drive;
static std::map<int, std::string> open_files;  // handle -> name
static int unique_count;
static bool fail_close;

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
    bool known = open_files.erase(handle) == 1;
    return known && !fail_close ? 0 : -1;
}

bool dos_is_device(int16_t handle) { return open_files.count(handle) && drive[open_files[handle]].device; }

int16_t dos_get_attributes(const char* name) {
    auto file = drive.find(name);
    return file == drive.end() ? -1 : file->second.attributes;
}

void dos_set_attributes(const char* name, uint8_t attributes) { drive[name].attributes = attributes; }

int16_t dos_create_unique(char* path) {
    std::string directory = path;
    if (directory.back() != '\\' && directory.back() != '/') return -1;
    if (directory != ".\\" && directory != "D:.\\" && !drive.count(directory)) return -1;  // no such directory
    std::string name = directory + "TMP" + std::to_string(10000 + unique_count++);
    std::snprintf(path + directory.size(), 13, "%s", name.c_str() + directory.size());
    drive[name] = FakeFile{.attributes = 0};
    return open_handle(name);
}

bool dos_delete(const char* name) {
    auto file = drive.find(name);
    if (file == drive.end() || file->second.locked) return false;
    drive.erase(file);
    return true;
}

bool dos_rename(const char* from, const char* to) {
    if (!drive.count(from) || drive.count(to)) return false;
    drive[to] = drive[from];
    drive.erase(from);
    return true;
}

void bios_wait_us(uint16_t microseconds) { waits.push_back(microseconds); }

TEST(standard_output_goes_out_with_cr_lf_a_byte_a_call) {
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
            CHECK_EQ(1u, w.size());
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
    struct Case {
        const char* name;
        const char* target;
        std::map<std::string, FakeFile> before;
        Ending ending;
        bool opens, committed;
        std::map<std::string, FakeFile> after;  // the whole drive, no new file left
    } cases[] = {
        {"a new target, in the current directory", "PRELOG.BBS", {}, COMMIT, true, true,
         {{"PRELOG.BBS", {.data = "new", .attributes = 0}}}},
        {"an old target: hidden, system and archive carry over", "PRELOG.BBS",
         {{"PRELOG.BBS", {.data = "old", .attributes = 0x26}}}, COMMIT, true, true,
         {{"PRELOG.BBS", {.data = "new", .attributes = 0x26}}}},
        {"beside a target in a directory", "C:\\BOARD\\PRELOG.BBS",
         {{"C:\\BOARD\\", {.attributes = ATTRIBUTE_DIRECTORY}}, {"C:\\BOARD\\PRELOG.BBS", {.data = "old"}}}, COMMIT,
         true, true, {{"C:\\BOARD\\", {.attributes = ATTRIBUTE_DIRECTORY}}, {"C:\\BOARD\\PRELOG.BBS", {.data = "new"}}}},
        {"in a drive's current directory", "D:PRELOG.BBS", {{"D:PRELOG.BBS", {.data = "old"}}}, COMMIT, true, true,
         {{"D:PRELOG.BBS", {.data = "new"}}}},
        {"a failed write is thrown away", "PRELOG.BBS", {{"PRELOG.BBS", {.data = "old"}}}, ABANDON, true, false,
         {{"PRELOG.BBS", {.data = "old"}}}},
        {"a target that cannot be deleted stays", "PRELOG.BBS", {{"PRELOG.BBS", {.data = "old", .locked = true}}},
         COMMIT, true, false, {{"PRELOG.BBS", {.data = "old", .locked = true}}}},
        {"a device is written as it is", "NUL", {{"NUL", {.device = true}}}, COMMIT, true, true,
         {{"NUL", {.data = "new", .device = true}}}},
        {"read-only", "PRELOG.BBS", {{"PRELOG.BBS", {.data = "old", .attributes = ATTRIBUTE_READ_ONLY}}}, COMMIT,
         false, false, {{"PRELOG.BBS", {.data = "old", .attributes = ATTRIBUTE_READ_ONLY}}}},
        {"denied to writers", "PRELOG.BBS", {{"PRELOG.BBS", {.data = "old", .denies_writers = true}}}, COMMIT, false,
         false, {{"PRELOG.BBS", {.data = "old", .denies_writers = true}}}},
        {"a directory", "LOGON", {{"LOGON", {.attributes = ATTRIBUTE_DIRECTORY}}}, COMMIT, false, false,
         {{"LOGON", {.attributes = ATTRIBUTE_DIRECTORY}}}},
        {"a missing directory", "NODIR/PRELOG.BBS", {}, COMMIT, false, false, {}},
        {"a wildcard", "*.BBS", {{"*.BBS", {.data = "old"}}}, COMMIT, false, false, {{"*.BBS", {.data = "old"}}}},
        {"a wildcard", "PRE?OG.BBS", {}, COMMIT, false, false, {}},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        drive = c.before;
        open_files.clear();
        int16_t handle = replacement_open(c.target);
        CHECK_EQ(c.opens, handle >= 0);
        if (handle >= 0) {
            CHECK_EQ(3, int(dos_write(handle, "new", 3)));
            if (c.ending == COMMIT) CHECK_EQ(c.committed, replacement_commit(handle, c.target));
            else replacement_abandon(handle);
        }
        CHECK(open_files.empty());  // nothing left open
        std::string expected, actual;
        for (const auto& [name, f] : c.after) expected += name + "=" + f.data + "/" + std::to_string(f.attributes) + " ";
        for (const auto& [name, f] : drive) actual += name + "=" + f.data + "/" + std::to_string(f.attributes) + " ";
        CHECK_EQ(expected, actual);
    }
}
