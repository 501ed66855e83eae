// A copy's step on DOS: one block through the program's buffer.
#include "../platform/platform.h"

int8_t file_copy_step(int16_t source, int16_t target, uint8_t* buffer, uint16_t size) {
    int16_t count = file_read(source, buffer, size);
    if (count <= 0) return count < 0 ? COPY_READ_FAILED : COPY_END;
    return file_write(target, buffer, static_cast<uint16_t>(count)) == count ? COPY_MOVED : COPY_WRITE_FAILED;
}
