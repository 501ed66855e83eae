// The calls a hosted system adds to the seam, for what a program does there
// beyond its job on DOS: the names of the current directory, lines on the
// log, and why a file call failed, for those lines. Linked only into hosted
// builds, as the options are.
#pragma once
#include <stdint.h>

// ---- The current directory's names ----
// Lists the current directory as a run there reads it, keeping each name
// that `wanted` takes, with why a run's file_open_read would pass that file
// over (judged without opening it where the system can tell); then puts
// them in the order that finds a name as file_open_read finds it. nullptr,
// or why the directory could not be read whole.
const char* snapshot_read(bool (*wanted)(const char* name));
uint32_t snapshot_count();
const char* snapshot_name(uint32_t index);
// Why a run would pass the file over (unreadable, not a regular file), or
// nullptr when it opens.
const char* snapshot_unusable(uint32_t index);
// The file that file_open_read would open for `name`: the name itself where
// it is there, else the first in byte order of those that differ from it
// only in case; -1 when there is none.
int32_t snapshot_find(const char* name);

// ---- The log: lines on standard error, each begun with the program's name ----
// A line of `text`, `name` and `rest`, written at once; a name has each
// control byte as its glyph, so that nothing in the log moves the cursor.
void log_note(const char* text, const char* name, const char* rest);
// A line built in parts: begun, then text put as it is and names as
// log_note puts one, then written.
void log_begin();
void log_put(const char* text);
void log_put_name(const char* name);
void log_write();
// The program's own lines for the end of the run, which writes them once
// the terminal is restored: `lines` before the notes that the file calls
// leave, and `warning`, the warning the screen showed, after them, where no
// one may see that screen. Each writes with log_begin ... log_write;
// nullptr leaves the one given before.
void log_at_end(void (*lines)(), void (*warning)());
// A job done is done with a warning from here on: the log names something
// the sysop should look at.
void done_with_warning();
// The current directory as the system names it, for the log; nullptr when unknown.
const char* current_directory();

// ---- Why a file call failed, for the log ----
// The last file_open_read: "" when it opened; else why not, the system's
// reason or the back end's own (a directory, not a regular file), and
// *missing whether no such file was there.
const char* file_open_failure(bool* missing);
// The file calls' failures so far were the program's own business (a file
// it read for itself): a later warning gives the reason of a later call.
void file_failures_forget();
// Why the last file call that failed did, as the system words it; where
// none did and `name` is longer than the file calls take, the system's
// reason for that. nullptr when there is none.
const char* file_failure(const char* name);
