#include "command_tail.h"

int split_command_tail(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE],
                       char* (&arguments)[MAX_ARGUMENTS]) {
    if (length > COMMAND_TAIL_SIZE) length = COMMAND_TAIL_SIZE;
    int count = 0;
    uint16_t out = 0;    // next free byte of storage
    uint16_t start = 0;  // where the argument being collected began
    bool quoted = false;
    // Ends the argument being collected; an empty one (as from "") is no argument.
    auto finish = [&]() {
        if (out == start) return;
        storage[out++] = 0;
        arguments[count++] = &storage[start];
        start = out;
    };
    for (uint16_t i = 0; i < length; ++i) {
        char c = tail[i];
        if (c == '\r' || c == 0) break;
        if (c == '\\' && i + 1 < length && tail[i + 1] == '"') {
            storage[out++] = '"';
            ++i;
        } else if (c == '"') {
            finish();
            quoted = !quoted;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            finish();
        } else {
            storage[out++] = c;
        }
    }
    finish();
    return count;
}
