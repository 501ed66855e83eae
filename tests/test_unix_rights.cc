// The Linux DATEFLIP run by root in a board's folders, as root's crontab
// runs it, and the rights of the file it replaces: the owner, the group,
// the mode, the ACL and the attributes. As root, with real users: daemon
// stands for the board's user, nobody for another one.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "check.h"
#include "scenarios.h"
#include "unix_run.h"

static const std::string DATEFLIP = "dateflip";
static const uid_t DAEMON = 1;
static const std::string DATE = "2026-12-24";
static const std::string NONE_TODAY = "no 12242026.DF or 1224DISP.DF";

static bool as_root(const char* test) {
    if (getuid() == 0) return true;
    std::printf("  (skipped: %s needs root and its users)\n", test);
    return false;
}

// A scratch folder of `uid`'s, with `mode`.
static std::string folder_of(uid_t uid, mode_t mode, gid_t gid = gid_t(-1)) {
    std::string dir = scratch_dir();
    CHECK_EQ(0, chown(dir.c_str(), uid, gid == gid_t(-1) ? uid : gid));
    CHECK_EQ(0, chmod(dir.c_str(), mode));
    return dir;
}

static void file_of(const std::string& path, const std::string& data, uid_t uid, gid_t gid, mode_t mode) {
    write_file(path, data, mode);
    CHECK_EQ(0, chown(path.c_str(), uid, gid));
    CHECK_EQ(0, chmod(path.c_str(), mode));
}

static void link_of(const std::string& to, const std::string& path, uid_t uid) {
    CHECK_EQ(0, symlink(to.c_str(), path.c_str()));
    CHECK_EQ(0, lchown(path.c_str(), uid, uid));
}

static struct stat status_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

static std::string in_dirs(std::string text, const std::string& dir, const std::string& other = "") {
    text = replace_all(text, "{dir}", dir);
    return replace_all(text, "{other}", other);
}

static int shell(const std::string& command) { return std::system(command.c_str()); }

// A block device of a scratch image: a loop device where one can be
// attached, its node made with mknod in `dir`. Without one, a node of a
// loop device that has no image: it is refused all the same.
struct Disk {
    std::string image, node, device;
    ~Disk() {
        if (!device.empty()) shell("losetup -d " + device);
    }
};

static void make_disk(Disk& disk, const std::string& dir) {
    disk.image = dir + "/disk.img";
    write_file(disk.image, std::string(65536, '\0'));
    if (FILE* p = popen(("losetup -f --show " + disk.image + " 2>/dev/null").c_str(), "r")) {
        char line[64] = "";
        if (std::fgets(line, sizeof line, p)) disk.device = std::string(line).substr(0, std::string(line).find('\n'));
        pclose(p);
    }
    dev_t number = makedev(7, 255);
    if (!disk.device.empty()) number = status_of(disk.device).st_rdev;
    disk.node = dir + "/disk";
    CHECK_EQ(0, mknod(disk.node.c_str(), S_IFBLK | 0666, number));
}

