// What the POSIX files offer the Unix back ends beside the seam and the
// hosted parts.
#pragma once

#include "../hosted/hosted.h"

// Removes a replacement's new file, if it has a name: for the way out on a signal.
void replacement_cleanup();
