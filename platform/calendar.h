// What DATEFLIP's calendar (--list), its check (--check) and the notes of
// its rules take from a hosted system: the display files of the current
// directory, read once and found as a run's file_open_read finds them, and
// lines on the log. Linked only into hosted builds, as the options are.
#pragma once
#include <stdint.h>

// Reads the current directory's names that end in ".DF" (in any case), as
// many as there are, and for each whether a run could open it; nullptr, or
// why the directory could not be read whole, for the log.
const char* snapshot_read();
uint32_t snapshot_count();
const char* snapshot_name(uint32_t index);
// Why a run would pass the file over (unreadable, not a regular file), or
// nullptr when it opens.
const char* snapshot_unusable(uint32_t index);
// The file a run would try for the candidate `name`: the name itself where
// it is there, else the first in byte order of those that differ from it
// only in case; -1 when there is none.
int32_t snapshot_find(const char* name);

// A line on standard error, as the log's lines are: the program's name, then
// `text`, `name` (a control byte as its glyph) and `rest`.
void log_note(const char* text, const char* name, const char* rest);

// The file that the last file_open_read tried is none of the run's
// candidates (a file the program reads for itself, or one it names on the
// log its own way): the notes of the files tried leave it out. What the note
// said: "" when it opened, else why not, the system's reason for a missing
// file too; *missing whether it was missing.
const char* file_tried_forget(bool* missing);
// A line for the log at the end of a run, beside the candidates passed over
// and as they are: "NAME passed over (in DIR, for DATE: REASON)"; the run
// then ends with a warning.
void log_passed_over_at_end(const char* name, const char* reason);
