// The Unix back end: a PC whose adapter is the simulated VGA (pcsim's
// adapter), its screen mirrored to the controlling terminal, and the files
// of Unix. What its files share, beside what hosted/hosted.h says every
// hosted back end supplies in files of the same names. What only Linux has
// is unix/linux.cc's (and the Linux console's, unix/console_font.cc's).
#pragma once
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "../hosted/hosted.h"

// ---- The files (files.cc, replace.cc, copy.cc, identity.cc, folders.cc, file_rules.cc) ----
// A descriptor as the seam's handle (an error, and closed, where it is too
// large for one); a failed call's error kept, and -1 to return.
int16_t handle_of(int fd);
int16_t failed(int error);
// The name a file open for reading was opened by, as found.
const char* opened_name(int fd);
// Whether the replacement writes the target as it is: a device or a pipe.
bool target_written_directly();
struct stat;
// What they share (file_rules.cc):
// file_error for a reason of the back end's own, which host_error_text gives as own_reason().
const int OWN_REASON = -1;
// file_error becomes OWN_REASON, the reason `format` with its %s taking
// `name` and `detail`; -1 for a failed file call to return.
int16_t failed_because(const char* format, const char* name, const char* detail = "");
const char* own_reason();

// Where a name leads: the folder to open it from and its last part there.
// `root` while the run acts as root: the last part is then no link.
struct Place {
    int dir;     // AT_FDCWD, the folder the search began in, or one the place owns
    bool owned;  // `dir` is closed with the place
    bool root;
    char last[PATH_MAX];
};
// The usable-file rule, learnt without opening anything: 0 when `name` is
// a regular file the run may read, and in `kept` (when given) the place to
// open it from; else an errno, and in `reason` why it cannot be used, or
// nullptr when no such name is there.
int judge_file(const char* name, const char** reason, Place* kept = nullptr);
// A folder's path for the notes (AT_FDCWD: the current one), in `buffer`;
// `fallback` where the system gives none.
const char* folder_path(int dir_fd, const char* fallback, char* buffer, size_t size);
// Whether two looks are at one file (identity.cc).
bool same_inode(const struct stat& a, const struct stat& b);

// Names that differ only in case (folders.cc): each folder read at most
// once a run, and only when a name is missing as written. The target,
// looked for too when its folder is the current one and that is read.
void expect_target(int dir_fd, const char* base, bool in_current_folder);
// Of the current folder's names that match `name` but for case, the first
// in byte order, written over it; false when there is none.
bool find_any_case(char* name);
// The same, without a read of its own: from the read a run made already,
// else the name all in upper or all in lower case where one is there.
bool find_read_case(char* name);
// A missing target whose folder holds another spelling of it: a note names that file.
void note_other_spelling(const char* target);

// ---- The rights (rights.cc, root_rights.cc) ----
// As root, in folders that a board's user owns: the run becomes that user,
// for good, before anything in them is opened. The current folder and
// `target_dir`, the target's (-1: none, for a listing). False when root may
// not act there at all: file_error says so, and a note says why and what to do.
bool take_folders_rights(int target_dir);
// Once the rights were taken: whether root may not act at all, and so nothing is opened.
bool rights_refused();
// The old target's rights on the new file `fd`: its owner, group and
// permission bits, ACL and user attributes, read from the old target at
// `old_path`; a new file (`old` nullptr) has 0666 less the umask.
void give_rights(int fd, const struct stat* old, const char* old_path);
// Once the new file is in place: a note for each right that could not be kept.
void report_rights(const char* target);

// ---- Root's own runs (root_paths.cc) ----
// Where `name` leads from the folder `start`, whose rights were looked at
// (AT_FDCWD: the current one), and in `st` what is there (as root, not
// following a link). As root, a name that is a link or has folders in it
// is followed hop by hop, each folder opened from the one before and looked
// at before it is entered; a folder that another user may write is not
// entered. 0; else an errno (OWN_REASON where such a folder stopped it, the
// reason the caller's own) and in `reason` why, or nullptr when no such
// name is there at all.
int find_place(int start, const char* name, Place* place, struct stat* st, const char** reason);
// From here on the run acts as root, in root's own folders: names are walked.
void walk_as_root();
// Who besides root may write the folder `dir_fd` (AT_FDCWD: the current
// one), whose status is `st`: its owner when that is not root, others, a
// group other than root's, or a user or group its ACL names; nullptr when no one.
const char* writers_besides_root(int dir_fd, const struct stat& st, char* out, size_t size);
// The name of the user `uid` or the group `gid` in `out`, or where it has
// no account `unnamed` with its number (rights.cc).
const char* user_name_of(uid_t uid, char* out, size_t size, const char* unnamed = "user %u");
const char* group_name_of(gid_t gid, char* out, size_t size, const char* unnamed);
void leave_place(Place* place);
// The file at `place` opened with `flags`; -1 with errno.
int open_place(const Place& place, int flags);
// `name` reached as find_place reaches it from the current folder, opened
// with `flags` (what it is, the caller looks at; through a link, as root, a
// regular file only); -1 with errno.
int open_found(const char* name, int flags);

