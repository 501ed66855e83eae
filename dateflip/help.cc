#include "../console/console.h"
#include "../platform/platform.h"
#include "dateflip.h"

#include "dateflip_texts.h"

// A cleared black page with the title in light blue and its rows in light grey.
static void show_page(const uint8_t* page) {
    set_text_color(9);
    set_text_background(0);
    clear_screen();
    move_cursor(1, 1);
    print_packed(DATEFLIP_PACKED_TITLE);
    set_text_color(7);
    print_packed(page);
}

[[noreturn]] void show_help_pages(uint8_t status) {
    show_page(DATEFLIP_PACKED_PAGE_1);
    read_key();
    show_page(DATEFLIP_PACKED_PAGE_2);
    move_cursor(1, 23);
    end_program(status);
}
