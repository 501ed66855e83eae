// Standard output and standard error of every hosted back end: text that
// goes on at the screen's cursor where the stream is the display the screen
// is drawn on, and plain text elsewhere; a failed write to standard output
// kept for the end, which says so.
#include <string.h>

#include "hosted.h"

int stdout_error;

// Whether standard output is the display: known once the back end has started.
static bool stdout_on_display;

void output_start() { stdout_on_display = stream_on_display(1); }

void write_text(int fd, const char* text, size_t length) {
    bool on_display = fd == 1 ? stdout_on_display : stream_on_display(fd);
    if (on_display) screen_text_writing();
    if (!write_all(fd, text, length) && fd == 1 && !stdout_error) stdout_error = write_error();
    if (on_display) screen_text_written(text, length);
}

void stdout_write(const char* text) { write_text(1, text, strlen(text)); }
