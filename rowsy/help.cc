#include "../console/console.h"
#include "../platform/platform.h"
#include "rowsy.h"

#include "rowsy_texts.h"

// Drawn on the start-up background; no key is awaited and the mode is left alone.
[[noreturn]] void show_help_page() {
    clear_screen();
    set_text_color(9);
    move_cursor(1, 1);
    print_packed(ROWSY_PACKED_TITLE);
    set_text_color(7);
    print_packed(ROWSY_PACKED_PAGE);
    end_program(STATUS_HELP);
}
