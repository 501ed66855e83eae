#include "../console/console.h"
#include "../platform/platform.h"
#include "rowsy.h"

int run_rowsy(int count, char** /*arguments*/) {
    if (count > 0) show_help_page();
    // Read once: after a switch to 50 rows the same run must not switch back.
    TextInfo text_info;
    query_text_info(&text_info);
    // A graphics mode has no rows to toggle, and a font load would draw into its picture.
    if (!is_text_mode(text_info.current_mode)) return 0;
    if (text_info.screen_rows == 25) set_text_mode(MODE_TALL_80);
    // Any tall screen goes back to 25 rows in its own mode: 43 or 50 rows,
    // 40 columns or 80, whoever left it so.
    if (text_info.screen_rows > 25)
        set_text_mode(text_info.current_mode == MODE_TALL_80 ? MODE_COLOR_80 : text_info.current_mode);
    return 0;
}

int program_main(int count, char** arguments) { return run_rowsy(count, arguments); }
