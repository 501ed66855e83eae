// What every hosted back end shares (hosted/): the start-up that reads the
// program's options (with --help and --version), the end of the run with
// its statuses and its log, the date, and the mirror (hosted/mirror.h). Below, what each hosted back
// end supplies to them: its start, its screen, its terminal and its files.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "../platform/hosted_calls.h"
#include "../platform/platform.h"

// ---- Shared (hosted/start.cc, hosted/end.cc, hosted/log.cc) ----
extern const char* program_name;  // for messages: the last part of argv[0] (hosted/notes.cc)
// The help was asked for (--help, -h): the run that shows it ends with STATUS_DONE.
extern bool help_asked;
// The line on standard error that says a write to standard output failed.
void log_stdout_error(int error);

// ---- Supplied by each hosted back end ----
// What its system does its own way (unix/host.cc on Unix):
// The arguments as the system gives them, replaced where it has a better
// form of them (Windows: the wide command line, in UTF-8).
void host_arguments(int* count, char*** arguments);
// The program's name for messages, from the name it was started by.
const char* host_program_name(const char* started_as);
// What the system calls the display the screen is drawn on, for the notes: "terminal", "console".
extern const char* const HOST_DISPLAY_WORD;
// Another name for --help that the system's users type ("/?"); nullptr where none.
extern const char* const HOST_HELP_SWITCH;
// Whether the system's users take `word` for a switch ("/h" on Windows),
// never a file's name: one the program does not have is refused. Never on Unix.
bool host_switch(const char* word);
// current_directory (platform/hosted_calls.h), for the program's log.
// The system's text for one of its error codes (errno on Unix).
const char* host_error_text(int error);
// The error code of a name longer than the file calls take.
extern const int HOST_NAME_TOO_LONG;
// Today by the local clock.
Date host_local_date();
// The buffer a log line is built in: room for a few of the longest names.
extern char log_line_buffer[];
extern const size_t LOG_LINE_SIZE;

// Its start (start.cc): the signals, the terminal if there is one, the
// screen; then the program may start.
void back_end_start();
// All of `data` to a file descriptor (1 standard output, 2 standard error),
// resuming after signals; false when a write fails.
bool write_all(int fd, const void* data, size_t length);
// Text to a file descriptor; on the terminal it goes on at the screen's cursor.
void write_text(int fd, const char* text, size_t length);
// The error code (host_error_text) of a write to standard output that
// failed, 0 while none did: the end says so, and the job is not all done.
extern int stdout_error;

// The screen: whether it is drawn on a terminal (one too small for the
// screens is none: the run goes on as without one); the last flush, leaving the
// cursor at the start of a row; and, without a terminal, the screen's text
// rows kept as plain lines, to be shown if the run fails.
bool screen_drawn();
void screen_finish();
void screen_record();
const char* screen_transcript(size_t* length);
// Whether the warning the screen shows goes to the log on standard error
// too: on Windows where standard error is not the console, as the Task
// Scheduler's hidden console may be the screen; never on Unix.
bool warning_logged_beside_screen();
// A tall or standard switch the terminal did not make, for the note at the
// end: the rows asked for, those it had and those it has; asked is 0 when
// none was refused.
struct RefusedSwitch {
    int asked, before, got;
};
RefusedSwitch screen_refused_switch();
// A PC character as the locale's character set writes it, at `out` (8
// bytes); its length. A glyph the set lacks has an ASCII stand-in.
int locale_glyph(uint8_t byte, char* out);

// The terminal: whether there is one; its own modes and colours again, safe
// in a signal handler; why it may not have resized, as far as its
// surroundings tell.
bool terminal_present();
void terminal_restore();
const char* terminal_refusal_reason();

// The files: why the last file call failed, an error code of the system
// (host_error_text), 0 when none did (hosted/file_calls.cc keeps it); and
// what the last file_open_read found, for the program's log: "" when it
// opened, nullptr when no such file was there, else why it cannot be used.
extern int file_error;
void file_open_result(const char* reason);
// A line for the sysop's eye that the file calls leave for the end of the
// run (hosted/notes.cc): what a replacement could not keep, a refusal,
// another spelling. `format`'s %s take `a`, `b` and `c` in turn, names
// kept whole. A run that leaves one ends with STATUS_WARNING at best.
void sysop_note(const char* format, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr);
struct SysopNote {
    const char* format;
    const char* parts[3];
};
int sysop_note_count();
const SysopNote& sysop_note_at(int index);
// Two names compared as the file calls tell them apart but for case (the
// case rule's folding: strcasecmp on Unix), for a folder's names.
int name_case_compare(const char* a, const char* b);

// ---- A folder's names as listed (hosted/snapshot.cc) ----
// A list of names, each with why a run would pass its file over (nullptr:
// it opens, or it was not judged): begun anew; a name added, false when
// there is no room; sorted for the search; and the name a run's
// file_open_read takes for `name` (it, or the first in byte order of those
// equal to it but for case), -1 for none.
struct NameEntry {
    size_t name;  // its offset in the pool
    const char* unusable;
};
struct NameList {
    char* pool;
    size_t pool_used, pool_size;
    NameEntry* entries;
    uint32_t count, room;
    bool sorted;
};
void names_clear(NameList* list);
bool names_add(NameList* list, const char* name, const char* unusable);
void names_sort(NameList* list);
const char* names_at(const NameList& list, uint32_t index);
int32_t names_find(const NameList& list, const char* name);
// The program's listing, for snapshot_read: the same over one list.
void snapshot_clear();
bool snapshot_add(const char* name, const char* unusable);
void snapshot_sort();

// ---- The log's end (hosted/log.cc) ----
// Whether the program asked that a job done end with a warning.
bool log_asks_warning();
// The program's lines, the notes, and the warning where the screen may not
// be seen; once the terminal is restored.
void log_write_end();
