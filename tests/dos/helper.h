// Shared by the DOS test helpers: reading their arguments.
#pragma once
#include <stdint.h>

uint16_t parse_decimal(const char* text);
