// The Windows back end: a PC whose adapter is the simulated VGA (pcsim's
// adapter), its screen mirrored to the console window, and the files of
// Windows. Every name inside is UTF-8; the file calls take them as UTF-16.
// What its files share, beside what hosted/hosted.h says every hosted back
// end supplies in files of the same names.
#pragma once
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "../hosted/hosted.h"

// ---- Text (text.cc) ----
// Each PC character as the one UTF-16 unit of its glyph (prepare_glyphs).
extern wchar_t glyph_units[256];
// `length` bytes of UTF-8 as UTF-16 in `out` (`size` units, terminated);
// the units written, or -1 when they do not fit.
int wide_of(const char* text, int length, wchar_t* out, int size);
// UTF-16 as UTF-8 in `out` (`size` bytes, terminated); the bytes written,
// or -1 when they do not fit.
int utf8_of(const wchar_t* text, int length, char* out, int size);
// The longest name of the wide calls, in UTF-16 units with the terminator.
const int WIDE_PATH = 32768;
// `name` as the wide calls take it, in `out` (WIDE_PATH units): a name too
// long for MAX_PATH as the "\\?\" form of its full path, and any as its full
// path where `full_path` asks for it (wine's ReplaceFileW takes no other);
// false, with the error set, for a name that is no UTF-8 or too long for any call.
bool wide_name(const char* name, wchar_t* out, bool full_path = false);
// The handle of standard output (1) or error (2), and whether a handle is a console's.
HANDLE std_handle(int fd);
bool is_console(HANDLE handle);
// All of `length` bytes to `handle`, in steps; `done` says how many went.
// False, with the error for GetLastError, when a write fails or takes nothing.
bool handle_write_all(HANDLE handle, const void* data, size_t length, size_t* done);

// ---- The console (terminal.cc) ----
// Finds the console's screen buffer: standard output's, or CONOUT$ where
// standard output goes elsewhere; false where there is none. Its handle
// then (INVALID_HANDLE_VALUE for none).
bool terminal_open();
HANDLE console_output();
// The console's input, opened once (INVALID_HANDLE_VALUE where there is
// none); while a key is awaited, Ctrl-C a key and nothing echoed, and then
// the mode it had.
HANDLE console_input();
void console_keys_only(bool on);
// The cursor's shape as the console had it, read once the screen is drawn;
// and a shape sent, which the way out takes back.
void console_cursor_found();
const CONSOLE_CURSOR_INFO& console_found_cursor();
void console_cursor_shape(const CONSOLE_CURSOR_INFO& shape);
// Why the console did not resize, for terminal_refusal_reason.
void console_refused(const char* reason);

// ---- Keys (key_codes.cc) ----
// The codes of one key-down event as the BIOS gives them: 1 or 2, 0 when
// it is no key to the BIOS (Shift, Ctrl, Alt, the locks).
int key_codes(const KEY_EVENT_RECORD& key, uint8_t* codes);

// ---- The files (files.cc, file_rules.cc, identity.cc, copy.cc, folders.cc, replace.cc) ----
// Others may read, write and delete a file we have open.
const DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The program's small numbers for the system's handles: a number for an
// open handle (closed, and -1, when none is free), the handle of a number
// (null for none), and the close.
int16_t handle_of(HANDLE handle);
HANDLE handle_at(int16_t handle);
BOOL close_handle(int16_t handle);
// All of `length` bytes to an open file; false, with file_error set, when not all went.
bool write_whole(HANDLE h, const void* data, size_t length, size_t* done);
// What they share (file_rules.cc): a file call's failure, `error` kept for
// the log, and -1; a reason's text, kept for the rest of the run.
int16_t file_failed(DWORD error);
const char* kept_reason(DWORD error);
// The usable-file rule: a name that opens for reading and is a disk file,
// not a directory or a device, nor, in a run with an administrator's
// rights, a link (links.cc). Its handle, or INVALID_HANDLE_VALUE with the
// error and the reason (nullptr: missing). Others may go on writing or
// deleting it meanwhile: a board's node does not block the run. One that
// another program holds open without letting it be read is waited for
// where `wait` asks for it, as far as the run's waits allow (held.cc).
HANDLE open_usable(const char* name, DWORD* error, const char** reason, bool wait);

// Reasons of the back end's own for the log (host_error_text), beside the
// system's error codes: the customer bit, 1 << 29, keeps them apart.
const DWORD ERROR_OWN_REPARSE_POINT = 0x20000001;  // a link, in a run with the rights to follow it anywhere
const DWORD ERROR_OWN_MORE_NAMES = 0x20000002;     // a file of more than one name, in such a run
const DWORD ERROR_OWN_DEVICE_NAME = 0x20000003;    // a device's name in a folder, in the "\\?\" form

// ---- Files another program holds open (held.cc) ----
// Whether a call that failed with `error` met a file another program has open.
bool held_open(DWORD error);
// One step of the wait for `name` while another program holds it open:
// false, at once, when the run's waits have taken their time in all; else
// true after a short sleep. After the first second of a file's wait a line
// on standard error says so.
bool wait_while_held(const char* name);

// ---- Links (links.cc) ----
// Whether the run has an administrator's or SYSTEM's rights (its token's elevation).
bool run_elevated();
// The flags that open a file itself, not what a reparse point leads to, in such a run; else none.
DWORD link_open_flags();
// Why such a run takes no file of this information (ERROR_OWN_REPARSE_POINT,
// ERROR_OWN_MORE_NAMES); 0 when it may, and always in another run.
DWORD link_refusal(const BY_HANDLE_FILE_INFORMATION& info);