TEST(root_in_a_board_users_folder_can_do_only_what_that_user_can) {
    if (!as_root("root's runs")) return;
    // The attacks of a board's user on root's nightly run, each in a folder
    // of the board user's: a link to a set-user-ID file, a block device, a
    // file only root may read, one only root's group may read.
    std::string vault = folder_of(0, 0700), shelf = folder_of(0, 0755);
    file_of(vault + "/shadow", "root's secret", 0, 0, 0600);
    file_of(shelf + "/group-only", "root's group's", 0, 0, 0640);
    file_of(shelf + "/suid", "a privileged program", 0, 0, 04755);
    Disk disk;
    make_disk(disk, shelf);
    const std::string PASSED_OVER = "dateflip: GENERAL.DF passed over (in {dir}, for 12/24/2026: Permission denied)\n"
                                    "dateflip: WARNING! Could NOT find GENERAL.DF (in {dir}, for 12/24/2026: " +
                                    NONE_TODAY + "; GENERAL.DF passed over)\n";
    struct Case {
        const char* name;
        const char* planted;  // the name the board's user makes a link
        std::string link_to;
        int status;
        std::string err;
        bool replaced;
    } cases[] = {
        {"a link to a set-user-ID file", "PRELOG.BBS", shelf + "/suid", 1,
         "dateflip: PRELOG.BBS is a symbolic link to " + shelf +
             "/suid, which keeps the old screen (name the file itself)\n",
         true},
        {"a link to a block device", "PRELOG.BBS", disk.node, 1,
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: a block device, which dateflip never writes)\n",
         false},
        {"a link to a file only root may read", "GENERAL.DF", vault + "/shadow", 1, PASSED_OVER, false},
        {"a link to a file only root's group may read", "GENERAL.DF", shelf + "/group-only", 1, PASSED_OVER, false},
    };
    const std::string SCREEN = "#!/bin/sh\nid\n";
    for (const Case& c : cases) {
        for (bool dry_run : {false, true}) {
            check_context(std::string(c.name) + (dry_run ? ", dry run" : ""));
            std::string board = folder_of(DAEMON, 0755);
            file_of(board + "/GENERAL.DF", SCREEN, DAEMON, DAEMON, 0755);
            file_of(board + "/PRELOG.BBS", "old", DAEMON, DAEMON, 0644);
            unlink((board + "/" + c.planted).c_str());
            link_of(c.link_to, board + "/" + c.planted, DAEMON);
            std::vector<std::string> arguments = {"--date", DATE, "PRELOG.BBS"};
            if (dry_run) arguments.insert(arguments.begin(), "-n");
            ProgramRun run = run_detached(program_path(DATEFLIP), arguments, board);
            CHECK_EQ(c.status, run.status);
            CHECK_EQ(in_dirs(c.err, board), run.err);
            struct stat st = status_of(board + "/PRELOG.BBS");
            if (!dry_run && c.replaced) {
                // A new file of the board user's, as that user would make it: no set-user-ID bit, not root's.
                CHECK(S_ISREG(st.st_mode));
                CHECK_EQ(DAEMON, st.st_uid);
                CHECK_EQ(0644, int(st.st_mode & 07777));
                CHECK_EQ(SCREEN, read_file(board + "/PRELOG.BBS"));
            } else if (std::string(c.planted) == "GENERAL.DF") {
                CHECK_EQ(std::string("old"), read_file(board + "/PRELOG.BBS"));
            }
        }
    }
    check_context("the disk and the set-user-ID file afterwards");
    CHECK_EQ(std::string(65536, '\0'), read_file(disk.image));
    CHECK_EQ(04755, int(status_of(shelf + "/suid").st_mode & 07777));
    CHECK_EQ(std::string("a privileged program"), read_file(shelf + "/suid"));

    // The calendar sees the board as its user does.
    check_context("the calendar");
    std::string board = folder_of(DAEMON, 0755);
    link_of(vault + "/shadow", board + "/GENERAL.DF", DAEMON);
    ProgramRun run = run_detached(program_path(DATEFLIP), {"--list", "--date", DATE, "--days", "3"}, board);
    CHECK_EQ("every other day no display file: passed over GENERAL.DF\n", run.out);
    CHECK_EQ("dateflip: GENERAL.DF is never picked: Permission denied\n", run.err);
    // And so does a check, of the folder or of the names given.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"--check"}, {"--check", "GENERAL.DF"}}) {
        check_context(arguments.size() > 1 ? "the check of a name" : "the check of the folder");
        run = run_detached(program_path(DATEFLIP), arguments, board);
        CHECK_EQ(1, run.status);
        CHECK_EQ("GENERAL.DF: cannot be read: Permission denied\n", run.out);
        CHECK_EQ("", run.err);
    }
}

TEST(a_block_device_is_never_written) {
    if (!as_root("block devices")) return;
    // Named directly or through a link, in a folder only root writes.
    std::string board = folder_of(0, 0755);
    Disk disk;
    make_disk(disk, board);
    file_of(board + "/GENERAL.DF", "ATTACKER BYTES", 0, 0, 0644);
    link_of("disk", board + "/PRELOG.BBS", 0);
    for (const std::string& target : {std::string("PRELOG.BBS"), disk.node}) {
        check_context(target);
        ProgramRun run = run_detached(program_path(DATEFLIP), {target}, board);
        CHECK_EQ(1, run.status);
        CHECK_EQ("dateflip: WARNING! Could NOT open " + target + " (in " + board +
                     ": a block device, which dateflip never writes)\n",
                 run.err);
    }
    CHECK_EQ(std::string(65536, '\0'), read_file(disk.image));

    // A character device named is written as before.
    ProgramRun run = run_detached(program_path(DATEFLIP), {"/dev/null"}, folder_of(0, 0755));
    CHECK_EQ(1, run.status);  // no display file there: the device is never reached
    run = run_detached(program_path(DATEFLIP), {"/dev/null"}, board);
    CHECK_EQ(0, run.status);
}

