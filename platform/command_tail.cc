#include "command_tail.h"

// The two passes of the split. First the words into `storage`: each
// blank, tab or quote that ends a word becomes a zero, and one zero only:
// storage[0] stays zero, so that out[-1] is zero where no word is being
// collected, and an empty word, as from "", is no argument. The words end
// with two zeros (or three).
static void collect_words(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE]) {
    if (length > COMMAND_TAIL_SIZE) length = COMMAND_TAIL_SIZE;
    const char* end = tail + length;
    storage[0] = 0;
    char* out = storage + 1;
    bool quoted = false;
    for (const char* p = tail; p < end && *p && *p != '\r'; ++p) {
        char c = *p;
        if (c == '\\' && p + 1 < end && p[1] == '"') c = *++p;  // a literal quote
        else if (c == '"') quoted = !quoted, c = 0;
        else if (!quoted && (c == ' ' || c == '\t')) c = 0;
        if (c || out[-1]) *out++ = c;
    }
    out[0] = 0;
    out[1] = 0;
}

// Then a pointer to each word, and their count.
static int list_words(char (&storage)[ARGUMENT_STORAGE_SIZE], char* (&arguments)[MAX_ARGUMENTS]) {
    int count = 0;
    for (char* p = storage + 1; *p;) {
        arguments[count++] = p;
        while (*p++) {
        }
    }
    return count;
}

int split_command_tail(const char* tail, uint16_t length, char (&storage)[ARGUMENT_STORAGE_SIZE],
                       char* (&arguments)[MAX_ARGUMENTS]) {
    collect_words(tail, length, storage);
    return list_words(storage, arguments);
}

// A word is made by anything but a quote that stands inside quotes or is no
// blank; a backslash, even before a quote, is such a thing.
bool any_argument(const char* tail, uint16_t length) {
    if (length > COMMAND_TAIL_SIZE) length = COMMAND_TAIL_SIZE;
    bool quoted = false;
    for (const char *p = tail, *end = tail + length; p < end && *p && *p != '\r'; ++p) {
        if (*p == '"') quoted = !quoted;
        else if (quoted || (*p != ' ' && *p != '\t')) return true;
    }
    return false;
}
