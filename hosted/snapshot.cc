// The display files of a calendar (--list), for every hosted back end: the
// names its listing found, each with whether a run could open it, kept in
// the order that finds a candidate as a run's file_open_read finds it. The
// listing itself, snapshot_read, is the back end's (files.cc).
#include <stdlib.h>
#include <string.h>

#include "../platform/calendar.h"
#include "hosted.h"

static const int MAX_SNAPSHOT = MAX_DISPLAY_FILES;
static const size_t SNAPSHOT_POOL = size_t(MAX_SNAPSHOT) * 24;
static char snapshot_pool[SNAPSHOT_POOL];
static size_t pool_used;
struct SnapshotEntry {
    const char* name;
    const char* unusable;  // nullptr: it opens
};
static SnapshotEntry snapshot[MAX_SNAPSHOT];
static int snapshot_size;

void snapshot_clear() { snapshot_size = 0, pool_used = 0; }

bool snapshot_add(const char* name, const char* unusable) {
    size_t length = strlen(name);
    if (snapshot_size == MAX_SNAPSHOT || pool_used + length + 1 > SNAPSHOT_POOL) return false;
    char* kept = snapshot_pool + pool_used;
    memcpy(kept, name, length + 1);
    pool_used += length + 1;
    snapshot[snapshot_size++] = SnapshotEntry{kept, unusable};
    return true;
}

// Names equal but for case together, for the search; within a group in
// byte order, so that the warnings come in the same order every time.
static int snapshot_order(const void* a, const void* b) {
    const char* x = static_cast<const SnapshotEntry*>(a)->name;
    const char* y = static_cast<const SnapshotEntry*>(b)->name;
    int folded = name_case_compare(x, y);
    return folded ? folded : strcmp(x, y);
}

void snapshot_sort() { qsort(snapshot, size_t(snapshot_size), sizeof snapshot[0], snapshot_order); }

uint16_t snapshot_count() { return uint16_t(snapshot_size); }
const char* snapshot_name(uint16_t index) { return snapshot[index].name; }
const char* snapshot_unusable(uint16_t index) { return snapshot[index].unusable; }

int16_t snapshot_find(const char* name) {
    // The first of the names equal to `name` but for case.
    int low = 0, high = snapshot_size;
    while (low < high) {
        int middle = (low + high) / 2;
        if (name_case_compare(snapshot[middle].name, name) < 0) low = middle + 1;
        else high = middle;
    }
    if (low == snapshot_size || name_case_compare(snapshot[low].name, name) != 0) return -1;
    // The name itself where it is there, as the file calls find it; else the
    // case rule's pick, the group's first in byte order.
    for (int i = low; i < snapshot_size && name_case_compare(snapshot[i].name, name) == 0; ++i)
        if (strcmp(snapshot[i].name, name) == 0) return int16_t(i);
    return int16_t(low);
}