// A folder in `parent` of `uid`'s, with `mode`.
static std::string sub_folder(const std::string& parent, const char* name, uid_t uid, mode_t mode) {
    std::string dir = parent + "/" + name;
    CHECK_EQ(0, mkdir(dir.c_str(), mode));
    CHECK_EQ(0, chown(dir.c_str(), uid, uid));
    CHECK_EQ(0, chmod(dir.c_str(), mode));
    return dir;
}

TEST(root_in_its_own_folders_follows_no_link_through_a_users_folder) {
    if (!as_root("root's runs")) return;
    // Root's display folder, only root writes it, whose screens may be links
    // into the board software's folder (text, the board user's). From there
    // the user could point root at a root-only file or a device. Folders of
    // root's alone (screens, devices, /etc) are followed as before.
    const std::string THROUGH = "not opened as root through {top}/text, which daemon may write: run dateflip as "
                                "the board's user, or let only root write the folder";
    const std::string PASSED_OVER = "dateflip: GENERAL.DF passed over (in {top}/display, for 12/24/2026: " + THROUGH +
                                    ")\ndateflip: WARNING! Could NOT find GENERAL.DF (in {top}/display, for "
                                    "12/24/2026: " + NONE_TODAY + "; GENERAL.DF passed over)\n";
    const std::string SECRET = "root:$6$secret:20228:0:99999:7:::\n", SEASON = "the season's screen\n";
    auto to_secret = [](const std::string& top) { link_of(top + "/vault/shadow", top + "/text/general.ans", DAEMON); };
    struct Case {
        const char* name;
        const char* link;  // in root's display folder
        const char* to;
        std::function<void(const std::string& top)> plant;  // the board user's part
        std::vector<std::string> arguments;
        int status;
        std::string out, err, target_after;
        uid_t top_owner = 0;  // of the folder that holds them all
    } cases[] = {
        {"a display file's link on to root's secret", "GENERAL.DF", "../text/general.ans", to_secret,
         {"--date", DATE, "PRELOG.BBS"}, 1, "", PASSED_OVER, "old"},
        {"a display file's link up into the user's folder", "GENERAL.DF", "../general.ans",
         [](const std::string& top) { link_of(top + "/vault/shadow", top + "/general.ans", DAEMON); },
         {"--date", DATE, "PRELOG.BBS"}, 1, "", replace_all(PASSED_OVER, "{top}/text", "{top}"), "old", DAEMON},
        {"the same, checked by name", "GENERAL.DF", "../text/general.ans", to_secret,
         {"--check", "GENERAL.DF"}, 1, "GENERAL.DF: cannot be read: " + THROUGH + "\n", "", "old"},
        {"the same, in the calendar", "GENERAL.DF", "../text/general.ans", to_secret,
         {"--list", "--date", DATE, "--days", "1"}, 1, "every other day no display file: passed over GENERAL.DF\n",
         "dateflip: GENERAL.DF is never picked: " + THROUGH + "\n", "old"},
        // Made by root here; with fs.protected_hardlinks=0 the user could make it.
        {"a display file's link to the user's hard link of root's secret", "GENERAL.DF", "../text/general.ans",
         [](const std::string& top) {
             CHECK_EQ(0, link((top + "/vault/shadow").c_str(), (top + "/text/general.ans").c_str()));
         },
         {"--date", DATE, "PRELOG.BBS"}, 1, "", PASSED_OVER, "old"},
        {"the rules file's link on to root's secret", "DATEFLIP.RUL", "../text/rules",
         [](const std::string& top) { link_of("../vault/shadow", top + "/text/rules", DAEMON); },
         {"--date", DATE, "PRELOG.BBS"}, 1, DATEFLIP_HINT,
         "dateflip: DATEFLIP.RUL passed over (in {top}/display, for 12/24/2026: " + THROUGH + ")\n", SEASON},
        {"the target's link on to a device", "PRELOG.BBS", "../text/prelog.ans",
         [](const std::string& top) { link_of("../devices/null", top + "/text/prelog.ans", DAEMON); },
         {"PRELOG.BBS"}, 1, "",
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {top}/display: " + THROUGH + ")\n", ""},
        {"links through root's folders only, \"..\" among them", "GENERAL.DF", "../screens/../screens/./season",
         nullptr, {"--date", DATE, "PRELOG.BBS"}, 0, DATEFLIP_HINT, "", SEASON},
        {"the target's link to a device in root's folder", "PRELOG.BBS", "../devices/null", nullptr, {"PRELOG.BBS"},
         0, DATEFLIP_HINT, "", ""},
        {"a link to a file of the system's", "GENERAL.DF", "/etc/passwd", nullptr, {"--date", DATE, "PRELOG.BBS"}, 0,
         DATEFLIP_HINT, "", read_file("/etc/passwd")},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string top = folder_of(c.top_owner, 0755);
        std::string display = sub_folder(top, "display", 0, 0755), screens = sub_folder(top, "screens", 0, 0755);
        sub_folder(top, "text", DAEMON, 0755);
        file_of(sub_folder(top, "vault", 0, 0700) + "/shadow", SECRET, 0, 0, 0600);
        CHECK_EQ(0, mknod((sub_folder(top, "devices", 0, 0755) + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)));
        file_of(screens + "/season", SEASON, 0, 0, 0644);
        file_of(display + "/GENERAL.DF", SEASON, 0, 0, 0644);
        file_of(display + "/PRELOG.BBS", "old", 0, 0, 0644);
        unlink((display + "/" + c.link).c_str());
        link_of(c.to, display + "/" + c.link, 0);
        if (c.plant) c.plant(top);
        ProgramRun run = run_detached(program_path(DATEFLIP), c.arguments, display);
        CHECK_EQ(c.status, run.status);
        CHECK_EQ(replace_all(c.out, "{top}", top), run.out);
        CHECK_EQ(replace_all(c.err, "{top}", top), run.err);
        CHECK_EQ(c.target_after, read_file(display + "/PRELOG.BBS"));
        // A linked target is written through its link or not at all, never replaced by a file.
        if (std::string(c.link) == "PRELOG.BBS") CHECK(S_ISLNK(status_of(display + "/PRELOG.BBS").st_mode));
    }
}

