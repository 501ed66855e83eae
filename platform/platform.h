// The platform seam: everything the programs take from the machine and the
// operating system, as plain functions. One back end per folder supplies them
// (dos/ on MS-DOS, unix/ on Linux, pcsim/ for the tests); the build's file list picks one.
#pragma once
#include <stdint.h>

// ---- Machine side: video BIOS (int 10h), page 0 only ----
uint8_t video_read_mode(uint8_t* columns);               // AH=0Fh: AL mode, AH columns
void video_set_mode(uint8_t mode);                       // AH=00h
void video_set_cursor_shape(uint8_t first, uint8_t last);  // AH=01h: CH, CL
void video_set_cursor(uint8_t row, uint8_t column);      // AH=02h, counted from 0
void video_read_cursor(uint8_t* row, uint8_t* column);   // AH=03h, counted from 0
uint8_t video_read_attribute();                          // AH=08h: attribute under the cursor
void video_load_8x8_font();                              // AX=1112h, BL=0 (block 0)
uint8_t video_ega_info();                                // AH=12h, BL=10h: BL on return
const uint8_t NO_EGA = 0x10;                             // ... BL unchanged: neither EGA nor VGA
void video_alternate_print_screen();                     // AH=12h, BL=20h
uint8_t video_display_combination();                     // AX=1A00h: AL on return
const uint8_t DISPLAY_COMBINATION_SUPPORTED = 0x1A;      // ... AL 1Ah: function 1Ah supported, a VGA
void video_beep();                                       // the bell, cursor unmoved
// AH=06h: scrolls rows 0..bottom, columns 0..right up by `lines`, the rows
// uncovered blank in `attribute`; 0 lines blanks the whole window.
void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t bottom, uint8_t right);

// The BIOS data area at segment 0040h.
const uint16_t BDA_ROWS_MINUS_ONE = 0x84;
const uint16_t BDA_CHAR_HEIGHT = 0x85;  // scan lines per character (EGA, VGA)
const uint16_t BDA_VIDEO_FLAGS = 0x87;
const uint8_t CURSOR_EMULATION_OFF = 0x01;  // ... bit 0: the BIOS does not scale the cursor to the cell
uint8_t bios_data_read(uint16_t offset);
void bios_data_write(uint16_t offset, uint8_t value);

// The rows of a text screen: an EGA or VGA keeps them, less one, in the row
// byte; a CGA or MDA keeps none and always shows the standard 25.
const uint8_t STANDARD_ROWS = 25;
inline uint8_t rows_of_row_byte(uint8_t row_byte) { return static_cast<uint8_t>(row_byte + 1); }
inline uint8_t row_byte_of_rows(uint8_t rows) { return static_cast<uint8_t>(rows - 1); }
// The largest text screen: 80 x 50, a VGA's 8 x 8 font in 400 scan lines.
const uint8_t LARGEST_COLUMNS = 80, LARGEST_ROWS = 50;
const uint16_t LARGEST_SCREEN_CELLS = LARGEST_COLUMNS * LARGEST_ROWS;

// Text cells (character in the low byte, attribute in the high byte) of the
// display memory at segment:0, counted in cells.
const uint16_t MONO_TEXT_SEGMENT = 0xB000;   // BIOS mode 7
const uint16_t COLOR_TEXT_SEGMENT = 0xB800;  // every other text mode
const uint16_t TEXT_MEMORY_BYTES = 0x8000;   // the display memory at a text mode's segment
inline uint16_t text_segment(uint8_t bios_mode) {
    return bios_mode == 7 ? MONO_TEXT_SEGMENT : COLOR_TEXT_SEGMENT;
}
uint16_t text_cell_read(uint16_t segment, uint16_t index);
void text_cell_write(uint16_t segment, uint16_t index, uint16_t cell);

uint8_t key_read();             // one code, no echo, no break check
void wait_ms(uint16_t milliseconds);

// ---- Operating-system side ----
// The longest name the file calls take, terminator included: DOS's 80,
// or as long as the kernel's paths.
extern const uint16_t NAME_SIZE;

struct Date {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};
Date read_today();

