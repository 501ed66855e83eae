// SCRPREP file: sets the mode, font, screen contents and cursor of a scenario.
#include "../../console/console.h"
#include "../../dos/test_services.h"
#include "../../platform/platform.h"
#include "../dos_files.h"

static uint16_t cells[80 * 50];

int program_main(int count, char** arguments) {
    if (count != 1) return 2;
    int16_t file = file_open_existing(arguments[0]);
    if (file < 0) return 2;
    PrepHeader prep;
    file_read(file, &prep, sizeof prep);
    file_read(file, cells, static_cast<uint16_t>(prep.rows * 160));
    file_close(file);

    // A VGA keeps the scan lines chosen for the next mode set, so choose them every time.
    video_select_scan_lines(prep.lines_350 ? 1 : 2);
    video_set_mode(prep.mode);
    if (prep.font == 1) video_load_8x8_font();
    if (prep.font == 2) video_load_8x14_font();
    uint8_t rows = 25;
    if (video_ega_info() != NO_EGA) rows = static_cast<uint8_t>(bios_data_read(BDA_ROWS_MINUS_ONE) + 1);
    if (rows > prep.rows) rows = prep.rows;
    uint8_t columns;
    uint16_t segment = video_read_mode(&columns) == 7 ? MONO_TEXT_SEGMENT : COLOR_TEXT_SEGMENT;
    for (uint16_t i = 0; i < rows * 80; ++i) text_cell_write(segment, i, cells[i]);
    video_set_cursor(prep.cursor_row, prep.cursor_column);
    return 0;
}
