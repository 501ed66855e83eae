// Setting a scenario's screen up from a file, and writing the screen state
// to one: the DOS helpers SCRPREP and SCRDUMP, and the simulated PC's runner.
#include "../../platform/platform.h"
#include "../dos_files.h"
#include "services.h"

static uint16_t cells[LARGEST_SCREEN_CELLS];

int prepare_screen(char* prep_file) {
    int16_t file = file_open_read(prep_file);
    if (file < 0) return 2;
    PrepHeader prep;
    file_read(file, &prep, sizeof prep);
    file_read(file, cells, static_cast<uint16_t>(prep.rows * LARGEST_COLUMNS * 2));
    file_close(file);

    // A VGA keeps the scan lines chosen for the next mode set, so choose them every time.
    video_select_scan_lines(prep.lines_350 ? SCAN_LINES_350 : SCAN_LINES_400);
    video_set_mode(prep.mode);
    if (prep.font == 1) video_load_8x8_font();
    if (prep.font == 2) video_load_8x14_font();
    uint8_t rows = STANDARD_ROWS;
    if (video_ega_info() != NO_EGA) rows = rows_of_row_byte(bios_data_read(BDA_ROWS_MINUS_ONE));
    if (rows > prep.rows) rows = prep.rows;
    uint8_t columns;
    uint16_t segment = text_segment(video_read_mode(&columns));
    if (columns > LARGEST_COLUMNS) columns = LARGEST_COLUMNS;
    for (uint16_t r = 0; r < rows; ++r)
        for (uint16_t c = 0; c < columns; ++c) text_cell_write(segment, r * columns + c, cells[r * LARGEST_COLUMNS + c]);
    video_set_cursor(prep.cursor_row, prep.cursor_column);
    return 0;
}

int dump_screen(const char* dump_file) {
    DumpHeader dump = {};
    dump.mode = video_read_mode(&dump.columns);
    bool ega = video_ega_info() != NO_EGA;
    dump.row_byte = bios_data_read(BDA_ROWS_MINUS_ONE);
    dump.rows = ega ? rows_of_row_byte(dump.row_byte) : STANDARD_ROWS;
    if (dump.rows > LARGEST_ROWS) dump.rows = LARGEST_ROWS;
    // A CGA's cell is 8 lines high and an MDA's 14; neither keeps the height.
    dump.char_height = ega ? bios_data_read(BDA_CHAR_HEIGHT) : dump.mode == 7 ? 14 : 8;
    video_read_cursor(&dump.cursor_row, &dump.cursor_column);
    video_read_cursor_shape(&dump.cursor_first, &dump.cursor_last);
    dump.video_flags = bios_data_read(BDA_VIDEO_FLAGS);
    dump.crtc_cursor_start = crtc_read(CRTC_CURSOR_START);
    dump.crtc_cursor_end = crtc_read(CRTC_CURSOR_END);
    // In a graphics mode, a sum of the picture at A000h, which starts out black.
    if (dump.mode > 3 && dump.mode != 7)
        for (uint16_t i = 0; i < 0x8000; ++i) dump.picture_sum = static_cast<uint16_t>(dump.picture_sum + text_cell_read(0xA000, i));
    uint16_t segment = text_segment(dump.mode);
    uint16_t total = static_cast<uint16_t>(dump.rows * dump.columns);
    for (uint16_t i = 0; i < total; ++i) cells[i] = text_cell_read(segment, i);
    int16_t file = file_create(dump_file);
    if (file < 0) return 2;
    file_write(file, &dump, sizeof dump);
    file_write(file, cells, static_cast<uint16_t>(total * 2));
    file_close(file);
    return 0;
}
