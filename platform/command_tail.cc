#include "command_tail.h"

int split_command_tail(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE],
                       char* (&arguments)[MAX_ARGUMENTS]) {
    if (length > COMMAND_TAIL_SIZE) length = COMMAND_TAIL_SIZE;
    const char* end = tail + length;
    char* out = storage;
    char* start = out;  // where the argument being collected began
    int count = 0;
    bool quoted = false;
    for (const char* p = tail;; ++p) {
        char c = p < end && *p != '\r' ? *p : 0;
        bool ends_word = c == 0 || c == '"' || (!quoted && (c == ' ' || c == '\t'));
        if (c == '\\' && p + 1 < end && p[1] == '"') {  // a literal quote
            ++p;
            c = '"';
        }
        if (!ends_word) {
            *out++ = c;
            continue;
        }
        // An empty word, as from "", is no argument.
        if (out != start) {
            *out++ = 0;
            arguments[count++] = start;
            start = out;
        }
        if (c == 0) return count;
        if (c == '"') quoted = !quoted;
    }
}
