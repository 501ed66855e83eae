// attrs FILE [ATTRIBUTES]: sets FILE's attributes (hexadecimal, as
// SetFileAttributesW takes them) when given, then writes them as
// GetFileAttributesW reads them back, in hexadecimal, on standard output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    if (argc == 3 && !SetFileAttributesA(argv[1], DWORD(std::strtoul(argv[2], nullptr, 16)))) return 2;
    DWORD attributes = GetFileAttributesA(argv[1]);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 2;
    std::printf("%lx\n", static_cast<unsigned long>(attributes));
    return 0;
}
