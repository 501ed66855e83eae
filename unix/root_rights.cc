// Root's run in a board's folders (root's crontab, a root-run event): root
// confers nothing there. Where a board's user owns the folders, the run
// becomes that user for good before anything in them is opened, and can do
// what that user could and nothing more: a link the user planted reaches no
// file the user could not reach. As logrotate does, root refuses a folder
// of its own that others may write, and folders of two users; in its own
// folders it follows names only through folders of its own (root_paths.cc).
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unix.h"

struct Folder {
    int fd;  // AT_FDCWD for the current folder
    struct stat st;
    const char* path;
    const char* role;  // for the note on two users' folders
};

// Becomes `uid` for the rest of the run: that user's groups, group and
// user, each of the three ids alike, so that root cannot be had back. 0,
// or why it could not be done.
static int become(uid_t uid, gid_t folder_gid) {
    struct passwd* user = getpwuid(uid);
    // A user without an account: the folder's group, and no others.
    gid_t gid = user ? user->pw_gid : folder_gid;
    if ((user ? initgroups(user->pw_name, gid) : setgroups(0, nullptr)) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0)
        return errno;
    uid_t real, effective, saved;
    if (getresuid(&real, &effective, &saved) != 0 || real != uid || effective != uid || saved != uid) return EPERM;
    return setuid(0) == 0 ? EPERM : 0;
}

static int decision;  // 0 until the rights are taken, then 1 where the run may go on, -1 where not

static bool refused(int error) {
    file_error = error;
    decision = -1;
    return false;
}

bool take_folders_rights(int target_dir) {
    decision = 1;
    if (geteuid() != 0) return true;
    static char here[PATH_MAX], there[PATH_MAX];
    Folder folders[2];
    int count = 0;
    folders[0].role = "the display files' ";
    folders[0].fd = AT_FDCWD;
    if (stat(".", &folders[0].st) != 0) return refused(errno);
    folders[count++].path = folder_path(AT_FDCWD, ".", here, sizeof here);
    if (target_dir >= 0) {
        folders[1].role = "the target's ";
        folders[1].fd = target_dir;
        if (fstat(target_dir, &folders[1].st) != 0) return refused(errno);
        folders[count++].path = folder_path(target_dir, "its folder", there, sizeof there);
    }

    uid_t owner = folders[0].st.st_uid;
    char whose[2][PATH_MAX + 96], name[64];
    for (int i = 1; i < count; ++i) {
        if (folders[i].st.st_uid == owner) continue;
        for (int f = 0; f < 2; ++f)
            std::snprintf(whose[f], sizeof whose[f], "%s%s is %s's", folders[f].role, folders[f].path,
                          user_name_of(folders[f].st.st_uid, name, sizeof name));
        sysop_note("not run as root in two users' folders: %s, %s", whose[0], whose[1]);
        return refused(EPERM);
    }
    if (owner == 0) {
        // Root's own folders: as root, unless another user could have put a link there.
        for (int i = 0; i < count; ++i) {
            const char* writers = writers_besides_root(folders[i].fd, folders[i].st, name, sizeof name);
            if (!writers) continue;
            sysop_note("not run as root in %s, which %s may write: run %s as the board's user, or let only root "
                       "write the folder",
                       folders[i].path, writers, program_name);
            return refused(EPERM);
        }
        walk_as_root();
        return true;
    }
    if (int error = become(owner, folders[0].st.st_gid)) {
        sysop_note("could not run as %s, the owner of %s (%s)", user_name_of(owner, name, sizeof name),
                   folders[0].path, strerror(error));
        return refused(error);
    }
    return true;
}

bool rights_refused() { return decision < 0; }
