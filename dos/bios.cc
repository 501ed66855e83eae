// Machine side on a real PC: the video BIOS (int 10h), the BIOS data area,
// display memory, the keyboard through DOS and the AT BIOS wait. One small
// function per call; each names every register it touches and restores ES.
// Function numbers and constant arguments are loaded inside the asm with
// 16- and 8-bit moves: the compiler's own loads of a register take 32 bits.
#include "../platform/platform.h"
#include "calls.h"

// Both at offset 0 (dos/dos.ld), so that a memory operand is its offset:
// the BIOS data area through FS, which the start-up points at 0040h for
// the whole run, and display memory through ES.
extern "C" volatile uint8_t bios_data_area[256];
extern "C" volatile uint16_t display_cells[];

uint8_t video_read_mode(uint8_t* columns) {
    uint16_t ax, bx;  // BH: the page, not needed
    asm volatile("movb $0x0F, %%ah\n\tint $0x10" : "=a"(ax), "=b"(bx) : : "cc");
    *columns = static_cast<uint8_t>(ax >> 8);
    return static_cast<uint8_t>(ax);
}

void video_set_mode(uint8_t mode) {
    uint8_t al = mode;
    asm volatile("movb $0x00, %%ah\n\tint $0x10" : "+a"(al) : : "bx", "cx", "dx", "cc", "memory");
}

void video_set_cursor_shape(uint8_t first, uint8_t last) {
    uint8_t al, cl = last;
    asm volatile("movb %2, %%ch\n\tmovb $0x01, %%ah\n\tint $0x10" : "=a"(al), "+c"(cl) : "qmi"(first) : "cc");
}

void video_set_cursor(uint8_t row, uint8_t column) {
    uint8_t al, dl = column;
    asm volatile("movb %2, %%dh\n\tmovb $0x02, %%ah\n\txorb %%bh, %%bh\n\tint $0x10"
                 : "=a"(al), "+d"(dl)
                 : "qmi"(row)
                 : "bx", "cc");
}

void video_read_cursor(uint8_t* row, uint8_t* column) {
    uint16_t ax, cx, dx;
    asm volatile("movb $0x03, %%ah\n\txorb %%bh, %%bh\n\tint $0x10" : "=a"(ax), "=c"(cx), "=d"(dx) : : "bx", "cc");
    *row = static_cast<uint8_t>(dx >> 8);
    *column = static_cast<uint8_t>(dx);
}

uint8_t video_read_attribute() {
    uint16_t ax;
    asm volatile("movb $0x08, %%ah\n\txorb %%bh, %%bh\n\tint $0x10" : "=a"(ax) : : "bx", "cc");
    return static_cast<uint8_t>(ax >> 8);
}

void video_load_8x8_font() {
    asm volatile("movw $0x1112, %%ax\n\txorb %%bl, %%bl\n\tint $0x10" : : : "ax", "bx", "cx", "dx", "cc", "memory");
}

uint8_t video_ega_info() {
    uint8_t bl;
    asm volatile("movb $0x12, %%ah\n\tmovb $0x10, %%bl\n\tint $0x10" : "=b"(bl) : : "ax", "cx", "cc");
    return bl;
}

void video_alternate_print_screen() {
    asm volatile("movb $0x12, %%ah\n\tmovb $0x20, %%bl\n\tint $0x10" : : : "ax", "bx", "cc", "memory");
}

uint8_t video_display_combination() {
    uint8_t al;
    asm volatile("movw $0x1A00, %%ax\n\tint $0x10" : "=a"(al) : : "bx", "cc");
    return al;
}

void video_beep() {
    // Teletype output of the bell sounds it and moves nothing.
    asm volatile("movw $0x0E07, %%ax\n\txorb %%bh, %%bh\n\tint $0x10" : : : "ax", "bx", "cc");
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    uint8_t al = lines, bl = attribute, cl = bottom, dl = right;
    // Some BIOSes lose BP here; it is saved around the call.
    asm volatile("movb $0x06, %%ah\n\tmovb %%bl, %%bh\n\tmovb %%cl, %%dh\n\txorw %%cx, %%cx\n\t"
                 "push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(al), "+b"(bl), "+c"(cl), "+d"(dl)
                 :
                 : "cc", "memory");
}

uint16_t text_cell_read(uint16_t segment, uint16_t index) {
    uint16_t cell;
    asm volatile("pushw %%es\n\tmovw %1, %%es\n\tmovw %%es:%2, %0\n\tpopw %%es"
                 : "=r"(cell)
                 : "rm"(segment), "m"(display_cells[index]));
    return cell;
}

void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell) {
    asm volatile("pushw %%es\n\tmovw %1, %%es\n\tmovw %2, %%es:%0\n\tpopw %%es"
                 : "=m"(display_cells[index])
                 : "rm"(segment), "ri"(cell));
}

uint8_t bios_data_read(uint16_t offset) {
    uint8_t value;
    asm volatile("movb %%fs:%1, %0" : "=q"(value) : "m"(bios_data_area[offset]));
    return value;
}

void bios_data_write(uint16_t offset, uint8_t value) {
    asm volatile("movb %1, %%fs:%0" : "=m"(bios_data_area[offset]) : "qi"(value));
}

void port_write(uint16_t port, uint8_t value) { asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port)); }

uint8_t port_read(uint16_t port) {
    uint8_t value;
    asm volatile("inb %%dx, %%al" : "=a"(value) : "d"(port));
    return value;
}

uint8_t key_read() {
    // Direct character input without echo: no break check, so Ctrl-C is a key.
    uint8_t al;
    asm volatile("movb $0x07, %%ah\n\tint $0x21" : "=a"(al) : : "cc");
    return al;
}

void bios_wait_us(uint16_t microseconds) {
    uint16_t dx = microseconds;
    asm volatile("movb $0x86, %%ah\n\txorw %%cx, %%cx\n\tint $0x15" : "+d"(dx) : : "ax", "cx", "cc", "memory");
}
