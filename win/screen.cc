// The screen on the console: the mirror of the simulated VGA
// (hosted/mirror.cc) says which cells the console must be sent, and each
// flush writes them with WriteConsoleOutputW, the PC's glyphs as their
// Unicode characters and the attribute byte as the console's own (the same
// 16 colours in the same bits). Coordinates are the window's: its top row
// is the screen's row 0, and a window larger than the screen (120 x 30)
// shows it at its top left, its other cells blanked whenever the screen is.
// At the start the window's cells and cursor are read into the screen, so
// that what was there stays.
#include "../hosted/mirror.h"
#include "../pcsim/pcsim.h"
#include "../platform/pc_text.h"
#include "win.h"

static HANDLE out = INVALID_HANDLE_VALUE;  // the console's, win/terminal.cc
static bool console, drawn;
// The console's window in its buffer.
static int window_top, window_left, window_rows = STANDARD_ROWS, window_columns = LARGEST_COLUMNS;

// The attribute the window's cells beside the screen are blanked in at the
// next flush; -1: none to blank.
static int outside_blank = -1;
// The attribute a BIOS mode set clears the screen in.
static const WORD BIOS_CLEAR_ATTRIBUTE = 0x07;

// The screen's cursor shape as last sent, and as the screen started.
static uint8_t sent_first, sent_last, start_first, start_last;
static bool sent_visible;

bool screen_drawn() { return drawn; }

bool stream_on_display(int fd) { return drawn && is_console(std_handle(fd)); }

// A console may be hidden (the Task Scheduler's, a service's): where standard
// error goes to a file or a pipe, the log gets the warning too.
bool warning_logged_beside_screen() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode;
    return error && error != INVALID_HANDLE_VALUE && !GetConsoleMode(error, &mode);
}

// The window as the console has it now; false when it tells nothing.
static bool read_window(CONSOLE_SCREEN_BUFFER_INFO* found = nullptr) {
    CONSOLE_SCREEN_BUFFER_INFO own;
    CONSOLE_SCREEN_BUFFER_INFO& info = found ? *found : own;
    if (!GetConsoleScreenBufferInfo(out, &info)) return false;
    window_top = info.srWindow.Top;
    window_left = info.srWindow.Left;
    window_rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    window_columns = info.srWindow.Right - info.srWindow.Left + 1;
    return true;
}

// What the window shows, read into the simulated screen (nothing to send:
// it is there already), and the console's cursor as the screen's.
static void read_back() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!read_window(&info)) return;
    int rows = window_rows < sim_rows(sim) ? window_rows : sim_rows(sim);
    int columns = window_columns < sim->columns ? window_columns : sim->columns;
    static CHAR_INFO cells[LARGEST_SCREEN_CELLS];
    SMALL_RECT area = {SHORT(window_left), SHORT(window_top), SHORT(window_left + columns - 1),
                       SHORT(window_top + rows - 1)};
    if (rows > 0 && columns > 0 &&
        ReadConsoleOutputW(out, cells, COORD{SHORT(columns), SHORT(rows)}, COORD{0, 0}, &area)) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const CHAR_INFO& cell = cells[r * columns + c];
                wchar_t unit = cell.Char.UnicodeChar;
                int byte = unit < 0x80 ? int(unit) : cp437_byte(unit);
                if (byte < 0) byte = '?';
                if (byte == 0) byte = ' ';
                sim_set_cell(sim, uint8_t(r), uint8_t(c), uint16_t((cell.Attributes & 0xFF) << 8 | byte));
            }
    }
    mirror_forget_shown();
    mirror_cursor_at(info.dwCursorPosition.Y - window_top, info.dwCursorPosition.X - window_left);
}

void screen_start() {
    prepare_glyphs();
    out = console_output();
    console = out != INVALID_HANDLE_VALUE && read_window();
    drawn = console && display_takes_screens(window_rows, window_columns);
    mirror_start(window_rows);
    sent_first = start_first = sim->cursor_first;
    sent_last = start_last = sim->cursor_last;
    sent_visible = sim_cursor_visible(sim);
    if (!drawn) {
        mirror_cursor_at((window_rows < sim_rows(sim) ? window_rows : sim_rows(sim)) - 1, 0);
        return;
    }
    console_cursor_found();
    read_back();
}

