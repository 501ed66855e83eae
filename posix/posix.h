// What the POSIX files offer the Unix back ends beside the seam.
#pragma once
#include <stdint.h>

// Removes a replacement's new file, if one is open: for the way out on a signal.
void replacement_cleanup();
