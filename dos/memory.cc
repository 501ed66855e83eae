// The compiler may call these for block copies and clears, even freestanding.
#include <stddef.h>

extern "C" void* memcpy(void* to, const void* from, size_t count) {
    char* t = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    while (count--) *t++ = *f++;
    return to;
}

extern "C" void* memset(void* to, int value, size_t count) {
    char* t = static_cast<char*>(to);
    while (count--) *t++ = static_cast<char>(value);
    return to;
}
