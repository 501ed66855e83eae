// Files that another program holds open: a node of the board still sending
// the logon screen to a caller (at 2400 bps a 2 KB screen takes some 8 s),
// or an editor that has a holiday screen open at midnight. The run waits for
// them rather than lose the day's screen, but not for ever: all its waits
// together last at most HELD_WAIT_MS, and after the first second of each a
// line on standard error says which file it waits for.
#include <stdio.h>
#include <string.h>

#include "win.h"

static const DWORD HELD_WAIT_MS = 30000, HELD_STEP_MS = 100, HELD_NOTE_AFTER_MS = 1000;

// The time the run's waits have taken so far, and the file of the wait under way.
static ULONGLONG waited_ms;
static const char* waiting_for;
static ULONGLONG waiting_since;
static bool noted;

bool held_open(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

bool wait_while_held(const char* name) {
    if (waited_ms >= HELD_WAIT_MS) return false;
    if (!waiting_for || strcmp(waiting_for, name) != 0) {
        waiting_for = name;
        waiting_since = waited_ms;
        noted = false;
    }
    if (!noted && waited_ms - waiting_since >= HELD_NOTE_AFTER_MS) {
        noted = true;
        static char note[3 * WIDE_PATH + 128];
        int length = snprintf(note, sizeof note, "%s: waiting for %s, which another program has open\n", program_name,
                              name);
        if (length > 0) write_text(2, note, size_t(length) < sizeof note ? size_t(length) : sizeof note - 1);
    }
    ULONGLONG before = GetTickCount64();
    Sleep(HELD_STEP_MS);
    waited_ms += GetTickCount64() - before;
    return true;
}
