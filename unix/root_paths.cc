// Root's run in its own folders follows no name through a folder that
// another user may write. The current folder and the target's were looked
// at (root_rights.cc), but a display file there may be a link into the
// board software's own folder, whose user could point its last hop at
// /etc/shadow or a terminal, or hard-link such a file in. So, as careful
// root tools walk a path, a name that is a link or has folders in it is
// followed one part at a time: each folder opened from the one before,
// looked at before anything in it is, each link read and followed from the
// folder it lives in, and the last part opened from its folder, never
// through a link. A folder is entered only while it is root's alone, so no
// one but root can change anything on the way between the look and the open.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "unix.h"

const int MOST_LINKS = 40;  // as the kernel follows in one path

static bool as_root;  // the run acts as root, in root's own folders

void walk_as_root() { as_root = true; }

// The folders root acts in are root's alone, as logrotate takes them: its
// own group may write one, another group or others may not. With an ACL the
// group's bits are its mask, which lets the users and groups it names write.
const char* writers_besides_root(int dir_fd, const struct stat& st, char* out, size_t size) {
    if (st.st_uid != 0) return user_name_of(st.st_uid, out, size);
    if (st.st_mode & S_IWOTH) return "others";
    if (!(st.st_mode & S_IWGRP)) return nullptr;
    char name[64];
    unsigned id;
    switch (acl_writer(dir_fd, &id)) {
    case 0:
        break;
    case NAMED_USER:
        std::snprintf(out, size, "%s, by its ACL,", user_name_of(id, name, sizeof name));
        return out;
    case NAMED_GROUP:
        std::snprintf(out, size, "group %s, by its ACL,", group_name_of(id, name, sizeof name, "%u"));
        return out;
    default:
        std::snprintf(out, size, "whoever its unread ACL names (%s)", strerror(errno));
        return out;
    }
    if (st.st_gid == 0) return nullptr;
    std::snprintf(out, size, "group %s", group_name_of(st.st_gid, name, sizeof name, "%u"));
    return out;
}

// The reasons a folder stopped a name, kept for the run: a run's log and a
// listing keep them until the end. Each text once, however often it stops one.
struct KeptReason {
    KeptReason* next;
    const char* text;  // just after it
};
static KeptReason* kept_reasons;

static const char* kept(const char* text) {
    for (KeptReason* k = kept_reasons; k; k = k->next)
        if (std::strcmp(k->text, text) == 0) return k->text;
    size_t size = std::strlen(text) + 1;
    auto* k = static_cast<KeptReason*>(malloc(sizeof(KeptReason) + size));
    if (!k) return "not opened as root through a folder another user may write";
    char* copy = reinterpret_cast<char*>(k + 1);
    std::memcpy(copy, text, size);
    *k = KeptReason{kept_reasons, copy};
    kept_reasons = k;
    return copy;
}

// The walk's state: the folder it stands in and what of the name is left.
struct Walk {
    int dir;
    bool owned;
    int links;
    char rest[PATH_MAX];
};

static void stand_in(Walk* walk, int dir) {
    if (walk->owned) close(walk->dir);
    walk->dir = dir;
    walk->owned = true;
}

// Enters the folder `fd` when only root may write it; else closes it, and
// why it was not entered is the reason.
static int enter(Walk* walk, int fd, const char** reason) {
    struct stat st;
    char writers[64];
    const char* who = nullptr;
    int error = fstat(fd, &st) != 0 ? errno : !S_ISDIR(st.st_mode) ? ENOTDIR : 0;
    if (!error && (who = writers_besides_root(fd, st, writers, sizeof writers))) {
        // The path from linux.cc itself: file_rules.cc, whose folder_path says
        // the same, opens its names through this walk.
        char path[PATH_MAX], text[2 * PATH_MAX];
        std::snprintf(text, sizeof text,
                      "not opened as root through %s, which %s may write: run %s as the board's user, or let only "
                      "root write the folder",
                      folder_path_of(fd, path, sizeof path) ? path : "a folder", who, program_name);
        *reason = kept(text);
        error = OWN_REASON;
    } else if (error) {
        *reason = strerror(error);
    }
    if (error) {
        close(fd);
        return error;
    }
    stand_in(walk, fd);
    return 0;
}

// A part that is not there, or cannot be reached: a name missing as given
// has no reason (as when nothing is there); one a link led to has.
static int not_reached(int error, const Walk& walk, const char** reason) {
    *reason = error == ENOENT && !walk.links ? nullptr : strerror(error);
    return error;
}

// Where the walk must begin again at the top: "/", looked at as any folder.
static int from_the_top(Walk* walk, const char** reason) {
    int top = open_folder_handle(AT_FDCWD, "/");
    if (top < 0) return not_reached(errno, *walk, reason);
    return enter(walk, top, reason);
}

