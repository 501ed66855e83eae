// Splitting the DOS command tail (PSP:0080h) into arguments, as a DOS C
// start-up does. Kept apart from the DOS back end so that it is tested on Linux.
#pragma once
#include <stdint.h>

const uint16_t COMMAND_TAIL_SIZE = 127;     // the most DOS passes
const uint16_t ARGUMENT_STORAGE_SIZE = 256;  // every character plus a terminator each
const int MAX_ARGUMENTS = 64;               // 127 characters hold at most 64 words

// Splits at most `length` characters of `tail` (stopping early at a carriage
// return or a zero) into `storage`, fills `arguments` and returns their count.
int split_command_tail(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE],
                       char* (&arguments)[MAX_ARGUMENTS]);

// The two passes of the split: the words into `storage`, each ended by a
// zero, with one more zero after the last; then a pointer to each, and
// their count.
void collect_words(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE]);
int list_words(char (&storage)[ARGUMENT_STORAGE_SIZE], char* (&arguments)[MAX_ARGUMENTS]);

// Whether the split would give any argument, for a start-up that tells no more.
bool any_argument(const char* tail, uint16_t length);
