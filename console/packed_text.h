// How a packed text is laid out, for the console that prints it
// (print_packed) and the build's tool that packs it (tools/pack_texts.cc).
// A byte from 20h to 7Fh, and the new line, stands for itself; any other
// byte but the closing zero is a code, which stands for the two bytes at
// PACKED_TEXT_PAIRS[2 * packed_pair_index(code)], each of them a byte again.
#pragma once
#include <stdint.h>

const uint8_t PACKED_NEW_LINE = '\n';  // begins the next row at its first column
const uint8_t PACKED_END = 0;

inline bool is_packed_glyph(uint8_t byte) { return byte >= ' ' && byte < 0x80; }
inline uint8_t packed_pair_index(uint8_t code) { return code ^ 0x80; }

// The pair table, which a program's packed texts bring with them.
extern const uint8_t PACKED_TEXT_PAIRS[];
