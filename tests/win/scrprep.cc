// scrprep FILE.PRP FILE.KEY [BUFFER_ROWS [WINDOW_ROWS [COLUMNS]]]: sets the
// console up for a scenario as SCRPREP sets a PC's screen up
// (tests/dos_files.h): the window 80 x 25, or 80 x 50 for a tall start (the
// 8 x 8 font), or WINDOW_ROWS high (0: as the start has it), COLUMNS wide,
// at the bottom of a buffer as wide of BUFFER_ROWS (as a console with
// scroll-back has it; 0 or none: the window's rows), the rows of the file in
// their attributes at its top left, the cursor, and then the scenario's keys
// waiting in the console's input, as if typed ahead. A window larger than
// the file's 80 x rows shows old text beside them, as earlier output left
// it: lines 8 characters short of its width.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../platform/platform.h"
#include "../dos_files.h"
#include "console.h"

// The start-up cursor: the BIOS's lines 6 and 7 of 8, a quarter of the cell.
const DWORD START_CURSOR_PERCENT = 25;

static bool read_all(const char* path, std::string* data) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data->append(buffer, n);
    std::fclose(f);
    return true;
}

// A key as the console's input has it, down then up.
static void add_key(std::vector<INPUT_RECORD>* events, wchar_t character, WORD virtual_key, DWORD modifiers) {
    INPUT_RECORD event = {};
    event.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    key.bKeyDown = TRUE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtual_key;
    key.wVirtualScanCode = WORD(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = modifiers;
    events->push_back(event);
    key.bKeyDown = FALSE;
    events->push_back(event);
}

// The virtual key of a PC scan code of a key without a character: the
// function keys, the arrows and the editing keys.
static WORD key_of_scan_code(uint8_t scan) {
    if (scan >= 0x3B && scan <= 0x44) return WORD(VK_F1 + scan - 0x3B);
    switch (scan) {
    case 0x47: return VK_HOME;
    case 0x48: return VK_UP;
    case 0x49: return VK_PRIOR;
    case 0x4B: return VK_LEFT;
    case 0x4D: return VK_RIGHT;
    case 0x4F: return VK_END;
    case 0x50: return VK_DOWN;
    case 0x51: return VK_NEXT;
    case 0x52: return VK_INSERT;
    case 0x53: return VK_DELETE;
    }
    return 0;
}

// The keys of a scenario as the BIOS gives them: a character, or 0 and a scan code.
static std::vector<INPUT_RECORD> key_events(const std::string& keys) {
    std::vector<INPUT_RECORD> events;
    for (size_t i = 0; i < keys.size(); ++i) {
        uint8_t c = uint8_t(keys[i]);
        if (c == 0 && i + 1 < keys.size()) {
            add_key(&events, 0, key_of_scan_code(uint8_t(keys[++i])), 0);
        } else if (c == '\r') {
            add_key(&events, L'\r', VK_RETURN, 0);
        } else if (c == 0x1B) {
            add_key(&events, 0x1B, VK_ESCAPE, 0);
        } else if (c >= 1 && c <= 26) {  // Ctrl and a letter
            add_key(&events, wchar_t(c), WORD('A' + c - 1), LEFT_CTRL_PRESSED);
        } else {
            SHORT scan = VkKeyScanW(glyph_of(c));
            add_key(&events, glyph_of(c), WORD(scan & 0xFF), scan >> 8 & 1 ? SHIFT_PRESSED : 0);
        }
    }
    return events;
}

int main(int argc, char** argv) {
    std::string prep_data, keys;
    if (argc < 3 || argc > 6 || !read_all(argv[1], &prep_data) || !read_all(argv[2], &keys) ||
        prep_data.size() < sizeof(PrepHeader))
        return 2;
    PrepHeader prep;
    std::memcpy(&prep, prep_data.data(), sizeof prep);
    int window_rows = argc >= 5 ? std::atoi(argv[4]) : 0;
    int columns = argc == 6 ? std::atoi(argv[5]) : LARGEST_COLUMNS;
    if (window_rows == 0) window_rows = prep.font == 1 ? LARGEST_ROWS : STANDARD_ROWS;
    // The screen's rows from the file: the PC's 25 or 50, as many as the window has of them.
    int screen_rows = prep.font == 1 ? LARGEST_ROWS : STANDARD_ROWS;
    int rows = window_rows < screen_rows ? window_rows : screen_rows;
    if (prep.rows < rows || columns < LARGEST_COLUMNS ||
        prep_data.size() < sizeof prep + size_t(prep.rows) * LARGEST_COLUMNS * 2)
        return 2;
    HANDLE output = console_output();
    int buffer_rows = argc >= 4 ? std::atoi(argv[3]) : window_rows;
    if (output == INVALID_HANDLE_VALUE || !set_window_rows(output, window_rows, buffer_rows, columns)) return 2;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return 2;
    SHORT top = info.srWindow.Top;
    if (window_rows > rows || columns > LARGEST_COLUMNS) {
        std::vector<CHAR_INFO> old(size_t(window_rows) * columns);
        for (int r = 0; r < window_rows; ++r)
            for (int c = 0; c < columns; ++c) {
                CHAR_INFO& cell = old[size_t(r) * columns + c];
                cell.Char.UnicodeChar = c < columns - 8 ? wchar_t("old text "[c % 9]) : L' ';
                cell.Attributes = 0x07;
            }
        SMALL_RECT all = {0, top, SHORT(columns - 1), SHORT(top + window_rows - 1)};
        if (!WriteConsoleOutputW(output, old.data(), COORD{SHORT(columns), SHORT(window_rows)}, COORD{0, 0}, &all))
            return 2;
    }

    std::vector<CHAR_INFO> cells(size_t(rows) * LARGEST_COLUMNS);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(prep_data.data()) + sizeof prep;
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].Char.UnicodeChar = glyph_of(bytes[2 * i]);
        cells[i].Attributes = bytes[2 * i + 1];
    }
    SMALL_RECT window = {0, top, LARGEST_COLUMNS - 1, SHORT(top + rows - 1)};
    if (!WriteConsoleOutputW(output, cells.data(), COORD{LARGEST_COLUMNS, SHORT(rows)}, COORD{0, 0}, &window))
        return 2;
    CONSOLE_CURSOR_INFO cursor = {START_CURSOR_PERCENT, TRUE};
    SetConsoleCursorInfo(output, &cursor);
    if (!SetConsoleCursorPosition(output, COORD{prep.cursor_column, SHORT(top + prep.cursor_row)})) return 2;

    // Keys left from an earlier run are not this one's. With processed input
    // on, the console would take a Ctrl-C written here as a break for the
    // programs attached (this one and the batch file's); written with it
    // off, it waits in the input as any key does.
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    DWORD mode;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return 2;
    FlushConsoleInputBuffer(input);
    std::vector<INPUT_RECORD> events = key_events(keys);
    SetConsoleMode(input, mode & ~DWORD(ENABLE_PROCESSED_INPUT));
    DWORD written = 0;
    bool typed = events.empty() || WriteConsoleInputW(input, events.data(), DWORD(events.size()), &written);
    SetConsoleMode(input, mode);
    return typed && written == events.size() ? 0 : 2;
}
