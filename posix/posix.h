// What the POSIX files offer the Unix back ends beside the seam.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Removes a replacement's new file, if one is open: for the way out on a signal.
void replacement_cleanup();
// Writes all of `data`, resuming after signals; false when a write fails.
bool write_all(int fd, const void* data, size_t length);
