// A folder's names as listed, for every hosted back end: the names that a
// program's listing keeps (snapshot_read is the back end's), each with
// whether a run could open it, and the names a back end keeps to find one
// in another case. Kept as long as the folder's list is; once sorted, in the
// order that finds a name as a run's file_open_read finds it.
#include <stdlib.h>
#include <string.h>

#include "hosted.h"

void names_clear(NameList* list) { list->count = 0, list->pool_used = 0, list->sorted = false; }

bool names_add(NameList* list, const char* name, const char* unusable) {
    size_t length = strlen(name) + 1;
    // Each store grown to twice what it needs, so that a folder of any size costs few copies.
    if (list->pool_used + length > list->pool_size) {
        size_t grown = (list->pool_used + length) * 2;
        char* larger = static_cast<char*>(realloc(list->pool, grown));
        if (!larger) return false;
        list->pool = larger;
        list->pool_size = grown;
    }
    if (list->count == list->room) {
        if (list->room > UINT32_MAX / 2) return false;
        uint32_t grown = list->room ? list->room * 2 : 1024;
        auto* larger = static_cast<NameEntry*>(realloc(list->entries, grown * sizeof *list->entries));
        if (!larger) return false;
        list->entries = larger;
        list->room = grown;
    }
    memcpy(list->pool + list->pool_used, name, length);
    list->entries[list->count++] = NameEntry{list->pool_used, unusable};
    list->pool_used += length;
    list->sorted = false;
    return true;
}

// Names equal but for case together, for the search; within a group in
// byte order, so that the warnings come in the same order every time.
static const char* sorted_pool;
static int by_name(const void* a, const void* b) {
    const char* x = sorted_pool + static_cast<const NameEntry*>(a)->name;
    const char* y = sorted_pool + static_cast<const NameEntry*>(b)->name;
    int folded = name_case_compare(x, y);
    return folded ? folded : strcmp(x, y);
}

void names_sort(NameList* list) {
    sorted_pool = list->pool;
    if (list->count) qsort(list->entries, list->count, sizeof list->entries[0], by_name);
    list->sorted = true;
}

const char* names_at(const NameList& list, uint32_t index) { return list.pool + list.entries[index].name; }

// The name itself where it is there, as the file calls find it; else the
// case rule's pick, the first in byte order of those equal to it but for case.
static bool better(const NameList& list, const char* entry, const char* name, int32_t best) {
    if (name_case_compare(entry, name) != 0) return false;
    if (best < 0) return true;
    const char* kept = names_at(list, uint32_t(best));
    return strcmp(kept, name) != 0 && (strcmp(entry, name) == 0 || strcmp(entry, kept) < 0);
}

int32_t names_find(const NameList& list, const char* name) {
    // Unsorted (a run's one look): each name once.
    if (!list.sorted) {
        int32_t best = -1;
        for (uint32_t i = 0; i < list.count; ++i)
            if (better(list, names_at(list, i), name, best)) best = int32_t(i);
        return best;
    }
    uint32_t low = 0, high = list.count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (name_case_compare(names_at(list, middle), name) < 0) low = middle + 1;
        else high = middle;
    }
    if (low == list.count || name_case_compare(names_at(list, low), name) != 0) return -1;
    for (uint32_t i = low; i < list.count && name_case_compare(names_at(list, i), name) == 0; ++i)
        if (strcmp(names_at(list, i), name) == 0) return int32_t(i);
    return int32_t(low);
}

// ---- The program's listing ----

static NameList listing;

void snapshot_clear() { names_clear(&listing); }
bool snapshot_add(const char* name, const char* unusable) { return names_add(&listing, name, unusable); }
void snapshot_sort() { names_sort(&listing); }
uint32_t snapshot_count() { return listing.count; }
const char* snapshot_name(uint32_t index) { return names_at(listing, index); }
const char* snapshot_unusable(uint32_t index) { return listing.entries[index].unusable; }
int32_t snapshot_find(const char* name) { return names_find(listing, name); }
