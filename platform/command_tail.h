// Splitting the DOS command tail (PSP:0080h) into arguments, as a DOS C
// start-up does: the rules that the DOS start-up (dos/arguments.S) follows
// in 16-bit instructions, kept here so that the scenarios and the tests on
// Linux split as DOS does.
#pragma once
#include <stdint.h>

const uint16_t COMMAND_TAIL_SIZE = 127;     // the most DOS passes
const uint16_t ARGUMENT_STORAGE_SIZE = 256;  // every character plus a terminator each
const int MAX_ARGUMENTS = 64;               // 127 characters hold at most 64 words

// Splits at most `length` characters of `tail` (stopping early at a carriage
// return or a zero) into `storage`, fills `arguments` and returns their count.
int split_command_tail(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE],
                       char* (&arguments)[MAX_ARGUMENTS]);

// Whether the split would give any argument, for a start-up that tells no more.
bool any_argument(const char* tail, uint16_t length);
