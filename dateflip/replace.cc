#include "../console/console.h"
#include "../platform/platform.h"
#include "dateflip.h"
#include "rules.h"

#include "dateflip_texts.h"

uint8_t copy_buffer[COPY_BLOCK_SIZE];

[[noreturn]] void warn_could_not(const char* what, const char* name) {
    clear_screen();
    set_text_color(15);
    move_cursor(1, 2);
    print_packed(DATEFLIP_PACKED_WARNING);
    console_print(what, name);
    warning_shown(what, name);
    pause_ms(5);
    end_program(STATUS_FAILED);
}

[[noreturn]] void warn_cannot_open(const char* name) { warn_could_not("open %s", name); }

// Opens the first candidate that is there, noting each miss on its row.
static int16_t open_source(char** source_name) {
    static char missed[] = "Error n";  // n: the candidate's number
    for (uint8_t i = 0; i < CANDIDATE_COUNT; ++i) {
        // A rule of the day comes after the dated and the annual file, before the general one.
        int16_t handle = i == CANDIDATE_COUNT - 1 ? open_rule_source(source_name) : -1;
        if (handle >= 0) return handle;
        handle = file_open_read(candidate_names[i]);
        if (handle >= 0) {
            *source_name = candidate_names[i];
            return handle;
        }
        move_cursor(1, i + 2);
        missed[6] = static_cast<char>('1' + i);
        console_print(missed);
    }
    pause_ms(5);
    warn_could_not("find GENERAL.DF");
}

// Names what would be copied, on standard output, and touches nothing.
[[noreturn]] static void show_dry_run(const char* source_name) {
    stdout_write("would copy ");
    stdout_write(source_name);
    stdout_write(" to ");
    stdout_write(target_name);
    stdout_write(rule_of_source(source_name));
    stdout_write("\n");
    end_program(STATUS_DONE);
}

void replace_target() {
    char* source_name;
    int16_t source = open_source(&source_name);
    if (dry_run_requested()) {
        file_close(source);
        show_dry_run(source_name);
    }

    // The source itself as the target already holds what the copy would give.
    if (same_file(source_name, target_name)) {
        file_close(source);
        return;
    }

    // A target that is there but has no room for a new file beside it could not be written.
    int16_t target = replacement_open(target_name);
    if (target < 0) {
        file_close(source);
        warn_could_not(target == REPLACEMENT_NO_ROOM ? "write %s" : "open %s", target_name);
    }

    // The copy goes to a new file; the target is replaced only once all of
    // it is there, so a failure on the way leaves the old target whole.
    int8_t step;
    while ((step = file_copy_step(source, target, copy_buffer, COPY_BLOCK_SIZE)) == COPY_MOVED) {
    }
    file_close(source);
    if (step != COPY_END) replacement_abandon(target);
    if (step == COPY_READ_FAILED) warn_could_not("read %s", source_name);
    if (step != COPY_END || !replacement_commit(target, target_name)) {
        // The old target is gone and the new file could not take its name: it holds the only copy.
        if (const char* kept = replacement_kept()) warn_could_not("rename %s", kept);
        warn_could_not("write %s", target_name);
    }
}
