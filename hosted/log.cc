// The log of every hosted run: lines on standard error, each begun with the
// program's name, built in a fixed buffer, what does not fit dropped; a
// name in a line has each control byte as its glyph, so that nothing in the
// log moves the cursor. What the end writes once the terminal is restored:
// the program's own lines, the notes the file calls left, and the
// program's warning where no one may see the screen that shows it.
#include <string.h>
#include <unistd.h>

#include "../platform/hosted_calls.h"
#include "hosted.h"

static Text line = {log_line_buffer, LOG_LINE_SIZE, 0};

void log_put(const char* text) { line.append(text); }

void log_put_name(const char* name) {
    for (; *name; ++name) {
        uint8_t b = static_cast<uint8_t>(*name);
        char glyph[8];
        if (b < 0x20 || b == 0x7F) line.append(glyph, size_t(locale_glyph(b, glyph)));
        else line.append(*name);
    }
}

void log_begin() {
    line.length = 0;
    log_put(program_name);
    log_put(": ");
}

void log_write() {
    if (line.length == line.size) --line.length;  // a line cut short still ends
    line.append('\n');
    write_all(STDERR_FILENO, line.data, line.length);
}

void log_note(const char* text, const char* name, const char* rest) {
    log_begin();
    log_put(text);
    log_put_name(name);
    log_put(rest);
    log_write();
}

void log_stdout_error(int error) {
    log_begin();
    log_put("standard output: ");
    log_put(host_error_text(error));
    log_write();
}

// `format` with each %s a name of `names`, in turn.
static void put_format(const char* format, const char* const* names, int count) {
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            log_put_name(count > 0 && *names ? *names : "");
            ++names, --count;
            ++p;
        } else {
            line.append(*p);
        }
    }
}

// ---- At the end ----

static void (*program_lines)();
static void (*program_warning)();
static bool warned;

void log_at_end(void (*lines)(), void (*warning)()) {
    if (lines) program_lines = lines;
    if (warning) program_warning = warning;
}

void done_with_warning() { warned = true; }

bool log_asks_warning() { return warned; }

void log_write_end() {
    if (program_lines) program_lines();
    for (int i = 0; i < sysop_note_count(); ++i) {
        const SysopNote& note = sysop_note_at(i);
        log_begin();
        put_format(note.format, note.parts, 3);
        log_write();
    }
    // On the screen the warning stands already; without one it goes to the
    // log, and to a log beside a screen no one may see.
    if (program_warning && (!screen_drawn() || warning_logged_beside_screen())) program_warning();
}
