// The display files of a folder (the calendar's, --list, and a run's lookup
// of a name in another case), for every hosted back end: the names its
// listing found, each with whether a run could open it, kept as long as
// the folder's list is; once sorted, in the order that finds a candidate as
// a run's file_open_read finds it. The listing itself, snapshot_read, is the
// back end's (files.cc).
#include <stdlib.h>
#include <string.h>

#include "../platform/calendar.h"
#include "hosted.h"

// The names one after another in a pool that grows, each entry its offset there.
struct SnapshotEntry {
    size_t name;
    const char* unusable;  // nullptr: it opens
};
static char* pool;
static size_t pool_used, pool_size;
static SnapshotEntry* snapshot;
static uint32_t snapshot_size, snapshot_room;
static bool sorted;

void snapshot_clear() { snapshot_size = 0, pool_used = 0, sorted = false; }

bool snapshot_add(const char* name, const char* unusable) {
    size_t length = strlen(name) + 1;
    // Each store grown to twice what it needs, so that a folder of any size costs few copies.
    if (pool_used + length > pool_size) {
        size_t grown = (pool_used + length) * 2;
        char* larger = static_cast<char*>(realloc(pool, grown));
        if (!larger) return false;
        pool = larger;
        pool_size = grown;
    }
    if (snapshot_size == snapshot_room) {
        if (snapshot_room > UINT32_MAX / 2) return false;
        uint32_t grown = snapshot_room ? snapshot_room * 2 : 1024;
        auto* larger = static_cast<SnapshotEntry*>(realloc(snapshot, grown * sizeof *snapshot));
        if (!larger) return false;
        snapshot = larger;
        snapshot_room = grown;
    }
    memcpy(pool + pool_used, name, length);
    snapshot[snapshot_size++] = SnapshotEntry{pool_used, unusable};
    pool_used += length;
    sorted = false;
    return true;
}

// Names equal but for case together, for the search; within a group in
// byte order, so that the warnings come in the same order every time.
static int snapshot_order(const void* a, const void* b) {
    const char* x = pool + static_cast<const SnapshotEntry*>(a)->name;
    const char* y = pool + static_cast<const SnapshotEntry*>(b)->name;
    int folded = name_case_compare(x, y);
    return folded ? folded : strcmp(x, y);
}

void snapshot_sort() {
    if (snapshot_size) qsort(snapshot, snapshot_size, sizeof snapshot[0], snapshot_order);
    sorted = true;
}

uint32_t snapshot_count() { return snapshot_size; }
const char* snapshot_name(uint32_t index) { return pool + snapshot[index].name; }
const char* snapshot_unusable(uint32_t index) { return snapshot[index].unusable; }

// The name itself where it is there, as the file calls find it; else the
// case rule's pick, the first in byte order of those equal to it but for case.
static bool better(const char* entry, const char* name, int32_t best) {
    if (name_case_compare(entry, name) != 0) return false;
    if (best < 0) return true;
    const char* kept = snapshot_name(uint32_t(best));
    return strcmp(kept, name) != 0 && (strcmp(entry, name) == 0 || strcmp(entry, kept) < 0);
}

int32_t snapshot_find(const char* name) {
    // Unsorted (a run's one look): each name once.
    if (!sorted) {
        int32_t best = -1;
        for (uint32_t i = 0; i < snapshot_size; ++i)
            if (better(snapshot_name(i), name, best)) best = int32_t(i);
        return best;
    }
    uint32_t low = 0, high = snapshot_size;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (name_case_compare(snapshot_name(middle), name) < 0) low = middle + 1;
        else high = middle;
    }
    if (low == snapshot_size || name_case_compare(snapshot_name(low), name) != 0) return -1;
    for (uint32_t i = low; i < snapshot_size && name_case_compare(snapshot_name(i), name) == 0; ++i)
        if (strcmp(snapshot_name(i), name) == 0) return int32_t(i);
    return int32_t(low);
}
