// The DOS back end's own calls that its plain C++ parts build on
// (dos/portable.cc), so that a host test can stand in for them. Names are
// ASCIZ paths; a negative handle or result is a failure.
#pragma once
#include <stdint.h>

// Int 21h AH=40h: bytes written, negative on failure.
int16_t dos_write(int16_t handle, const void* buffer, uint16_t count);
// Int 15h AH=86h with CX = 0: DOSBox would also run the block move of
// AH=87h over CX words, so one call waits at most 65535 microseconds.
void bios_wait_us(uint16_t microseconds);

int16_t dos_open(const char* name, uint8_t access);  // AH=3Dh, AL = access
const uint8_t OPEN_READ = 0, OPEN_WRITE = 1;
int16_t dos_close(int16_t handle);                    // AH=3Eh: 0, or negative
int16_t dos_create(const char* name);                 // AH=3Ch: an ordinary file, truncated or new
bool dos_is_device(int16_t handle);                   // AX=4400h: DX bit 7
int16_t dos_get_attributes(const char* name);         // AX=4300h: CX
void dos_set_attributes(const char* name, uint8_t attributes);  // AX=4301h
// AH=5Ah: a new ordinary file in the directory that `path` names (ending in
// a backslash), its name appended to `path`, which has 13 bytes to spare.
int16_t dos_create_unique(char* path);
bool dos_delete(const char* name);                    // AH=41h
bool dos_rename(const char* from, const char* to);    // AH=56h, on one drive
// AH=60h: the name as DOS itself spells it (drive, full path, upper case),
// into FULL_NAME_SIZE bytes; false for a name DOS does not take.
const uint16_t FULL_NAME_SIZE = 128;
bool dos_full_name(const char* name, char* full);
// Both names as dos_full_name spells them, `name` first, then AX=4300h for
// `target`: whether DOS took both, they are one spelling and something is
// there by that name.
bool dos_names_one_file(const char* target, const char* name, char* target_full, char* name_full);
int32_t dos_seek_end(int16_t handle);                // AX=4202h: the file's size, negative on failure

const uint8_t ATTRIBUTE_READ_ONLY = 0x01, ATTRIBUTE_HIDDEN = 0x02, ATTRIBUTE_SYSTEM = 0x04,
              ATTRIBUTE_DIRECTORY = 0x10, ATTRIBUTE_ARCHIVE = 0x20;

// Port I/O, a byte at a time (OUT DX, AL and IN AL, DX).
void port_write(uint16_t port, uint8_t value);
uint8_t port_read(uint16_t port);

const uint16_t WAIT_STEP_MS = 65;
const int16_t STDOUT_HANDLE = 1;

// PSP:0080h: the command tail's length byte, then the tail (dos/dos.ld).
extern "C" const char psp_command_tail[];
