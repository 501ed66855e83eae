// The copy on Windows: the source read into a block far larger than the
// program's, so that a step costs two calls per megabyte.
#include "../platform/platform.h"
#include "win.h"

int8_t file_copy_step(int16_t source, int16_t target, uint8_t* /*buffer*/, uint16_t /*size*/) {
    static uint8_t block[1 << 20];
    DWORD got = 0;
    if (!ReadFile(handle_at(source), block, sizeof block, &got, nullptr)) {
        file_error = int(GetLastError());
        return COPY_READ_FAILED;
    }
    if (got == 0) return COPY_END;
    size_t done;
    return write_whole(handle_at(target), block, got, &done) ? COPY_MOVED : COPY_WRITE_FAILED;
}
