/*
 * Reads leading decimal digits, modulo 65536: "70000" gives 4464, "" gives 0.
 */
#include "helper.h"

uint16_t parse_decimal(const char* text) {
    uint16_t value = 0;
    while (*text >= '0' && *text <= '9') value = static_cast<uint16_t>(value * 10 + (*text++ - '0'));
    return value;
}
