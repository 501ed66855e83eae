// The start-up of DATEFLIP on Unix: its options, then the program with the
// names that remain. A wrong option touches nothing: a usage line on
// standard error and STATUS_USAGE.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "unix.h"

// Takes the program's name twice, once for each line.
static const char USAGE[] =
    "usage: %s [-n] [--date YYYY-MM-DD] [--] FILE\n"
    "       %s --help | --version\n";

// The format must hold exactly one %s; a caller with nothing to quote passes "" for it.
[[noreturn]] static void usage_error(const char* name, const char* format, const char* argument) {
    fprintf(stderr, "%s: ", name);
    fprintf(stderr, format, argument);
    fprintf(stderr, "\n");
    fprintf(stderr, USAGE, name, name);
    // _exit runs no stdio clean-up, so the text is flushed by hand first.
    fflush(stderr);
    _exit(STATUS_USAGE);
}

static bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// YYYY-MM-DD, a day that exists.
static bool parse_date(const char* text, Date* date) {
    // The exact length keeps the ten reads below inside the text and the year at four digits,
    // which fit its uint16_t.
    if (strlen(text) != 10) return false;
    int value[3] = {0, 0, 0};
    // Each dash moves on to the next field: 2024-02-29 leaves 2024, 2 and 29 in value.
    for (int i = 0, field = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (text[i] != '-') return false;
            ++field;
        } else if (text[i] >= '0' && text[i] <= '9') {
            value[field] = value[field] * 10 + (text[i] - '0');
        } else {
            return false;
        }
    }
    int year = value[0], month = value[1], day = value[2];
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    // The leap day adds true as 1: 29 February passes in 2024 (28 + 1) and fails in 2023. The
    // month was checked above, so the index stays within the table.
    if (day > days[month - 1] + (month == 2 && leap_year(year))) return false;
    *date = Date{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
    return true;
}

int main(int argc, char** argv) {
    const char* slash = strrchr(argv[0], '/');
    const char* name = slash ? slash + 1 : argv[0];
    // At most one name is stored per argument read, so a store never overwrites an argument still
    // to be read.
    char** names = argv + 1;  // the operands, gathered in place
    int count = 0;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!a[0]) {
            usage_error(name, "an empty name names no file%s", "");
        } else if (options_end || a[0] != '-') {
            names[count++] = argv[i];
        } else if (strcmp(a, "--") == 0) {
            options_end = true;
        } else if (strcmp(a, "-n") == 0 || strcmp(a, "--dry-run") == 0) {
            start_options.dry_run = true;
        } else if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
            start_options.help_asked = true;
        } else if (strcmp(a, "--version") == 0) {
            // unix_start has not run yet, and print_version puts this name before its error line.
            start_options.program_name = name;
            return print_version() ? STATUS_DONE : STATUS_FAILED;
        } else if (strcmp(a, "--date") == 0 || strncmp(a, "--date=", 7) == 0) {
            // "--date" has six characters, so a[6] is its end or the '='. The separate form takes
            // the next argument whatever it is: "--date -n" fails as a date.
            const char* value = a[6] == '=' ? a + 7 : i + 1 < argc ? argv[++i] : nullptr;
            if (!value) usage_error(name, "--date wants a date, as YYYY-MM-DD%s", "");
            if (!parse_date(value, &start_options.date))
                usage_error(name, "not a date as YYYY-MM-DD: '%s'", value);
            start_options.date_given = true;
        } else {
            usage_error(name, "unknown option '%s'", a);
        }
    }
    // Reached only once every argument was accepted, since this takes the terminal and draws the
    // screen.
    unix_start(argv[0]);
    // Help asked for shows the help pages, whatever else was named.
    program_start(start_options.help_asked ? 0 : count, names);
}