// Handles are >= 0; a negative value is a failure.
// An existing file, for reading only, binary: a file others protect still
// reads. Where names have a case and the exact name is missing, a name that
// differs only in case is found and written over `name`.
int16_t file_open_read(char* name);
// The same, but no folder is read for a name in another case: it is found
// among those a run has listed already, else only all in upper or all in
// lower case, as copies from DOS spell it (where names have no case, the
// same as file_open_read).
int16_t file_open_read_known(char* name);
int16_t file_read(int16_t handle, void* buffer, uint16_t count);    // bytes read, 0 at end
int16_t file_write(int16_t handle, const void* buffer, uint16_t count);  // bytes written
int16_t file_close(int16_t handle);            // 0, or negative if data may be lost
// Whether replacing `target` would change `name`, a file that is there: the
// two are one file however spelled (another path, another case where names
// have none, a hard link, `name` a link to the target; `name` as
// file_open_read finds it, in another case where the exact name is
// missing). By identity alone, never by contents; a link as the target is a
// file of its own where the replacement replaces the link itself.
bool one_file(const char* target, const char* name);
// `name` as the system takes it, for its last part: DOS's full name (cut to
// 8.3, in upper case), Windows' full path (trailing dots and blanks dropped);
// `name` itself where the system takes a name as written.
const char* stored_name(const char* name);
// Whether `second`, which one_file tells from `first`, already holds what a
// copy of `first` would give: where comparing is cheap, a file of the same
// bytes (DOS does not compare).
bool same_file(const char* first, const char* second);

// One step of a copy from `source` to `target`: the next bytes of the
// source, through `buffer` of `size` bytes or in larger steps where the
// platform moves the bytes itself.
const int8_t COPY_MOVED = 1, COPY_END = 0, COPY_READ_FAILED = -1, COPY_WRITE_FAILED = -2;
int8_t file_copy_step(int16_t source, int16_t target, uint8_t* buffer, uint16_t size);

// Replacing a file whole: what is written goes to a new file beside the
// target, which takes the target's place only once it is complete, so that
// the target is either replaced whole or left exactly as it was.
// Before the first file is opened for reading: the run takes the rights that
// replacing `target` calls for (on a system with users, root in the folders
// of a board's user becomes that user for the rest of the run), or with ""
// those of a run in the current folder, for reading alone; false when the
// run may not go on at all, and then nothing may be opened.
bool replacement_prepare(const char* target);
// Every check replacement_open makes before it makes or writes anything,
// for a dry run: 0 when the target could be replaced, else what
// replacement_open would return.
int16_t replacement_check(const char* target);
// The handle to write to; negative when the target cannot be replaced
// (a file that may not be written, a directory, a missing directory), and
// REPLACEMENT_NO_ROOM when the target could be written but no new file
// could be made beside it (a full directory).
int16_t replacement_open(const char* target);
const int16_t REPLACEMENT_NO_ROOM = -2;
// Puts what was written in the target's place; false when that fails, and
// then the target is as it was and nothing is left behind, unless
// replacement_kept names where the new file had to be left.
bool replacement_commit(int16_t handle, const char* target);
// After a failed commit: the new file, when it could not take the target's
// name after the old target was gone and so holds the only copy; else null.
const char* replacement_kept();
// Throws what was written away; the target stays as it was.
void replacement_abandon(int16_t handle);

void stdout_write(const char* text);  // a text stream: "\n" becomes the line end

// Exit statuses, as this platform's callers read them: on DOS a finished
// job keeps the status 1 that batch files have always seen and a failure is
// 2; on Unix 0, 1 and 2 as its convention has them.
extern const uint8_t STATUS_DONE;     // the job is done
extern const uint8_t STATUS_WARNING;  // done, but the sysop should look (a hosted log says why)
extern const uint8_t STATUS_FAILED;   // it could not be done: a warning was shown
extern const uint8_t STATUS_USAGE;    // the command line was not right: the help was shown
// The help shown as DOS users ask for it: DATEFLIP without a word (or with
// "/?"), ROWSY with any. On DOS 1, as a finished job; elsewhere the
// command line was not right.
extern const uint8_t STATUS_HELP;

// The one way a program ends: nothing is written, the screen stays as it is.
[[noreturn]] void end_program(uint8_t status);

// The start-up contract. A back end's start-up hands the arguments to
// program_start, which the console supplies: it takes its state from the
// screen, runs program_main and ends with its status. Each program supplies
// program_main; the count excludes the program's own name. A program that
// asks only whether it was given any may be built with a start-up that
// tells just that: a count of 0 or 1, and no list. A switch, where the
// system's users write them, is the start-up's: the help asked for (DOS's
// "/?") is a count of 0, one the program does not take a count of 2, as a
// wrong command line.
[[noreturn]] void program_start(int count, char** arguments);
int program_main(int count, char** arguments);
