#include "../console/console.h"
#include "../platform/platform.h"
#include "dateflip.h"
#include "rules.h"

#include "dateflip_texts.h"

const char* target_name;

[[noreturn]] void run_dateflip(int count, char** arguments) {
    if (check_requested()) show_check(count, arguments);
    // No target: the calendar where it was asked for (it takes none), else
    // the help. More than the target (or a start-up's word for a switch not
    // taken) is a wrong command line, which a batch file must tell from a
    // finished job.
    if (count != 1) {
        if (list_requested()) show_calendar();
        // STATUS_USAGE after any word, else STATUS_HELP: in this form the fewest bytes on DOS.
        show_help_pages(static_cast<uint8_t>(STATUS_HELP + (count != 0) * (STATUS_USAGE - STATUS_HELP)));
    }

    // A name longer than the file calls take is refused whole: cut short it could name another file.
    target_name = arguments[0];
    for (uint16_t length = 0; target_name[length]; ++length)
        if (length == NAME_SIZE - 1) warn_cannot_open(target_name);

    compose_date_names();
    replace_target();

    set_text_color(9);
    clear_screen();
    move_cursor(1, 2);
    print_packed(DATEFLIP_PACKED_COMPLETE);
    pause_ms(2000);
    show_closing_hint();
}

[[noreturn]] void show_closing_hint() {
    stdout_write("\n\nType: DATEFLIP for help on this program.\n");
    end_program(STATUS_DONE);
}
