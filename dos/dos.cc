// Operating-system side on MS-DOS through int 21h. Code, data and stack
// share one segment, which is also the PSP's (the tiny model).
#include "../platform/platform.h"
#include "calls.h"

// Each call loads its function number inside the asm, where a byte move
// does. The carry flag says a call failed, and the asm itself turns it
// into AX = -1: jumping over that where DOS gives a result, by SBB (AX = 0
// on success) where it gives none. The compiler then tests AX, which
// comes out shorter than its own tests of the flag once it has kept it in
// a register. A call whose answer is only yes or no gives the compiler the
// flag itself (an asm flag output), which it branches on at once.
#define CARRY_MEANS_MINUS_ONE "\n\tjnc 1f\n\tmovw $-1, %%ax\n1:"
#define CARRY_MEANS_MINUS_ONE_ELSE_ZERO "\n\tsbbw %%ax, %%ax"

Date read_today() {
    uint16_t ax, cx, dx;
    asm volatile("movb $0x2A, %%ah\n\tint $0x21" : "=a"(ax), "=c"(cx), "=d"(dx) : : "cc");
    return Date{cx, static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx)};
}

int16_t dos_open(const char* name, uint8_t access) {
    int16_t ax = access;
    asm volatile("movb $0x3D, %%ah\n\tint $0x21" CARRY_MEANS_MINUS_ONE : "+a"(ax) : "d"(name) : "cc", "memory");
    return ax;
}

// ATTRIB +R files too; a device (CON, NUL, COM1) is no file, as on every
// platform: a rules file can name one, and CON would wait for the keyboard.
// The open (AX=3D00h), the device test (AX=4400h: DX bit 7) and the close
// of a device (AH=3Eh) in one asm, where the three calls compiled took
// twice the bytes; a handle whose test fails is taken as a file's.
int16_t file_open_read(char* name) {
    int16_t ax;
    asm volatile("movw $0x3D00, %%ax\n\tint $0x21\n\tjc 1f\n\t"
                 "xchgw %%ax, %%bx\n\tmovw $0x4400, %%ax\n\tint $0x21\n\tjc 2f\n\t"
                 "testb $0x80, %%dl\n\tjz 2f\n\t"
                 "movb $0x3E, %%ah\n\tint $0x21\n"
                 "1:\tmovw $-1, %%bx\n"
                 "2:\txchgw %%ax, %%bx"
                 : "=a"(ax), "+d"(name)
                 :
                 : "bx", "cc", "memory");
    return ax;
}

// DOS's names have no case.
int16_t file_open_read_known(char* name) { return file_open_read(name); }

int16_t dos_create(const char* name) {
    int16_t ax;
    // CX=0: an ordinary file.
    asm volatile("movb $0x3C, %%ah\n\txorw %%cx, %%cx\n\tint $0x21" CARRY_MEANS_MINUS_ONE
                 : "=a"(ax)
                 : "d"(name)
                 : "cx", "cc", "memory");
    return ax;
}

// Reading (AH=3Fh) and writing (AH=40h) take the same registers.
template <uint8_t FUNCTION>
static int16_t transfer(int16_t handle, const void* buffer, uint16_t count) {
    int16_t ax;
    asm volatile("movb %[function], %%ah\n\tint $0x21" CARRY_MEANS_MINUS_ONE
                 : "=a"(ax)
                 : [function] "i"(FUNCTION), "b"(handle), "c"(count), "d"(buffer)
                 : "cc", "memory");
    return ax;
}

int16_t file_read(int16_t handle, void* buffer, uint16_t count) { return transfer<0x3F>(handle, buffer, count); }

int16_t dos_write(int16_t handle, const void* buffer, uint16_t count) { return transfer<0x40>(handle, buffer, count); }

int16_t dos_close(int16_t handle) {
    int16_t ax;
    asm volatile("movb $0x3E, %%ah\n\tint $0x21" CARRY_MEANS_MINUS_ONE_ELSE_ZERO : "=a"(ax) : "b"(handle) : "cc", "memory");
    return ax;
}

int16_t file_close(int16_t handle) { return dos_close(handle); }

