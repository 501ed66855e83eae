// hold FILE MILLISECONDS READY [read-write]: opens FILE as a node of a
// board holds its screen open, sharing nothing (or letting others read and
// write it, but not delete or replace it), writes READY once it has it, and
// lets it go after MILLISECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "read-write") == 0)) return 2;
    DWORD sharing = argc == 5 ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    FILE* ready = std::fopen(argv[3], "wb");
    if (!ready || std::fclose(ready) != 0) return 2;
    Sleep(DWORD(std::atoi(argv[2])));
    CloseHandle(file);
    return 0;
}
