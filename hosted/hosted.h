// What every hosted back end shares (hosted/), and what each supplies to it
// in files of the same names. A hosted back end keeps the simulated VGA
// (pcsim/adapter.cc) as its screen and mirrors it to a display of its
// system (hosted/mirror.h); the start-up that reads the program's options,
// the end of the run with its statuses and its log, the output, the keys,
// the date and a folder's names are written once, here.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../platform/hosted_calls.h"
#include "../platform/platform.h"

// ==== Written once, in hosted/ ====

// Text built up in a fixed buffer (a log line, a refresh, a transcript):
// what does not fit is dropped.
struct Text {
    char* data;
    size_t size, length;
    void append(const char* text, size_t count) {
        if (count > size - length) count = size - length;
        memcpy(data + length, text, count);
        length += count;
    }
    void append(const char* text) { append(text, strlen(text)); }
    void append(char c) { append(&c, 1); }
};

// The start (hosted/start.cc): the help was asked for (--help, -h), and the
// run that shows it ends with STATUS_DONE.
extern bool help_asked;

// The program's name for messages, the last part of argv[0]; and the lines
// for the sysop's eye that the file calls leave for the end of the run
// (hosted/notes.cc): what a replacement could not keep, a refusal, another
// spelling. `format`'s %s take `a`, `b` and `c` in turn, names kept whole.
// A run that leaves one ends with STATUS_WARNING at best.
extern const char* program_name;
void sysop_note(const char* format, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr);
struct SysopNote {
    const char* format;
    const char* parts[3];
};
int sysop_note_count();
const SysopNote& sysop_note_at(int index);

// Standard output and error (hosted/output.cc): text to a file descriptor
// (1 or 2), on the display at the screen's cursor where it is the display;
// the error code (host_error_text) of a write to standard output that
// failed, 0 while none did, for the end; and, once the back end has
// started, whether standard output is the display.
void write_text(int fd, const char* text, size_t length);
extern int stdout_error;
void output_start();

// The log (hosted/log.cc): the line that says a write to standard output
// failed; whether the program asked that a job done end with a warning; and
// what the end writes once the terminal is restored: the program's lines,
// the notes, and the warning where the screen may not be seen.
void log_stdout_error(int error);
bool log_asks_warning();
void log_write_end();

// The display's size (hosted/display.cc): whether a display of `rows` x
// `columns` takes the screens (smaller, the run goes on as without one);
// whether it shows the tall mode; and a tall or standard switch it did not
// make, for the note at the end: the rows asked for, those it had and those
// it has (asked is 0 while none was refused).
bool display_takes_screens(int rows, int columns);
bool display_shows_tall(int rows);
void switch_refused(int asked, int before, int got);
struct RefusedSwitch {
    int asked, before, got;
};
RefusedSwitch screen_refused_switch();

// The screen without a display (hosted/mirror.cc): its text rows kept as
// plain lines, to be shown if the run fails or asked for the help.
void screen_record();
const char* screen_transcript(size_t* length);

// The files (hosted/file_calls.cc): why the last file call failed, an error
// code of the system (host_error_text), 0 when none did; what the last
// file_open_read found, for the program's log: "" when it opened, nullptr
// when no such file was there, else why it cannot be used; the name of the
// new file beside a target, "." and the program's name (of
// NEW_NAME_PROGRAM_PART bytes at most), "-" and six letters from `random`,
// in `out` of NEW_NAME_SIZE bytes, and its length; and whether two files
// hold the same bytes, read side by side by `read` (the bytes it read, 0 at
// the end, negative on a failure), so that a difference stops the reading.
extern int file_error;
void file_open_result(const char* reason);
const size_t NEW_NAME_PROGRAM_PART = 32, NEW_NAME_SIZE = NEW_NAME_PROGRAM_PART + 9;
void new_file_name(char* out, const uint8_t random[6]);
size_t new_file_name_length();
bool same_bytes(long (*read)(intptr_t file, char* into, size_t size), intptr_t first, intptr_t second);

// A folder's names as listed (hosted/snapshot.cc): a list of names, each
// with why a run would pass its file over (nullptr: it opens, or it was not
// judged): begun anew; a name added, false when there is no room; sorted
// for the search; and the name a run's file_open_read takes for `name` (it,
// or the first in byte order of those equal to it but for case), -1 for
// none. The program's listing, for snapshot_read, is the same over one list.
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
void snapshot_clear();
bool snapshot_add(const char* name, const char* unusable);
void snapshot_sort();

// ==== Supplied by each hosted back end, in the files of these names ====

// host.cc: what its system does its own way, for the start-up and the end.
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
// The system's text for one of its error codes (errno on Unix); and the
// code of a name longer than the file calls take.
const char* host_error_text(int error);
extern const int HOST_NAME_TOO_LONG;
// Today by the local clock.
Date host_local_date();
// The buffer a log line is built in: room for a few of the longest names.
extern char log_line_buffer[];
extern const size_t LOG_LINE_SIZE;
// (And current_directory, platform/hosted_calls.h.)

// start.cc: what the display and the signals need before the program runs
// (the signals, the terminal if there is one, the screen). (And NAME_SIZE.)
void back_end_start();

// screen.cc: the mirror of the simulated VGA on the display.
// The simulated VGA as the display is, 80 x 25 or the tall 50 rows, with
// what it shows and its cursor where the system tells them.
void screen_start();
// Whether the screen is drawn on a display (one too small for the screens
// is none: the run goes on as without one).
bool screen_drawn();
// Sends what the program changed since the last flush; the last flush,
// leaving the display's cursor at the start of a row.
void screen_flush();
void screen_finish();
// Whether the file descriptor writes on the display the screen is drawn on;
// around text written there at its cursor: before (the screen flushed), and
// after (the display's cursor taken as the screen's, what it shows no longer known).
bool stream_on_display(int fd);
void screen_text_writing();
void screen_text_written(const char* text, size_t length);
// Whether the warning the screen shows goes to the log on standard error
// too: where standard error is not the display, which no one may see (the
// Task Scheduler's hidden console), or which a log keeps.
bool warning_logged_beside_screen();
// (And video_set_mode and video_load_8x8_font, whose effect the display's size decides.)

// keys.cc: one key from the display, waited for: its codes as the BIOS
// gives them (a character, or 0 and a scan code), their count (1 or 2, 0 at
// the end of input) and how many times over it was given; and a pause.
int display_key(uint8_t codes[2], int* repeats);
void display_pause(uint16_t milliseconds);

// terminal.cc: the display's own side: whether there is one; its own modes
// and colours again, safe on the way out at a signal; why it may not have
// resized, as far as its surroundings tell.
bool terminal_present();
void terminal_restore();
const char* terminal_refusal_reason();

// text.cc: the PC's characters as the system writes text. Each glyph as the
// display and the log write it, prepared once; a PC character at `out` (8
// bytes) and its length (a glyph the character set lacks has an ASCII
// stand-in). All of `data` to a file descriptor (1 standard output, 2
// standard error, and on Unix any other), false when a write fails, and
// then the error code of that failure.
void prepare_glyphs();
int locale_glyph(uint8_t byte, char* out);
bool write_all(int fd, const void* data, size_t length);
int write_error();

// files.cc, identity.cc, copy.cc, replace.cc: the seam's file calls, one
// file, the copy's step and the replacement; and the new file removed while
// it has a name, for the way out on a signal.
void replacement_cleanup();

// folders.cc: two names compared as the file calls tell them apart but for
// case (the case rule's folding: strcasecmp on Unix), for a folder's names.
// (And snapshot_read, platform/hosted_calls.h.)
int name_case_compare(const char* a, const char* b);