// ---- The calls whose effect the window's size decides ----

// The window made `rows` high, its width and the buffer's kept (at least
// the screen's 80 columns): the buffer grown first where it is lower or
// narrower (a window never exceeds its buffer), its height, the
// scroll-back, kept where it is at least the window's; the window shrunk
// or grown in place, moved up only as far as the buffer's end needs. The
// rows it then has.
static int request_rows(int rows) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info)) return window_rows;
    int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width < LARGEST_COLUMNS) width = LARGEST_COLUMNS;
    COORD buffer = info.dwSize;
    if (buffer.X < width) buffer.X = SHORT(width);
    if (buffer.Y < rows) buffer.Y = SHORT(rows);
    if ((buffer.X != info.dwSize.X || buffer.Y != info.dwSize.Y) && !SetConsoleScreenBufferSize(out, buffer))
        console_refused("the console keeps its buffer's size");
    GetConsoleScreenBufferInfo(out, &info);
    int top = clamp(info.srWindow.Top, 0, info.dwSize.Y - rows > 0 ? info.dwSize.Y - rows : 0);
    int left = clamp(info.srWindow.Left, 0, info.dwSize.X - width > 0 ? info.dwSize.X - width : 0);
    SMALL_RECT window = {SHORT(left), SHORT(top), SHORT(left + width - 1), SHORT(top + rows - 1)};
    if (!SetConsoleWindowInfo(out, TRUE, &window)) {
        COORD largest = GetLargestConsoleWindowSize(out);
        console_refused(largest.Y && largest.Y < rows ? "the display has no room for that many rows"
                                                      : "the console keeps its size (Windows Terminal does not "
                                                        "follow these calls)");
    }
    read_window();
    return window_rows;
}

// The window's rows after the request decide the mode it shows (hosted/display.cc).
void video_load_8x8_font() {
    if (sim_rows(sim) < LARGEST_ROWS) {
        int before = window_rows;
        int rows = console ? request_rows(LARGEST_ROWS) : 0;
        if (!display_shows_tall(rows)) return switch_refused(LARGEST_ROWS, before, rows);
    }
    screen_flush();
    sim_load_font(sim, 8);
    if (drawn) read_back();  // the rows the window has now, as it shows them
}

// Blanks `count` cells of the buffer from `at` on, along its rows.
static void blank_cells(COORD at, DWORD count, WORD attribute) {
    DWORD written;
    FillConsoleOutputCharacterW(out, L' ', count, at, &written);
    FillConsoleOutputAttribute(out, attribute, count, at, &written);
}

// The PC's mode set on the way back from the tall mode clears the screen:
// so every row of the old window, and any below it in the buffer, is
// blank before the 25-row window stands at the old window's top. The
// scroll-back above it stays.
static void clear_from(int top) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info) || top >= info.dwSize.Y) return;
    blank_cells(COORD{0, SHORT(top)}, DWORD(info.dwSize.X) * DWORD(info.dwSize.Y - top), BIOS_CLEAR_ATTRIBUTE);
    mirror_forget_shown();
}

void video_set_mode(uint8_t mode) {
    if (sim_rows(sim) >= LARGEST_ROWS) {
        int before = window_rows, old_top = window_top;
        int rows = console ? request_rows(STANDARD_ROWS) : 0;
        if (display_shows_tall(rows)) return switch_refused(STANDARD_ROWS, before, rows);
        if (drawn) clear_from(old_top);
    }
    // A mode set clears the screen and puts the cursor home: every cell is
    // sent, and the window's cells beside the screen are blanked.
    sim_set_mode(sim, mode);
    outside_blank = BIOS_CLEAR_ATTRIBUTE;
}

// ---- The flush ----

// The attribute byte as the console's: the blink bit dropped, as the
// console cannot blink and a bright background is a colour the PC did not show.
static WORD console_attribute(uint16_t cell) { return WORD(cell >> 8 & 0x7F); }

