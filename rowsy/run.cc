#include "../console/console.h"
#include "../platform/platform.h"
#include "rowsy.h"

// Read once: after a switch to 50 rows the same run must not switch back.
static TextInfo text_info;

int run_rowsy(int count, char** /*arguments*/) {
    if (count > 0) show_help_page();
    query_text_info(&text_info);
    if (text_info.screen_rows == 25) set_text_mode(MODE_TALL_80);
    if (text_info.screen_rows == 50) set_text_mode(MODE_COLOR_80);
    return 0;
}

int program_main(int count, char** arguments) { return run_rowsy(count, arguments); }
