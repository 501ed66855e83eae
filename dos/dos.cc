// Operating-system side on MS-DOS through int 21h, and the start-up that
// hands the command tail to the splitter. Code, data and stack share one
// segment, which is also the PSP's (the tiny model).
#include "../platform/command_tail.h"
#include "../platform/platform.h"
#include "calls.h"

Date read_today() {
    uint16_t ax = 0x2A00, cx, dx;
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc");
    return Date{cx, static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx)};
}

// A DOS call with DS:DX at a name or buffer; the carry flag says it failed.
static int16_t dos_call(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx) {
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(bx), "c"(cx), "d"(dx) : "memory");
    return failed ? -1 : static_cast<int16_t>(ax);
}

int16_t dos_open(const char* name, uint8_t access) { return dos_call(static_cast<uint16_t>(0x3D00 | access), 0, 0, name); }

int16_t file_open_read(char* name) { return dos_open(name, OPEN_READ); }  // ATTRIB +R files too

int16_t file_create(const char* name) { return dos_call(0x3C00, 0, 0, name); }  // CX=0: an ordinary file

int16_t file_read(int16_t handle, void* buffer, uint16_t count) { return dos_call(0x3F00, handle, count, buffer); }

int16_t dos_write(int16_t handle, const void* buffer, uint16_t count) { return dos_call(0x4000, handle, count, buffer); }

int16_t file_write(int16_t handle, const void* buffer, uint16_t count) { return dos_write(handle, buffer, count); }

int16_t dos_close(int16_t handle) { return dos_call(0x3E00, handle, 0, nullptr) < 0 ? -1 : 0; }

int16_t file_close(int16_t handle) { return dos_close(handle); }

bool dos_is_device(int16_t handle) {
    uint16_t ax = 0x4400, dx;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(failed) : "b"(handle) : "cc");
    return !failed && (dx & 0x80);
}

int16_t dos_get_attributes(const char* name) {
    uint16_t ax = 0x4300, cx;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=@ccc"(failed) : "d"(name) : "memory");
    return failed ? -1 : static_cast<int16_t>(cx & 0xFF);
}

void dos_set_attributes(const char* name, uint8_t attributes) { dos_call(0x4301, 0, attributes, name); }

int16_t dos_create_unique(char* path) { return dos_call(0x5A00, 0, 0, path); }

bool dos_delete(const char* name) { return dos_call(0x4100, 0, 0, name) >= 0; }

bool dos_rename(const char* from, const char* to) {
    uint16_t ax = 0x5600;
    bool failed;
    // ES:DI names the new name; ES is DS in the tiny model.
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(from), "D"(to) : "memory");
    return !failed;
}

// The canonical name (AH=60h): drive, full path, upper case.
static bool canonical_name(const char* name, char (&full)[128]) {
    uint16_t ax = 0x6000;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "S"(name), "D"(full) : "memory");
    return !failed;
}

bool same_file(const char* first, const char* second) {
    static char a[128], b[128];
    if (!canonical_name(first, a) || !canonical_name(second, b)) return false;
    for (int i = 0; i < 128; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

// A finished job keeps status 1, which every batch file written for DATEFLIP
// has seen; a failure is 2, which IF ERRORLEVEL 2 tells apart.
const uint8_t STATUS_DONE = 1, STATUS_FAILED = 2, STATUS_USAGE = 1;

bool dry_run_requested() { return false; }

void end_program(uint8_t status) {
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | status)));
    __builtin_unreachable();
}

extern "C" const char psp_command_tail[];  // PSP:0080h, a length byte and the tail

// The tail is split into storage of our own: PSP:0080h is also DOS's default
// disk transfer area, which a file search would write over.
extern "C" [[noreturn]] void dos_main() {
    static char storage[ARGUMENT_STORAGE_SIZE];
    static char* arguments[MAX_ARGUMENTS];
    int count = split_command_tail(psp_command_tail + 1, static_cast<uint8_t>(psp_command_tail[0]), storage,
                                   arguments);
    program_start(count, arguments);
}
