// The test init's machine (the Linux console's boots in qemu) has no
// accounts: a name looked up finds none, as the C library's own lookup
// would find none there. Linked only into the static programs of that
// test, so that they need no name-service libraries at run time.
#include <errno.h>
#include <grp.h>
#include <pwd.h>

struct passwd* getpwuid(uid_t) { return nullptr; }
struct group* getgrgid(gid_t) { return nullptr; }
int initgroups(const char*, gid_t) {
    errno = ENOSYS;
    return -1;
}
