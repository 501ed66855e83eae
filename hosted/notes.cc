// The lines for the sysop's eye that a run's file calls leave for its end
// (hosted/log.cc writes them): each a fixed format and copies of its names,
// which may be gone from their buffers by then; and the name of the program
// that they, as every message, go by (the start-up sets it).
#include <string.h>

#include "hosted.h"

const char* program_name = "";

static const int MAX_NOTES = 16;
static SysopNote notes[MAX_NOTES];
static int note_count;
// Room for a few notes naming the longest paths; a name that does not fit is cut.
static char pool[1 << 16];
static size_t pool_used;

static const char* kept(const char* part) {
    if (!part) return "";
    size_t length = strlen(part), room = sizeof pool - pool_used;
    if (!room) return "";
    if (length >= room) length = room - 1;
    char* copy = pool + pool_used;
    memcpy(copy, part, length);
    copy[length] = 0;
    pool_used += length + 1;
    return copy;
}

void sysop_note(const char* format, const char* a, const char* b, const char* c) {
    if (note_count == MAX_NOTES) return;
    notes[note_count++] = SysopNote{format, {kept(a), kept(b), kept(c)}};
}

int sysop_note_count() { return note_count; }

const SysopNote& sysop_note_at(int index) { return notes[index]; }