TEST(root_refuses_folders_others_may_write_and_folders_of_two_users) {
    if (!as_root("root's runs")) return;
    const std::string WAYS_OUT = ": run dateflip as the board's user, or let only root write the folder\n";
    const std::string REFUSED = "dateflip: WARNING! Could NOT open {target} (in {dir}: Operation not permitted)\n";
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool elsewhere;  // the target in a folder of nobody's
        std::string err;
        const char* acl = nullptr;  // setfacl's entries for the board's folder
    } cases[] = {
        {"root's folder that others may write", 0, 0, 0777, false,
         "dateflip: not run as root in {dir}, which others may write" + WAYS_OUT + REFUSED},
        {"root's folder open to all, sticky as /tmp", 0, 0, 01777, false,
         "dateflip: not run as root in {dir}, which others may write" + WAYS_OUT + REFUSED},
        {"root's folder that the board user's group may write", 0, DAEMON, 0775, false,
         "dateflip: not run as root in {dir}, which group daemon may write" + WAYS_OUT + REFUSED},
        // Its group's bits are the ACL's mask: drwxrwxr-x+ root root.
        {"root's folder whose ACL lets the board user write", 0, 0, 0755, false,
         "dateflip: not run as root in {dir}, which daemon, by its ACL, may write" + WAYS_OUT + REFUSED,
         "u:daemon:rwx"},
        {"root's folder whose ACL lets the board user's group write", 0, 0, 0755, false,
         "dateflip: not run as root in {dir}, which group daemon, by its ACL, may write" + WAYS_OUT + REFUSED,
         "g:root:rwx,g:daemon:rwx"},
        {"the target in another user's folder", DAEMON, DAEMON, 0755, true,
         "dateflip: not run as root in two users' folders: the display files' {dir} is daemon's, the target's "
         "{other} is nobody's\n" +
             REFUSED},
    };
    for (const Case& c : cases) {
        for (bool dry_run : {false, true}) {
            check_context(std::string(c.name) + (dry_run ? ", dry run" : ""));
            std::string board = folder_of(c.owner, c.mode, c.group), other = folder_of(NOBODY, 0755);
            if (c.acl) CHECK_EQ(0, shell(std::string("setfacl -m ") + c.acl + " " + board));
            write_board(board, {GENERAL, OLD_TARGET});
            write_file(other + "/PRELOG.BBS", OLD_TARGET.data);
            std::string target = c.elsewhere ? other + "/PRELOG.BBS" : "PRELOG.BBS";
            std::vector<std::string> arguments = {target};
            if (dry_run) arguments.insert(arguments.begin(), "-n");
            ProgramRun run = run_detached(program_path(DATEFLIP), arguments, board);
            CHECK_EQ(1, run.status);
            CHECK_EQ("", run.out);
            CHECK_EQ(replace_all(in_dirs(c.err, board, other), "{target}", target), run.err);
            check_board({GENERAL, OLD_TARGET}, board);
            CHECK_EQ(OLD_TARGET.data, read_file(other + "/PRELOG.BBS"));
        }
    }

    // Root's own group may write it: root's alone, as logrotate takes it; so
    // too where its ACL lets that group write and the board user only read.
    for (const char* acl : {"", "u:daemon:rx,g:root:rwx"}) {
        check_context(std::string("root's group may write; ACL ") + acl);
        std::string board = folder_of(0, 0775, 0);
        if (*acl) CHECK_EQ(0, shell(std::string("setfacl -m ") + acl + " " + board));
        write_board(board, {GENERAL, OLD_TARGET});
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, board);
        CHECK_EQ(0, run.status);
        CHECK_EQ("", run.err);
        CHECK_EQ(GENERAL.data, read_file(board + "/PRELOG.BBS"));
    }

    // The target's folder named, root's, whose ACL lets the board user write.
    check_context("the target in root's folder that the board user may write by its ACL");
    std::string board = folder_of(0, 0755, 0), other = folder_of(0, 0755, 0);
    CHECK_EQ(0, shell("setfacl -m u:daemon:rwx " + other));
    write_board(board, {GENERAL});
    write_file(other + "/PRELOG.BBS", OLD_TARGET.data);
    ProgramRun run = run_detached(program_path(DATEFLIP), {other + "/PRELOG.BBS"}, board);
    CHECK_EQ(1, run.status);
    CHECK_EQ("dateflip: not run as root in " + other + ", which daemon, by its ACL, may write" + WAYS_OUT +
                 "dateflip: WARNING! Could NOT open " + other + "/PRELOG.BBS (in " + board +
                 ": Operation not permitted)\n",
             run.err);
    CHECK_EQ(OLD_TARGET.data, read_file(other + "/PRELOG.BBS"));
}

