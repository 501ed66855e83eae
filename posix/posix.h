// What the POSIX files offer the Unix back ends beside the seam.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Removes a replacement's new file, if it has a name: for the way out on a signal.
void replacement_cleanup();
// Writes all of `data`, resuming after signals; false when a write fails.
bool write_all(int fd, const void* data, size_t length);

// Why the last file call failed: an errno value, 0 when none did.
extern int file_error;
// The files the program tried to open for reading, in order: each one's
// name as found, and whether it opened (reason ""), was missing (nullptr),
// or is there but cannot be used (the reason).
struct CandidateTried {
    char name[256];
    int error;
    const char* reason;
};
const int MAX_CANDIDATES_TRIED = 8;
extern CandidateTried candidates_tried[MAX_CANDIDATES_TRIED];
extern int candidates_tried_count;
