// ROWSY: toggles the text screen between 80 x 25 and the tall 8 x 8 mode.
#pragma once

int run_rowsy(int count, char** arguments);
[[noreturn]] void show_help_page();
