// DATEFLIP's check of display files (--check): what a caller's terminal
// would make of each one, a line a finding on standard output: bytes after
// the end-of-file mark, a SAUCE record that disagrees with the file, lines
// wider than 80 columns, a likely UTF-8 save, line feeds without carriage
// returns. With no names, every display file of the directory and every
// file the rules name, and the rules' own bad lines.
#include "../platform/hosted_calls.h"
#include "dateflip.h"
#include "rules.h"

static bool found;

// ---- A line of output ----

static char line[1024];
static uint16_t line_length;

static void put(const char* text) {
    while (*text && line_length < sizeof line - 2) line[line_length++] = *text++;
    line[line_length] = 0;
}

static void put_number(uint32_t value) {
    char digits[12];
    uint8_t count = 0;
    do digits[count++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    char text[2] = {0, 0};
    while (count) {
        text[0] = digits[--count];
        put(text);
    }
}

// "NAME: " begins a finding, the name as shown_in_name shows it; end_finding writes it.
static void begin_finding(const char* name) {
    line_length = 0;
    write_shown_name(name, put);
    put(": ");
}

static void end_finding() {
    put("\n");
    stdout_write(line);
    found = true;
}

static void finding(const char* name, const char* text, const char* more = "") {
    begin_finding(name);
    put(text);
    put(more);
    end_finding();
}

// ---- The file's bytes ----

const uint32_t MOST_CHECKED = 1 << 20;
static uint8_t bytes[MOST_CHECKED + 1];

static uint32_t little_endian(const uint8_t* at, uint8_t count) {
    uint32_t value = 0;
    while (count--) value = value << 8 | at[count];
    return value;
}

static bool same(const uint8_t* at, const char* text) {
    for (; *text; ++at, ++text)
        if (*at != static_cast<uint8_t>(*text)) return false;
    return true;
}

// The columns a caller's terminal would go to on each line: printable
// bytes, tabs to the next multiple of 8, and ANSI's cursor moves along the
// line; the escape sequences themselves show nothing.
struct Widths {
    uint32_t wide_lines, first_wide_line, first_wide_columns, widest, lines;
};

static Widths measure(const uint8_t* text, uint32_t size) {
    Widths w{};
    uint32_t column = 0, widest_here = 0, line_number = 1;
    auto end_line = [&]() {
        if (widest_here > 80 && !w.wide_lines++) w.first_wide_line = line_number, w.first_wide_columns = widest_here;
        if (widest_here > w.widest) w.widest = widest_here;
        column = widest_here = 0;
        ++line_number;
    };
    for (uint32_t i = 0; i < size; ++i) {
        uint8_t c = text[i];
        if (c == 0x1B && i + 1 < size && text[i + 1] == '[') {
            // CSI: parameters, then the final byte.
            uint32_t numbers[2] = {0, 0};
            uint8_t count = 0;
            for (i += 2; i < size && ((text[i] >= '0' && text[i] <= '9') || text[i] == ';'); ++i) {
                if (text[i] == ';') count = count < 1 ? uint8_t(count + 1) : count;
                else numbers[count] = numbers[count] * 10 + uint32_t(text[i] - '0');
                if (numbers[count] > 1000) numbers[count] = 1000;
            }
            if (i >= size) break;
            uint32_t n = numbers[0] ? numbers[0] : 1;
            if (text[i] == 'C') column += n;
            else if (text[i] == 'D') column = column > n ? column - n : 0;
            else if (text[i] == 'H' || text[i] == 'f') column = numbers[1] ? numbers[1] - 1 : 0;
        } else if (c == 0x1B) {
            ++i;  // a two-byte escape
        } else if (c == '\t') {
            column = (column / 8 + 1) * 8;
        } else if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            end_line();
            continue;
        } else if (c == '\b') {
            column = column ? column - 1 : 0;
        } else if (c >= 0x20 && c != 0x7F) {
            ++column;
        }
        if (column > widest_here) widest_here = column;
    }
    if (column || widest_here) end_line();
    w.lines = line_number - 1;
    return w;
}

// The length of a UTF-8 sequence of two or more bytes at `at`, 0 when none.
static uint8_t utf8_sequence(const uint8_t* at, uint32_t left) {
    uint8_t lead = at[0], length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || left < length) return 0;
    // The second byte's range rules out overlong forms, surrogates and more than U+10FFFF.
    uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (at[1] < low || at[1] > high) return 0;
    for (uint8_t i = 2; i < length; ++i)
        if (at[i] < 0x80 || at[i] > 0xBF) return 0;
    return length;
}