bool dos_is_device(int16_t handle) {
    bool device;
    // AL = FFh unless the call failed, and with DL its sign: the device bit.
    asm volatile("movw $0x4400, %%ax\n\tint $0x21\n\tcmc\n\tsbbb %%al, %%al\n\tandb %%dl, %%al"
                 : "=@ccs"(device)
                 : "b"(handle)
                 : "ax", "dx");
    return device;
}

int16_t dos_get_attributes(const char* name) {
    int16_t ax;
    uint16_t cx;
    asm volatile("movw $0x4300, %%ax\n\tint $0x21" CARRY_MEANS_MINUS_ONE_ELSE_ZERO
                 : "=a"(ax), "=c"(cx)
                 : "d"(name)
                 : "cc", "memory");
    return ax ? ax : static_cast<int16_t>(cx & 0xFF);
}

void dos_set_attributes(const char* name, uint8_t attributes) {
    uint16_t ax;
    asm volatile("movw $0x4301, %%ax\n\tint $0x21" : "=a"(ax) : "c"(attributes), "d"(name) : "cc", "memory");
}

int16_t dos_create_unique(char* path) {
    int16_t ax;
    asm volatile("movb $0x5A, %%ah\n\txorw %%cx, %%cx\n\tint $0x21" CARRY_MEANS_MINUS_ONE
                 : "=a"(ax)
                 : "d"(path)
                 : "cx", "cc", "memory");
    return ax;
}

bool dos_delete(const char* name) {
    bool done;
    asm volatile("movb $0x41, %%ah\n\tint $0x21" : "=@ccnc"(done) : "d"(name) : "ax", "memory");
    return done;
}

bool dos_rename(const char* from, const char* to) {
    // ES:DI names the new name; ES is DS in the tiny model.
    bool done;
    asm volatile("movb $0x56, %%ah\n\tint $0x21" : "=@ccnc"(done) : "d"(from), "D"(to) : "ax", "memory");
    return done;
}

bool dos_full_name(const char* name, char* full) {
    bool done;
    asm volatile("movb $0x60, %%ah\n\tint $0x21" : "=@ccnc"(done) : "S"(name), "D"(full) : "ax", "memory");
    return done;
}

bool dos_names_one_file(const char* target, const char* name, char* target_full, char* name_full) {
    bool same;
    // The names compared here, where the compiled loop took twice the bytes;
    // STC keeps a difference's ZF and marks it, which the last TEST clears.
    // DOS keeps every register but AX, and CX for AX=4300h.
    asm volatile("movb $0x60, %%ah\n\tint $0x21\n\tjc 2f\n\t"
                 "movw %%dx, %%si\n\txchgw %%bx, %%di\n\tmovb $0x60, %%ah\n\tint $0x21\n\tjc 2f\n\t"
                 "movw %%bx, %%si\n"
                 "1:\tlodsb\n\tscasb\n\tstc\n\tjne 2f\n\ttestb %%al, %%al\n\tjnz 1b\n\t"
                 "movw $0x4300, %%ax\n\tint $0x21\n2:"
                 : "=@ccnc"(same), "+S"(name), "+D"(name_full), "+b"(target_full)
                 : "d"(target)
                 : "ax", "cx", "memory");
    return same;
}

int32_t dos_seek_end(int16_t handle) {
    uint16_t ax, dx;
    // On failure CWD makes DX:AX = -1 as well.
    asm volatile("movw $0x4202, %%ax\n\txorw %%cx, %%cx\n\txorw %%dx, %%dx\n\tint $0x21"
                 "\n\tjnc 1f\n\tmovw $-1, %%ax\n\tcwd\n1:"
                 : "=a"(ax), "=d"(dx)
                 : "b"(handle)
                 : "cx", "cc");
    return static_cast<int32_t>(static_cast<uint32_t>(dx) << 16 | ax);
}

// The one file is refused before this is asked, and comparing the bytes
// would take a second copy buffer.
bool same_file(const char*, const char*) { return false; }

// The statuses it ends with: platform/dos_rules.cc.
void end_program(uint8_t status) {
    asm volatile("movb $0x4C, %%ah\n\tint $0x21" : "+a"(status));
    __builtin_unreachable();
}
