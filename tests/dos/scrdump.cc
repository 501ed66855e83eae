// SCRDUMP file: writes the screen state and every shown cell of page 0.
#include "../../console/console.h"
#include "../../dos/test_services.h"
#include "../../platform/platform.h"
#include "../dos_files.h"

static uint16_t cells[80 * 50];

int program_main(int count, char** arguments) {
    if (count != 1) return 2;
    DumpHeader dump = {};
    dump.mode = video_read_mode(&dump.columns);
    dump.ega = video_ega_info() != NO_EGA;
    dump.row_byte = bios_data_read(BDA_ROWS_MINUS_ONE);
    dump.rows = dump.ega ? static_cast<uint8_t>(dump.row_byte + 1) : 25;
    if (dump.rows > 50) dump.rows = 50;
    video_read_cursor(&dump.cursor_row, &dump.cursor_column);
    video_read_cursor_shape(&dump.cursor_first, &dump.cursor_last);
    dump.video_flags = bios_data_read(BDA_VIDEO_FLAGS);
    dump.crtc_cursor_start = crtc_read(0x0A);
    dump.crtc_cursor_end = crtc_read(0x0B);
    uint16_t segment = dump.mode == 7 ? MONO_TEXT_SEGMENT : COLOR_TEXT_SEGMENT;
    uint16_t total = static_cast<uint16_t>(dump.rows * dump.columns);
    for (uint16_t i = 0; i < total; ++i) cells[i] = text_cell_read(segment, i);
    int16_t file = file_create(arguments[0]);
    if (file < 0) return 2;
    file_write(file, &dump, sizeof dump);
    file_write(file, cells, static_cast<uint16_t>(total * 2));
    file_close(file);
    return 0;
}
