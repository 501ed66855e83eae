// One file on Windows however it is named: the volume and the file's
// number on it; and a file that holds what another does.
#include "../platform/platform.h"
#include "win.h"

static wchar_t first_wide[WIDE_PATH], second_wide[WIDE_PATH];

static HANDLE open_attributes(const wchar_t* name) {
    return CreateFileW(name, FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

static long read_some(intptr_t file, char* into, size_t size) {
    DWORD got = 0;
    return ReadFile(reinterpret_cast<HANDLE>(file), into, DWORD(size), &got, nullptr) ? long(got) : -1;
}

// Whether the two open files are one: the volume and the file's number on
// it, through case, short names, "\\?\" and SUBST drives.
static bool one_file_of(HANDLE a, HANDLE b, const BY_HANDLE_FILE_INFORMATION& ia, const BY_HANDLE_FILE_INFORMATION& ib) {
    bool numbered = ia.nFileIndexHigh || ia.nFileIndexLow;
    if (numbered)
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    // A file system without file numbers: the final paths.
    static wchar_t pa[WIDE_PATH], pb[WIDE_PATH];
    DWORD la = GetFinalPathNameByHandleW(a, pa, WIDE_PATH, 0), lb = GetFinalPathNameByHandleW(b, pb, WIDE_PATH, 0);
    return la && lb && la < WIDE_PATH && lb < WIDE_PATH && CompareStringOrdinal(pa, -1, pb, -1, TRUE) == CSTR_EQUAL;
}

// The two files opened for their attributes: whether both are there, with
// what GetFileInformationByHandle tells of each, and whether they are one.
static bool identify(const char* first, const char* second, BY_HANDLE_FILE_INFORMATION* ia,
                     BY_HANDLE_FILE_INFORMATION* ib, bool* same) {
    *same = false;
    if (!wide_name(first, first_wide) || !wide_name(second, second_wide)) return false;
    HANDLE a = open_attributes(first_wide), b = open_attributes(second_wide);
    bool known = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileInformationByHandle(a, ia) &&
                 GetFileInformationByHandle(b, ib);
    if (known) *same = one_file_of(a, b, *ia, *ib);
    if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    return known;
}

const char* stored_name(const char* name) {
    static wchar_t wide[WIDE_PATH];
    static char stored[3 * WIDE_PATH];
    if (!wide_name(name, wide, true)) return name;
    return utf8_of(wide, int(wcslen(wide)), stored, sizeof stored) > 0 ? stored : name;
}

bool one_file(const char* target, const char* name) {
    BY_HANDLE_FILE_INFORMATION it, in;
    bool same;
    return identify(target, name, &it, &in, &same) && same;
}

bool same_file(const char* first, const char* second) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    bool same;
    bool known = identify(first, second, &ia, &ib, &same);
    if (same || !known) return same;
    // Compared before anything is written: a target in place costs a read, not a copy.
    bool files = !(ia.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(ib.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                 ia.nFileSizeHigh == ib.nFileSizeHigh && ia.nFileSizeLow == ib.nFileSizeLow;
    if (!files) return false;
    HANDLE a = CreateFileW(first_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE b = CreateFileW(second_wide, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileType(a) == FILE_TYPE_DISK &&
           GetFileType(b) == FILE_TYPE_DISK &&
           same_bytes(read_some, reinterpret_cast<intptr_t>(a), reinterpret_cast<intptr_t>(b));
    if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    return same;
}
