// The DOS back end's own calls that its plain C++ parts build on
// (dos/portable.cc), so that a host test can stand in for them.
#pragma once
#include <stdint.h>

// Int 21h AH=40h: bytes written, negative on failure.
int16_t dos_write(int16_t handle, const void* buffer, uint16_t count);
// Int 15h AH=86h with CX = 0: DOSBox would also run the block move of
// AH=87h over CX words, so one call waits at most 65535 microseconds.
void bios_wait_us(uint16_t microseconds);

const uint16_t WAIT_STEP_MS = 65;
const int16_t STDOUT_HANDLE = 1;
