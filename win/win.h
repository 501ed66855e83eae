// The Windows back end: a PC whose adapter is the simulated VGA (pcsim's
// adapter), its screen mirrored to the console window (the mirror and the
// start-up are the hosted ones, hosted/), and the files of Windows. Every
// name inside is UTF-8; the file calls take them as UTF-16. What its files
// share, beside what hosted/hosted.h says each hosted back end supplies.
#pragma once
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "../hosted/hosted.h"

// ---- Text (win/start.cc) ----
// `length` bytes of UTF-8 as UTF-16 in `out` (`size` units, terminated);
// the units written, or -1 when they do not fit.
int wide_of(const char* text, int length, wchar_t* out, int size);
// UTF-16 as UTF-8 in `out` (`size` bytes, terminated); the bytes written,
// or -1 when they do not fit.
int utf8_of(const wchar_t* text, int length, char* out, int size);

// ---- The console (win/screen.cc) ----
// The simulated VGA as the console's window is: 80 x 25, or the tall 50
// rows on a window of 50 or more; what the window shows, and its cursor,
// read into it.
void screen_start();
// Writes what the program changed since the last flush to the console.
void screen_flush();
// Before text goes to the console at its cursor: the colours of the cell there.
void screen_text_colours();
// After text went to the console at its cursor: what the window shows now,
// read back, and its cursor taken as the screen's.
void screen_text_written();
// The console's cursor as it was found, if the screen changed it.
void cursor_restore();

// ---- Keys (win/keys.cc) ----
// The console's input mode as it was found, if a key's wait changed it.
void keys_restore();

// ---- The files (win/files.cc) ----
// All of `length` bytes to `handle`, in steps; `done` says how many went.
// False, with the error for GetLastError, when a write fails or takes nothing.
bool handle_write_all(HANDLE handle, const void* data, size_t length, size_t* done);
// The longest name of the wide calls, in UTF-16 units with the terminator.
const int WIDE_PATH = 32768;
// `name` as the wide calls take it, in `out` (WIDE_PATH units), as its full
// path where `full_path` asks for it (wine's ReplaceFileW takes no other);
// false, with the error set, for a name that is no UTF-8 or too long for any call.
bool wide_name(const char* name, wchar_t* out, bool full_path = false);
// Others may read, write and delete a file we have open.
const DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The program's small numbers for the system's handles: a number for an
// open handle (closed, and -1, when none is free), the handle of a number
// (null for none), and the close.
int16_t handle_of(HANDLE handle);
HANDLE handle_at(int16_t handle);
BOOL close_handle(int16_t handle);
// A file call's failure: `error` kept for the log, and -1.
int16_t file_failed(DWORD error);

// Reasons of the back end's own for the log (host_error_text), beside the
// system's error codes: the customer bit, 1 << 29, keeps them apart.
const DWORD ERROR_OWN_REPARSE_POINT = 0x20000001;  // a link, in a run with the rights to follow it anywhere
const DWORD ERROR_OWN_MORE_NAMES = 0x20000002;     // a file of more than one name, in such a run
const DWORD ERROR_OWN_DEVICE_NAME = 0x20000003;    // a device's name in a folder, in the "\\?\" form

// ---- Files another program holds open (win/held.cc) ----
// Whether a call that failed with `error` met a file another program has open.
bool held_open(DWORD error);
// One step of the wait for `name` while another program holds it open:
// false, at once, when the run's waits have taken their time in all; else
// true after a short sleep. After the first second of a file's wait a line
// on standard error says so.
bool wait_while_held(const char* name);

// ---- Links (win/links.cc) ----
// Whether the run has an administrator's or SYSTEM's rights (its token's elevation).
bool run_elevated();
// The flags that open a file itself, not what a reparse point leads to, in such a run; else none.
DWORD link_open_flags();
// Why such a run takes no file of this information (ERROR_OWN_REPARSE_POINT,
// ERROR_OWN_MORE_NAMES); 0 when it may, and always in another run.
DWORD link_refusal(const BY_HANDLE_FILE_INFORMATION& info);

// ---- The replacement (win/replace.cc) ----
// Removes a replacement's new file while it has a name that would stay:
// for the way out on Ctrl-C, Ctrl-Break or the console's close.
void replacement_cleanup();
