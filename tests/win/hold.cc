// hold FILE MILLISECONDS READY: opens FILE as a node of a board holds its
// screen open, sharing nothing, writes READY once it has it, and lets it go
// after MILLISECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    FILE* ready = std::fopen(argv[3], "wb");
    if (!ready || std::fclose(ready) != 0) return 2;
    Sleep(DWORD(std::atoi(argv[2])));
    CloseHandle(file);
    return 0;
}
