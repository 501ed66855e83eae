// The old target's rights on the new file, as cp --preserve keeps them on
// the file it writes in place: owner and group, permission bits, the ACL
// and the user's attributes. Never the set-user-ID, set-group-ID or sticky
// bits, nor a security attribute: a file capability on new contents would
// be a privilege no one gave them, and labels come from the system's policy.
// What could not be kept is said once the new file is in place.
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unix.h"

// What could not be kept: a note's format, whose %s take the target and then the two parts.
struct Unkept {
    const char* format;
    char parts[2][256];  // an attribute's name, a user's or a group's, a reason
};
static Unkept unkept[8];
static int unkept_count;

static void not_kept(const char* format, const char* first, const char* second) {
    if (unkept_count == int(sizeof unkept / sizeof unkept[0])) return;
    Unkept& u = unkept[unkept_count++];
    u.format = format;
    const char* parts[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        size_t length = strnlen(parts[i], sizeof u.parts[i] - 1);
        std::memcpy(u.parts[i], parts[i], length);
        u.parts[i][length] = 0;
    }
}

const char* user_name_of(uid_t uid, char* out, size_t size, const char* unnamed) {
    struct passwd* user = getpwuid(uid);
    if (user) std::snprintf(out, size, "%s", user->pw_name);
    else std::snprintf(out, size, unnamed, unsigned(uid));
    return out;
}

const char* group_name_of(gid_t gid, char* out, size_t size, const char* unnamed) {
    struct group* group = getgrgid(gid);
    if (group) std::snprintf(out, size, "%s", group->gr_name);
    else std::snprintf(out, size, unnamed, unsigned(gid));
    return out;
}

// Only root gives a file away; a member of the old group keeps the group alone.
static void keep_owner(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
    if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
    const char* why = strerror(errno);
    char name[64];
    if (now.st_uid != old.st_uid)
        not_kept("%s replaced, but its owner %s could not be kept (%s)", user_name_of(old.st_uid, name, sizeof name, "%u"), why);
    if (now.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        not_kept("%s replaced, but its group %s could not be kept (%s)", group_name_of(old.st_gid, name, sizeof name, "%u"),
                 strerror(errno));
}

void give_rights(int fd, const struct stat* old, const char* old_path) {
    unkept_count = 0;
    if (!old) {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        return;
    }
    // The owner first: only then may the mode and the ACL be set as the old file had them.
    keep_owner(fd, *old);
    fchmod(fd, old->st_mode & 0777);
    if (old->st_mode & 07000)
        not_kept("%s replaced without its set-user-ID, set-group-ID or sticky bit, which %s never carries", program_name,
                 "");
    keep_attributes(fd, old_path, not_kept);
}

void report_rights(const char* target) {
    for (int i = 0; i < unkept_count; ++i) sysop_note(unkept[i].format, target, unkept[i].parts[0], unkept[i].parts[1]);
    unkept_count = 0;
}
