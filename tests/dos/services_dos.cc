/*
 * Thin wrappers that turn DOS (int 21h) and video BIOS (int 10h) services, and CRT controller
 * reads, into plain calls, keeping no state of their own.
 */
#include "services.h"

#include "../../dos/calls.h"
#include "../../platform/platform.h"

int16_t file_create(const char* name) { return dos_create(name); }

void dos_set_date(uint16_t year, uint8_t month, uint8_t day) {
    uint16_t ax = 0x2B00;
    asm volatile("int $0x21" : "+a"(ax) : "c"(year), "d"(static_cast<uint16_t>(month << 8 | day)) : "cc");
}

// DOS gives a child's exit code only once, so read it before anything else asks; AH, how the child
// ended, is dropped.
uint8_t dos_last_status() {
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    return static_cast<uint8_t>(ax);
}

void video_load_8x14_font() {
    uint16_t ax = 0x1111;
    asm volatile("int $0x10" : "+a"(ax) : "b"(0) : "cx", "dx", "cc", "memory");
}

void video_select_scan_lines(uint8_t choice) {
    // Choices 0, 1 and 2 mean 200, 350 and 400 lines, applied at the next mode set.
    uint16_t ax = static_cast<uint16_t>(0x1200 | choice), bx = 0x0030;
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx) : : "cc", "memory");
}

uint8_t crtc_read(uint8_t index) {
    // The BIOS keeps the index port here: 3D4h in colour, 3B4h in monochrome.
    uint16_t port = static_cast<uint16_t>(bios_data_read(0x63) | bios_data_read(0x64) << 8);
    port_write(port, index);
    return port_read(static_cast<uint16_t>(port + 1));
}

void video_read_cursor_shape(uint8_t* first, uint8_t* last) {
    uint16_t ax = 0x0300, cx, dx;
    asm volatile("int $0x10" : "+a"(ax), "=c"(cx), "=d"(dx) : "b"(0) : "cc");
    *first = static_cast<uint8_t>(cx >> 8);
    *last = static_cast<uint8_t>(cx);
}

uint16_t dos_memory_paragraphs() {
    uint16_t ax, largest = 0xFFFF, own;
    // Asking for FFFFh paragraphs must fail, which leaves the largest free block's size in BX.
    asm volatile("movb $0x48, %%ah\n\tint $0x21" : "=a"(ax), "+b"(largest) : : "cc", "memory");
    // The size field of the memory control block in the paragraph before the PSP.
    asm volatile("movw %%cs, %%ax\n\tdecw %%ax\n\tpushw %%es\n\tmovw %%ax, %%es\n\tmovw %%es:3, %0\n\tpopw %%es"
                 : "=r"(own)
                 :
                 : "ax");
    // The 1 counts a control block: 1000h + 1 + 8FFFh gives A000h.
    return static_cast<uint16_t>(own + 1 + largest);
}