// The link `part` in the walk's folder, put before what is left of the name.
static int follow(Walk* walk, const char* part, const char** reason) {
    if (++walk->links > MOST_LINKS) return not_reached(ELOOP, *walk, reason);
    char target[PATH_MAX], joined[PATH_MAX];
    ssize_t length = readlinkat(walk->dir, part, target, sizeof target);
    if (length <= 0) return not_reached(length < 0 ? errno : ENOENT, *walk, reason);
    if (size_t(length) >= sizeof target ||
        size_t(std::snprintf(joined, sizeof joined, "%.*s%s", int(length), target, walk->rest)) >= sizeof joined)
        return not_reached(ENAMETOOLONG, *walk, reason);
    std::memcpy(walk->rest, joined, sizeof joined);
    return target[0] == '/' ? from_the_top(walk, reason) : 0;
}

// The next part of what is left, in `part`, taken off it; false when none is left.
static bool next_part(Walk* walk, char* part, bool* last) {
    const char* at = walk->rest;
    while (*at == '/') ++at;
    size_t length = std::strcspn(at, "/");
    const char* after = at + length;
    while (*after == '/') ++after;
    *last = !*after;
    // Nothing left but "/": the folder the walk stands in.
    std::snprintf(part, NAME_MAX + 1, "%.*s", int(length), length ? at : ".");
    bool too_long = length > NAME_MAX;
    std::memmove(walk->rest, at + length, std::strlen(at + length) + 1);
    return !too_long;
}

static int walk_to(Walk* walk, Place* place, struct stat* st, const char** reason) {
    char part[NAME_MAX + 1];
    for (;;) {
        bool last;
        if (!next_part(walk, part, &last)) return not_reached(ENAMETOOLONG, *walk, reason);
        if (!last && !std::strcmp(part, ".")) continue;
        if (!last) {
            int fd = open_folder_handle(walk->dir, part);
            if (fd >= 0) {
                if (int error = enter(walk, fd, reason)) return error;
                continue;
            }
            // Not a folder: a link, or nothing to go on through.
            if (errno != ENOTDIR) return not_reached(errno, *walk, reason);
        }
        if (fstatat(walk->dir, part, st, AT_SYMLINK_NOFOLLOW) != 0) return not_reached(errno, *walk, reason);
        if (S_ISLNK(st->st_mode)) {
            if (int error = follow(walk, part, reason)) return error;
            continue;
        }
        // Not a folder, with more of the name after it or a "/".
        if (!last || (walk->rest[0] && !S_ISDIR(st->st_mode))) return not_reached(ENOTDIR, *walk, reason);
        place->dir = walk->dir;
        place->owned = walk->owned;
        walk->owned = false;
        std::snprintf(place->last, sizeof place->last, "%s", part);
        return 0;
    }
}

int find_place(int start, const char* name, Place* place, struct stat* st, const char** reason) {
    *place = Place{start, false, as_root, ""};
    if (std::strlen(name) >= sizeof place->last) return *reason = strerror(ENAMETOOLONG), ENAMETOOLONG;
    std::memcpy(place->last, name, std::strlen(name) + 1);
    // Not root: the system's own rights judge every hop. As root, a plain
    // name in the folder looked at costs the one look it always did.
    if (!place->root || !std::strchr(name, '/')) {
        if (fstatat(start, name, st, place->root ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
            int error = errno;
            struct stat link;
            // Missing, or there and not to be reached (a link to nothing, a folder we may not search).
            bool there = error != ENOENT || (!place->root && fstatat(start, name, &link, AT_SYMLINK_NOFOLLOW) == 0);
            *reason = there ? strerror(error) : nullptr;
            return error;
        }
        if (!place->root || !S_ISLNK(st->st_mode)) return 0;
    }
    Walk walk{start, false, 0, ""};
    std::memcpy(walk.rest, name, std::strlen(name) + 1);
    int error = name[0] == '/' ? from_the_top(&walk, reason) : 0;
    if (!error) error = walk_to(&walk, place, st, reason);
    if (walk.owned) close(walk.dir);
    return error;
}

void leave_place(Place* place) {
    if (place->owned) close(place->dir);
    place->owned = false;
}

int open_place(const Place& place, int flags) {
    return openat(place.dir, place.last, flags | (place.root ? O_NOFOLLOW : 0));
}

int open_found(const char* name, int flags) {
    bool root = as_root;
    // A plain name that is no link opens at once, as it always did.
    if (!root || !std::strchr(name, '/')) {
        int fd = openat(AT_FDCWD, name, flags | (root ? O_NOFOLLOW : 0));
        if (fd >= 0 || !root || errno != ELOOP) return fd;
    }
    Place place;
    struct stat st;
    const char* reason;
    int error = find_place(AT_FDCWD, name, &place, &st, &reason);
    if (!error && !S_ISREG(st.st_mode)) error = EINVAL;
    int fd = error ? -1 : open_place(place, flags);
    if (fd < 0 && !error) error = errno;
    leave_place(&place);
    if (fd < 0) errno = error == OWN_REASON ? EPERM : error;
    return fd;
}