static void check_bytes(const char* name, uint32_t size) {
    // A SAUCE record: the last 128 bytes, perhaps after a block of comment lines.
    uint32_t data_end = size;
    const uint8_t* sauce = size >= 128 && same(bytes + size - 128, "SAUCE00") ? bytes + size - 128 : nullptr;
    if (sauce) {
        data_end = size - 128;
        uint32_t comments = 5 + 64u * sauce[104];
        if (sauce[104] && data_end >= comments && same(bytes + data_end - comments, "COMNT")) data_end -= comments;
    }
    uint32_t eof = 0;
    while (eof < data_end && bytes[eof] != 0x1A) ++eof;
    bool marked = eof < data_end;

    if (marked && data_end - eof - 1) {
        begin_finding(name);
        put_number(data_end - eof - 1);
        put(data_end - eof - 1 == 1 ? " byte" : " bytes");
        put(" after the end-of-file mark (Ctrl-Z) that are not a SAUCE record: callers may see them");
        end_finding();
    }
    Widths widths = measure(bytes, eof);
    if (sauce) {
        if (!marked) finding(name, "a SAUCE record with no end-of-file mark (Ctrl-Z) before it: callers see it");
        uint32_t file_size = little_endian(sauce + 90, 4), width = little_endian(sauce + 96, 2),
                 height = little_endian(sauce + 98, 2);
        if (file_size != eof) {
            begin_finding(name);
            put("SAUCE's FileSize is ");
            put_number(file_size);
            put(", but ");
            put_number(eof);
            put(" bytes come before the end-of-file mark");
            end_finding();
        }
        // Character art (ASCII, ANSI, ANSImation) gives its width and height.
        if (sauce[94] == 1 && sauce[95] <= 2) {
            if (width && widths.widest > width) {
                begin_finding(name);
                put("SAUCE's width is ");
                put_number(width);
                put(", but a line is ");
                put_number(widths.widest);
                put(" columns wide");
                end_finding();
            }
            if (height && widths.lines != height) {
                begin_finding(name);
                put("SAUCE's height is ");
                put_number(height);
                put(", but the file has ");
                put_number(widths.lines);
                put(widths.lines == 1 ? " line" : " lines");
                end_finding();
            }
        }
    }
    if (widths.wide_lines) {
        begin_finding(name);
        if (widths.wide_lines == 1) {
            put("line ");
            put_number(widths.first_wide_line);
            put(" is ");
            put_number(widths.first_wide_columns);
            put(" columns wide");
        } else {
            put_number(widths.wide_lines);
            put(" lines are wider than 80 columns, the first line ");
            put_number(widths.first_wide_line);
            put(" (");
            put_number(widths.first_wide_columns);
            put(")");
        }
        put(": it takes the 80-column wrap, which a wider terminal does not make");
        end_finding();
    }
    uint32_t sequences = 0, others = 0, bare_feeds = 0;
    for (uint32_t i = 0; i < eof; ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ++bare_feeds;
        if (bytes[i] < 0x80) continue;
        uint8_t length = utf8_sequence(bytes + i, eof - i);
        if (length) ++sequences, i += length - 1u;
        else ++others;
    }
    // Every byte past ASCII in UTF-8 sequences: a UTF-8 save of CP437 art.
    if (sequences && !others) {
        begin_finding(name);
        put_number(sequences);
        put(sequences == 1 ? " UTF-8 sequence" : " UTF-8 sequences");
        put(" of two or more bytes, and no other byte past ASCII: a UTF-8 save, which a CP437 "
            "terminal shows as two to four glyphs each");
        end_finding();
    }
    if (bare_feeds) {
        begin_finding(name);
        put_number(bare_feeds);
        put(bare_feeds == 1 ? " line feed without a carriage return before it"
                            : " line feeds without a carriage return before them");
        put(" (a Unix save; ANSI art expects CR LF)");
        end_finding();
    }
}

// Opens the file as a run opens a candidate and checks its bytes; a file
// that cannot be read is a finding.
static void check_file(const char* given) {
    static char name[4096];
    uint16_t length = 0;
    while (given[length] && length < sizeof name - 1) name[length] = given[length], ++length;
    name[length] = 0;
    int16_t handle = file_open_read(name);
    bool missing;
    const char* reason = own_file_failure(&missing);
    if (handle < 0) return finding(name, "cannot be read: ", reason);
    uint32_t size = 0;
    int16_t got = 0;
    while (size <= MOST_CHECKED &&
           (got = file_read(handle, bytes + size, uint16_t(MOST_CHECKED + 1 - size > 32768 ? 32768 : MOST_CHECKED + 1 - size))) > 0)
        size += uint32_t(got);
    file_close(handle);
    if (got < 0) return finding(name, "cannot be read whole");
    if (size > MOST_CHECKED) return finding(name, "more than 1 MiB: not checked");
    check_bytes(name, size);
}

static void rules_finding(uint16_t line_number, const Rule& rule) {
    begin_finding(rules_name);
    put("line ");
    put_number(line_number);
    put(" cannot be read: ");
    put(rule_fault_text(rule));
    end_finding();
}

// With no names: the display files, each file the rules name that is not
// one of them (once, whatever its case), and the rules' bad lines.
static void check_directory() {
    read_display_files();
    for (uint32_t i = 0; i < snapshot_count(); ++i) check_file(snapshot_name(i));
    read_rules_file();
    if (const char* why = rules_file_unreadable()) finding(rules_name, "cannot be read: ", why);
    static char files[COPY_BLOCK_SIZE / 2][RULE_NAME_SIZE];
    uint16_t file_count = 0;
    Rule rule;
    for (start_rule_walk(); next_rule(&rule);) {
        if (rule.fault) {
            rules_finding(rule.line, rule);
            continue;
        }
        char* file = files[file_count];
        for (uint16_t i = 0; i <= rule.name_length; ++i) file[i] = i < rule.name_length ? upper(rule.name[i]) : 0;
        bool named_before = snapshot_find(file) >= 0;
        for (uint16_t i = 0; i < file_count && !named_before; ++i) named_before = same_but_case(files[i], file);
        if (named_before) continue;
        ++file_count;
        check_file(file);
    }
    if (uint16_t cut = rules_cut_line()) {
        Rule cut_rule{};
        cut_rule.fault = RULE_CUT;
        rules_finding(cut, cut_rule);
    }
}

[[noreturn]] void show_check(int count, char** names) {
    if (count) {
        // With the rights a run here takes, as the folder's own check reads.
        if (!replacement_prepare("")) {
            log_note("the files named could not be read: ", "", file_failure(nullptr));
            end_program(STATUS_FAILED);
        }
        for (int i = 0; i < count; ++i) check_file(names[i]);
    } else {
        check_directory();
    }
    end_program(found ? STATUS_WARNING : STATUS_DONE);
}