TEST(root_in_its_own_folder_keeps_the_owner_and_carries_no_privilege) {
    if (!as_root("root's runs")) return;
    struct Case {
        const char* name;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        int status;
        std::string err;
        mode_t mode_after;  // 0: left as it was
    } cases[] = {
        {"the board user's target", DAEMON, NOBODY, 0640, 0, "", 0640},
        {"a set-user-ID target", 0, 0, 04755, 1,
         "dateflip: PRELOG.BBS replaced without its set-user-ID, set-group-ID or sticky bit, which dateflip never "
         "carries\n",
         0755},
        {"a set-group-ID and sticky target", DAEMON, DAEMON, 03664, 1,
         "dateflip: PRELOG.BBS replaced without its set-user-ID, set-group-ID or sticky bit, which dateflip never "
         "carries\n",
         0664},
        // Read-only to everyone: left as it was, as on DOS and Windows, though root could write it.
        {"a read-only target", DAEMON, DAEMON, 0444, 1,
         "dateflip: WARNING! Could NOT open PRELOG.BBS (in {dir}: Permission denied)\n", 0},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string board = folder_of(0, 0755);
        write_board(board, {GENERAL});
        file_of(board + "/PRELOG.BBS", OLD_TARGET.data, c.uid, c.gid, c.mode);
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, board);
        CHECK_EQ(c.status, run.status);
        CHECK_EQ(in_dirs(c.err, board), run.err);
        struct stat st = status_of(board + "/PRELOG.BBS");
        CHECK_EQ(c.uid, st.st_uid);
        CHECK_EQ(c.gid, st.st_gid);
        CHECK_EQ(int(c.mode_after ? c.mode_after : c.mode), int(st.st_mode & 07777));
        CHECK_EQ(c.mode_after ? GENERAL.data : OLD_TARGET.data, read_file(board + "/PRELOG.BBS"));
    }
}

