// The end of every hosted run: the rules that turn a finished run into a
// status (hosted/statuses.cc), and what a run says at its end without a
// terminal: the screen's rows of a help or a failure, the refused resize,
// and the log's lines on standard error (hosted/log.cc).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "hosted.h"

static void note_refused(const RefusedSwitch& refused) {
    char note[200];
    const char* name = program_name;
    int length;
    const char* display = HOST_DISPLAY_WORD;
    if (!terminal_present())
        length = snprintf(note, sizeof note, "%s: no %s to resize to %d rows\n", name, display, refused.asked);
    else if (refused.got == refused.before)
        length = snprintf(note, sizeof note, "%s: the %s did not resize to %d rows: %s\n", name, display,
                          refused.asked, terminal_refusal_reason());
    else
        length = snprintf(note, sizeof note, "%s: the %s did not resize to %d rows: it has %d\n", name, display,
                          refused.asked, refused.got);
    // A name too long for the note is cut, and the line still ends.
    if (length < 0) return;
    if (size_t(length) >= sizeof note) {
        length = int(sizeof note) - 1;
        note[length - 1] = '\n';
    }
    write_text(STDERR_FILENO, note, size_t(length));
}

void end_program(uint8_t status) {
    bool help_shown = status == STATUS_USAGE || status == STATUS_HELP;
    bool help = help_shown || help_asked;
    if (help_shown && help_asked) status = STATUS_DONE;
    RefusedSwitch refused = screen_refused_switch();
    // Done, but not all of it, or not as it should be: the sysop should look.
    if (status == STATUS_DONE && (refused.asked || stdout_error || log_asks_warning() || sysop_note_count()))
        status = STATUS_WARNING;
    screen_finish();
    if (!screen_drawn() && help) {
        // The help asked for to standard output, that of a usage error to
        // standard error, where a log keeps it.
        screen_record();
        size_t length;
        const char* text = screen_transcript(&length);
        int fd = status == STATUS_DONE ? STDOUT_FILENO : STDERR_FILENO;
        // Help that did not reach standard output was not given, as a version line that did not.
        if (!write_all(fd, text, length) && fd == STDOUT_FILENO) {
            if (!stdout_error) stdout_error = write_error();
            status = STATUS_FAILED;
        }
    }
    terminal_restore();
    log_write_end();
    if (refused.asked) note_refused(refused);
    if (stdout_error) log_stdout_error(stdout_error);
    _exit(status);
}
