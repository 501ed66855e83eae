#include "../console/console.h"
#include "../platform/platform.h"
#include "dateflip.h"

uint8_t copy_buffer[COPY_BLOCK_SIZE];

[[noreturn]] void warn_and_end(const char* format, const char* name) {
    clear_screen();
    set_text_color(15);
    move_cursor(1, 2);
    console_print(format, name);
    set_text_color(7);
    pause_ms(5);
    end_program(1);
}

[[noreturn]] void warn_cannot_open(const char* name) { warn_and_end("WARNING! Could NOT open %s", name); }

[[noreturn]] static void warn_cannot_write() { warn_and_end("WARNING! Could NOT write %s", target_name); }

// Opens the first candidate that is there, noting each miss on its row.
static int16_t open_source(const char** source_name) {
    static const char* const missed[] = {"Error 1", "Error 2", "Error 3"};
    const char* const candidates[] = {dated_name, annual_name, fallback_name};
    for (uint8_t i = 0; i < 3; ++i) {
        int16_t handle = file_open_existing(candidates[i]);
        if (handle >= 0) {
            *source_name = candidates[i];
            return handle;
        }
        move_cursor(1, i + 2);
        console_print(missed[i]);
    }
    pause_ms(5);
    warn_and_end("WARNING! Could NOT find GENERAL.DF");
}

void replace_target() {
    const char* source_name;
    int16_t source = open_source(&source_name);

    // Opening the source itself as the target would cut it to nothing; it
    // already holds what the copy would give.
    if (same_file(source_name, target_name)) {
        file_close(source);
        return;
    }

    int16_t target = file_create(target_name);
    if (target < 0) {
        file_close(source);
        warn_cannot_open(target_name);
    }

    int16_t count;
    while ((count = file_read(source, copy_buffer, COPY_BLOCK_SIZE)) > 0) {
        if (file_write(target, copy_buffer, count) != count) {
            file_close(source);
            file_close(target);
            warn_cannot_write();
        }
    }
    file_close(source);
    if (file_close(target) < 0) warn_cannot_write();
    if (count < 0) warn_and_end("WARNING! Could NOT read %s", source_name);
}