// ---- The controlling terminal (terminal.cc) ----
// Opens /dev/tty when there is one, it is not "dumb" and we are in its
// foreground. Its modes stay its own but while a key or an answer is awaited
// or the pause runs: raw and unechoed then.
bool terminal_open();
// Rows and columns as the kernel knows them; 25 x 80 where it knows none.
void terminal_size(int* rows, int* columns);
// The cursor as the terminal reports it, from 0; false when no answer came in time.
bool terminal_cursor(int* row, int* column);
// Asks the terminal for `rows` x 80 and waits for the resize signal or a
// short time; returns the rows it then has.
int terminal_request_rows(int rows);
// The controlling terminal's descriptor, -1 when there is none.
int terminal_descriptor();
void terminal_write(const char* data, size_t length);  // one write, signals held off meanwhile
void terminal_colours_changed();  // the end must reset the colours
// One byte typed, waiting at most `timeout_ms` (negative: for as long as it
// takes); -1 at the end of input or when the time is up.
int terminal_read_byte(int timeout_ms);
// Bytes read that belong to the next key: they come first again.
void terminal_unread(const uint8_t* bytes, int count);
// While a key is awaited: raw, and Ctrl-C is a key, as at the PC's keyboard.
void terminal_keys_only(bool on);
// While the pause runs: raw and unechoed, so that typing does not write on
// the screen; Ctrl-C interrupts.
void terminal_quiet(bool on);
// Whether the terminal's output turns "\n" into CR LF.
bool terminal_maps_newline();
// Every catchable signal that would end the run ends it cleanly: no
// temporary file stays, the terminal is restored, and the signal ends the
// process. SIGXFSZ is ignored, so that a write past the limit fails.
void install_signal_handlers();

// ---- Keys (key_codes.cc) ----
// One key from the bytes a terminal sends for it: the codes the BIOS would
// give (a character, or 0 and a scan code) and how many bytes it took.
// `length` is 0 while the bytes may begin a longer sequence and more may come.
struct Key {
    int length;
    int count;  // codes: 1 or 2
    uint8_t codes[2];
};
Key decode_key(const uint8_t* bytes, int count, bool complete);

// ---- What only Linux has (linux.cc) ----
// A file in the folder `dir_fd` with no name until it is given one, for
// writing; -1 where the system or the file system makes none.
int open_nameless(int dir_fd, mode_t mode);
// The nameless file `fd` named `name` in `dir_fd`; false, with errno, when not.
bool link_nameless(int fd, int dir_fd, const char* name);
// The folder `name` in `dir_fd`, not a link to one, for looking at it and
// opening what it holds: nothing in it is read; -1 with errno.
int open_folder_handle(int dir_fd, const char* name);
// `count` random bytes without waiting; false where the system gives none.
bool random_bytes(uint8_t* bytes, size_t count);
// A path that names `name` in the folder `dir_fd` however the folder is
// reached, in `buffer`; nullptr where the system has none. And the folder's
// own path, as the system knows it; false where it does not tell.
const char* path_in_folder(int dir_fd, const char* name, char* buffer, size_t size);
bool folder_path_of(int dir_fd, char* buffer, size_t size);
// Up to `length` bytes moved by the kernel from `from` to `to` (at the
// offsets given, or where each file is): the bytes moved, 0 at the source's
// end, -1 with errno where it cannot move them between these two.
ssize_t kernel_copy(int from, off_t* from_at, int to, off_t* to_at, size_t length);
// The old target's user attributes and ACL, the ACL last (it sets the
// group's bits of the mode anew), from `old_path` onto the new file `fd`;
// `not_kept` for each that could not be kept, a note's format and its parts.
void keep_attributes(int fd, const char* old_path, void (*not_kept)(const char* format, const char* a, const char* b));
// A user or group other than root's whom the ACL of the folder `dir_fd`
// lets write: NAMED_USER or NAMED_GROUP, its number in `id`; 0 when it
// names none; -1 with errno when it cannot be read.
enum { NAMED_USER = 1, NAMED_GROUP = 2 };
int acl_writer(int dir_fd, unsigned* id);
// The signals only this system has whose default ends a process.
const int* system_ending_signals(int* count);

// ---- The Linux virtual console (console_font.cc) ----
// Whether the terminal is a virtual console: the console ioctls answer on it.
bool console_present(int tty);
// The lines of its font; 0 when it gives none.
int console_font_height(int tty);
// The console's font made 8 lines high, and its 16-line font back; the
// driver gives the rows its screen allows. False when the console refuses,
// with the reason kept for the note at the end.
bool console_load_tall_font(int tty);
bool console_load_standard_font(int tty);
const char* console_refusal_reason();  // nullptr while none refused
