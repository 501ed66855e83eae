// Machine side on a real PC: the video BIOS (int 10h), the BIOS data area,
// display memory, the keyboard through DOS and the AT BIOS wait. One small
// function per call; each names every register it touches and restores ES.
#include "../platform/platform.h"
#include "calls.h"

static const uint16_t BDA_SEGMENT = 0x40;

uint8_t video_read_mode(uint8_t* columns) {
    uint16_t ax = 0x0F00, bx;
    asm volatile("int $0x10" : "+a"(ax), "=b"(bx) : : "cc");
    *columns = static_cast<uint8_t>(ax >> 8);
    return static_cast<uint8_t>(ax);
}

void video_set_mode(uint8_t mode) {
    uint16_t ax = mode;
    asm volatile("int $0x10" : "+a"(ax) : : "bx", "cx", "dx", "cc", "memory");
}

void video_set_cursor_shape(uint8_t first, uint8_t last) {
    uint16_t ax = 0x0100;
    asm volatile("int $0x10" : "+a"(ax) : "c"(static_cast<uint16_t>(first << 8 | last)) : "cc");
}

void video_set_cursor(uint8_t row, uint8_t column) {
    uint16_t ax = 0x0200;
    asm volatile("int $0x10" : "+a"(ax) : "b"(0), "d"(static_cast<uint16_t>(row << 8 | column)) : "cc");
}

void video_read_cursor(uint8_t* row, uint8_t* column) {
    uint16_t ax = 0x0300, cx, dx;
    asm volatile("int $0x10" : "+a"(ax), "=c"(cx), "=d"(dx) : "b"(0) : "cc");
    *row = static_cast<uint8_t>(dx >> 8);
    *column = static_cast<uint8_t>(dx);
}

uint8_t video_read_attribute() {
    uint16_t ax = 0x0800;
    asm volatile("int $0x10" : "+a"(ax) : "b"(0) : "cc");
    return static_cast<uint8_t>(ax >> 8);
}

void video_load_8x8_font() {
    uint16_t ax = 0x1112;
    asm volatile("int $0x10" : "+a"(ax) : "b"(0) : "cx", "dx", "cc", "memory");
}

uint8_t video_ega_info() {
    uint16_t ax = 0x1200, bx = 0x0010, cx;
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx), "=c"(cx) : : "cc");
    return static_cast<uint8_t>(bx);
}

void video_alternate_print_screen() {
    uint16_t ax = 0x1200, bx = 0x0020;
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx) : : "cc", "memory");
}

uint8_t video_display_combination() {
    uint16_t ax = 0x1A00, bx;
    asm volatile("int $0x10" : "+a"(ax), "=b"(bx) : : "cc");
    return static_cast<uint8_t>(ax);
}

void video_beep() {
    // Teletype output of the bell sounds it and moves nothing.
    uint16_t ax = 0x0E07;
    asm volatile("int $0x10" : "+a"(ax) : "b"(0) : "cc");
}

void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right) {
    uint16_t ax = static_cast<uint16_t>(0x0600 | lines);
    // Some BIOSes lose BP here; it is saved around the call.
    asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(ax)
                 : "b"(static_cast<uint16_t>(attribute << 8)), "c"(0), "d"(static_cast<uint16_t>(bottom << 8 | right))
                 : "cc", "memory");
}

uint16_t text_cell_read(uint16_t segment, uint16_t index) {
    uint16_t cell;
    asm volatile("pushw %%es\n\tmov %w1, %%es\n\tmovw %%es:(%w2), %w0\n\tpopw %%es"
                 : "=r"(cell)
                 : "r"(segment), "b"(static_cast<uint16_t>(index * 2)));
    return cell;
}

void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell) {
    asm volatile("pushw %%es\n\tmov %w0, %%es\n\tmovw %w2, %%es:(%w1)\n\tpopw %%es"
                 :
                 : "r"(segment), "b"(static_cast<uint16_t>(index * 2)), "r"(cell)
                 : "memory");
}

uint8_t bios_data_read(uint16_t offset) {
    uint8_t value;
    asm volatile("pushw %%es\n\tmov %w1, %%es\n\tmovb %%es:(%w2), %0\n\tpopw %%es"
                 : "=q"(value)
                 : "r"(BDA_SEGMENT), "b"(offset));
    return value;
}

void bios_data_write(uint16_t offset, uint8_t value) {
    asm volatile("pushw %%es\n\tmov %w0, %%es\n\tmovb %2, %%es:(%w1)\n\tpopw %%es"
                 :
                 : "r"(BDA_SEGMENT), "b"(offset), "q"(value)
                 : "memory");
}

uint8_t key_read() {
    // Direct character input without echo: no break check, so Ctrl-C is a key.
    uint16_t ax = 0x0700;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    return static_cast<uint8_t>(ax);
}

void bios_wait_us(uint16_t microseconds) {
    uint16_t ax = 0x8600;
    asm volatile("int $0x15" : "+a"(ax) : "c"(0), "d"(microseconds) : "cc", "memory");
}
