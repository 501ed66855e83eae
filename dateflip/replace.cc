#include "../console/console.h"
#include "../platform/platform.h"
#include "dateflip.h"
#include "rules.h"

#include "dateflip_texts.h"

uint8_t copy_buffer[COPY_BLOCK_SIZE];

[[noreturn]] void warn_could_not(const char* what, const char* name, const char* reason) {
    clear_screen();
    set_text_color(15);
    move_cursor(1, 2);
    print_packed(DATEFLIP_PACKED_WARNING);
    console_print(what, name);
    warning_shown(what, name, reason);
    pause_ms(5);
    end_program(STATUS_FAILED);
}

[[noreturn]] void warn_cannot_open(const char* name) { warn_could_not("open %s", name); }

// Opens the first candidate that is there, noting each miss on its row.
static int16_t open_source(char** source_name) {
    static char missed[] = "Error n";  // n: the candidate's number
    for (uint8_t i = 0; i < CANDIDATE_COUNT; ++i) {
        // A rule of the day comes after the dated and the annual file, before the general one.
        if (i == CANDIDATE_COUNT - 1) read_rules();
        int16_t handle = i == CANDIDATE_COUNT - 1 ? open_rule_source(source_name) : -1;
        if (handle >= 0) return handle;
        handle = open_candidate(candidate_names[i]);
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

static bool is_digit(char c) { return static_cast<uint8_t>(c - '0') < 10; }

// Whether `name` has the form of the candidate `form`: any digit for any
// other, a letter in either case. That candidate on some other day.
static bool same_form(const char* name, const char* form) {
    for (;; ++name, ++form) {
        char a = *name, b = *form;
        if (is_digit(b) ? !is_digit(a) : (a ^ b) & ~0x20) return false;  // the forms' letters, in any case
        if (!b) return !a;
    }
}

// Whether replacing `target` would change the display file `name`: `name`
// itself in the folder when the target's last part has its form, else the
// file that `name` is, however the target names it.
static bool changes(const char* target, const char* last_part, const char* name) {
    return one_file(target, same_form(last_part, name) ? last_part : name);
}

// The display files are only read: the target may not be one of today's
// candidates under any name, nor a display file of any day in their folder
// (its last part of a candidate's form, and that folder's file), nor the
// rules file or a file it names. A name of that form elsewhere, or a new
// one, loses nothing.
static bool is_display_file(const char* target) {
    // The last part as the system takes it: DOS cuts 0101DISPX.DF to
    // 0101DISP.DF, Windows drops the dot of 0101DISP.DF.
    const char* last_part = stored_name(target);
    for (const char* p = last_part; char c = *p++;) {
        switch (c) {
        case '/':
        case '\\':
        case ':': last_part = p;
        }
    }
    for (char* candidate = candidate_names[0]; candidate != candidate_names[CANDIDATE_COUNT]; candidate += DATE_NAME_SIZE)
        if (changes(target, last_part, candidate)) return true;
    read_known_rules();
    if (changes(target, last_part, rules_name)) return true;
    char name[RULE_NAME_SIZE];
    for (start_rule_walk(); next_rule_file(name);)
        if (changes(target, last_part, name)) return true;
    return false;
}

// Names what would be copied, on standard output, and touches nothing.
[[noreturn]] static void show_dry_run(const char* source_name) {
    stdout_write("would copy ");
    stdout_write(source_name);
    stdout_write(" to ");
    write_shown_name(target_name, stdout_write);
    stdout_write(rule_of_source());
    stdout_write("\n");
    end_program(STATUS_DONE);
}

// A target that is there but has no room for a new file beside it could not be written.
[[noreturn]] static void warn_not_replaceable(int16_t refusal) {
    warn_could_not(refusal == REPLACEMENT_NO_ROOM ? "write %s" : "open %s", target_name);
}

void replace_target() {
    // The rights the run should have, before anything is opened.
    if (!replacement_prepare(target_name)) warn_cannot_open(target_name);
    char* source_name;
    int16_t source = open_source(&source_name);
    // The display files are only read, for a dry run too: checked once the
    // candidates are found as a run finds them, and before anything is written.
    if (is_display_file(target_name)) warn_could_not("open %s", target_name, "a display file, which DATEFLIP only reads");

    // The source itself as the target already holds what the copy would give.
    bool in_place = same_file(source_name, target_name);
    // A dry run ends as the run would, but for what only writing can tell.
    if (dry_run_requested()) {
        file_close(source);
        int16_t refusal = in_place ? 0 : replacement_check(target_name);
        if (refusal < 0) warn_not_replaceable(refusal);
        show_dry_run(source_name);
    }
    if (in_place) {
        file_close(source);
        return;
    }

    int16_t target = replacement_open(target_name);
    if (target < 0) {
        file_close(source);
        warn_not_replaceable(target);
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