static std::string attribute(const std::string& path, const char* name) {
    char value[4096];
    ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, size_t(size));
}

TEST(the_acl_and_the_users_attributes_are_kept_and_a_security_one_never) {
    if (!as_root("ACLs of other users")) return;
    // The board user's logon screen that another user may read by its ACL
    // (mode 0640 shows the ACL's mask), with an attribute of the board's
    // own; as root in root's folder, and as the board user in its own.
    static const char ACL[] = "system.posix_acl_access";
    struct Case {
        const char* name;
        uid_t folder_owner;
        bool capability;
        int status;
        std::string err;
    } cases[] = {
        {"root in its own folder", 0, true, 1,
         "dateflip: PRELOG.BBS replaced without its attribute security.capability, which dateflip never carries\n"},
        {"root in the board user's folder", DAEMON, false, 0, ""},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string board = folder_of(c.folder_owner, 0755);
        write_board(board, {GENERAL});
        std::string target = board + "/PRELOG.BBS";
        file_of(target, OLD_TARGET.data, DAEMON, DAEMON, 0600);
        CHECK_EQ(0, shell("setfacl -m u:nobody:r " + target));
        CHECK_EQ(0, shell("setfattr -n user.board -v node1 " + target));
        // A file capability: the privilege a new screen must never get.
        if (c.capability) CHECK_EQ(0, shell("setfattr -n security.capability -v 0x0100000200200000000000000000000000000000 " + target));
        std::string acl = attribute(target, ACL);
        CHECK(acl != "(none)");
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, board);
        CHECK_EQ(c.status, run.status);
        CHECK_EQ(c.err, run.err);
        CHECK_EQ(GENERAL.data, read_file(target));
        CHECK_EQ(acl, attribute(target, ACL));
        CHECK_EQ(std::string("node1"), attribute(target, "user.board"));
        CHECK_EQ(std::string("(none)"), attribute(target, "security.capability"));
        CHECK_EQ(0640, int(status_of(target).st_mode & 07777));
        CHECK_EQ(DAEMON, status_of(target).st_uid);
    }
}

TEST(a_user_who_cannot_keep_the_owner_keeps_the_group_and_says_so) {
    if (!as_root("other users' files")) return;
    // The board user's group-writable screen, replaced by another member of
    // its group (daemon, in group 4242 for the run), and by a user in none.
    const gid_t BOARD_GROUP = 4242;
    struct Case {
        const char* name;
        std::vector<gid_t> groups;
        mode_t mode;
        gid_t gid_after;
        std::string err;
    } cases[] = {
        {"a member of the group", {BOARD_GROUP}, 0660, BOARD_GROUP,
         "dateflip: PRELOG.BBS replaced, but its owner nobody could not be kept (Operation not permitted)\n"},
        {"no member", {}, 0666, DAEMON,
         "dateflip: PRELOG.BBS replaced, but its owner nobody could not be kept (Operation not permitted)\n"
         "dateflip: PRELOG.BBS replaced, but its group 4242 could not be kept (Operation not permitted)\n"},
    };
    for (const Case& c : cases) {
        check_context(c.name);
        std::string board = folder_of(0, 0777, BOARD_GROUP);
        write_board(board, {GENERAL});
        file_of(board + "/PRELOG.BBS", OLD_TARGET.data, NOBODY, BOARD_GROUP, c.mode);
        RunOptions options;
        options.user = int(DAEMON);
        options.group = int(DAEMON);
        options.groups = c.groups;
        ProgramRun run = run_detached(program_path(DATEFLIP), {"PRELOG.BBS"}, board, options);
        CHECK_EQ(1, run.status);  // replaced, with something for the sysop's eye
        CHECK_EQ(c.err, run.err);
        struct stat st = status_of(board + "/PRELOG.BBS");
        CHECK_EQ(DAEMON, st.st_uid);
        CHECK_EQ(c.gid_after, st.st_gid);
        CHECK_EQ(int(c.mode), int(st.st_mode & 07777));
        CHECK_EQ(GENERAL.data, read_file(board + "/PRELOG.BBS"));
    }
}
