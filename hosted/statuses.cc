// The statuses that the callers of every hosted build read (Unix's
// convention, which Windows batch files and schedulers read the same way),
// on their own so that the tests judging a hosted run can link them.
#include "../platform/platform.h"

// 0 everything done; 1 a warning: not done, or done with something for the
// sysop's eye; 2 the command line was wrong (the help asked for with --help
// is the job done).
const uint8_t STATUS_DONE = 0, STATUS_WARNING = 1, STATUS_FAILED = 1, STATUS_USAGE = 2, STATUS_HELP = 2;