static void send_cursor_shape() {
    bool visible = sim_cursor_visible(sim);
    if (sim->cursor_first == sent_first && sim->cursor_last == sent_last && visible == sent_visible) return;
    sent_first = sim->cursor_first;
    sent_last = sim->cursor_last;
    sent_visible = visible;
    // With the BIOS's cursor emulation on, the lines count in a CGA's 8-line cell, as it scales them.
    bool emulated = !(bios_data_read(BDA_VIDEO_FLAGS) & CURSOR_EMULATION_OFF);
    int height = emulated || !sim->char_height ? 8 : sim->char_height;
    int first = sent_first & 0x1F, last = sent_last & 0x1F;
    int lines = last >= first ? last - first + 1 : height;
    // The shape the screen started with is the console's own, as it was found.
    bool found_shape = sent_first == start_first && sent_last == start_last;
    CONSOLE_CURSOR_INFO shape = {
        found_shape ? console_found_cursor().dwSize : DWORD(clamp(lines * 100 / height, 1, 100)), visible};
    console_cursor_shape(shape);
}

// The window's cells beside the screen: right of its 80 columns and below
// its rows, where a console is larger than the PC's screen.
static void blank_outside(WORD attribute) {
    int rows = sim_rows(sim) < window_rows ? sim_rows(sim) : window_rows;
    for (int r = 0; r < window_rows; ++r) {
        int from = r < rows ? sim->columns : 0;
        if (from < window_columns)
            blank_cells(COORD{SHORT(window_left + from), SHORT(window_top + r)}, DWORD(window_columns - from), attribute);
    }
}

void screen_flush() {
    if (!drawn) return;
    uint8_t blanked;
    if (mirror_screen_blanked(&blanked)) outside_blank = blanked;
    if (outside_blank >= 0) blank_outside(console_attribute(uint16_t(outside_blank << 8)));
    outside_blank = -1;
    bool drew = false;
    mirror_flush_start(window_rows, window_columns);
    for (MirrorRun run; mirror_next_run(&run); drew = true) {
        CHAR_INFO cells[LARGEST_COLUMNS];
        for (int k = 0; k < run.count; ++k) {
            uint16_t cell = mirror_cell(run.row, run.column + k);
            cells[k].Char.UnicodeChar = glyph_units[cell & 0xFF];
            cells[k].Attributes = console_attribute(cell);
            mirror_sent(run.row, run.column + k);
        }
        SMALL_RECT area = {SHORT(window_left + run.column), SHORT(window_top + run.row),
                           SHORT(window_left + run.column + run.count - 1), SHORT(window_top + run.row)};
        WriteConsoleOutputW(out, cells, COORD{SHORT(run.count), 1}, COORD{0, 0}, &area);
    }
    int row, column;
    if (mirror_cursor_moved(drew, &row, &column))
        SetConsoleCursorPosition(out, COORD{SHORT(window_left + clamp(column, 0, window_columns - 1)),
                                            SHORT(window_top + clamp(row, 0, window_rows - 1))});
    send_cursor_shape();
    for (int bells = mirror_new_bells(); bells > 0; --bells) {
        DWORD written;
        WriteConsoleW(out, L"\a", 1, &written, nullptr);
    }
}

void screen_finish() {
    screen_flush();
    if (!drawn) return;
    // The next text starts on a row of its own.
    CONSOLE_SCREEN_BUFFER_INFO info;
    DWORD written;
    if (GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X != 0)
        WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
}

// Text at the cursor takes the colours of the cell there, as DOS's output
// does, and not the console's own, which come back after it.
static WORD found_attributes;
static bool colours_taken;

void screen_text_writing() {
    screen_flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!drawn || !GetConsoleScreenBufferInfo(out, &info)) return;
    found_attributes = info.wAttributes;
    colours_taken = SetConsoleTextAttribute(out, console_attribute(mirror_cell(sim->cursor_row, sim->cursor_column)));
}

void screen_text_written(const char* /*text*/, size_t /*length*/) {
    if (colours_taken) SetConsoleTextAttribute(out, found_attributes);
    colours_taken = false;
    read_back();
}
