// lasterr STATUS FILE: writes the status as one byte, as LASTERR does on
// DOS, from the batch file's %ERRORLEVEL%.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    unsigned char status = static_cast<unsigned char>(std::atoi(argv[1]));
    FILE* f = std::fopen(argv[2], "wb");
    if (!f) return 2;
    bool written = std::fwrite(&status, 1, 1, f) == 1;
    return std::fclose(f) == 0 && written ? 0 : 2;
}
