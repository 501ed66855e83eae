// The start-up of every hosted back end: the program's options (its own
// table, platform/options.h), the usage line of a wrong one, --help and
// --version; then the back end's start and the program with the operands
// that remain. A wrong option touches nothing: a usage line on standard
// error and STATUS_USAGE.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../platform/options.h"
#include "hosted.h"

bool help_asked;

static bool is_help(const char* argument) {
    return strcmp(argument, "-h") == 0 || strcmp(argument, "--help") == 0 ||
           (HOST_HELP_SWITCH && strcmp(argument, HOST_HELP_SWITCH) == 0);
}
static bool is_version(const char* argument) { return strcmp(argument, "--version") == 0; }

// --version: the program's title line on standard output; false, and a
// line on standard error, when it could not be written.
static bool print_version() {
    write_text(1, program_version, strlen(program_version));
    write_text(1, "\n", 1);
    if (!stdout_error) return true;
    log_stdout_error(stdout_error);
    return false;
}

// Before the back end starts, nothing is on the screen: the process just ends.
[[noreturn]] static void end_unstarted(uint8_t status) { _Exit(status); }

[[noreturn]] static void usage_error(const char* format, const char* a, const char* b = "", const char* c = "") {
    fprintf(stderr, "%s: ", program_name);
    fprintf(stderr, format, a, b, c);
    fprintf(stderr, "\nusage: %s", program_name);
    for (int i = 0; i < program_options.count; ++i) {
        const ProgramOption& o = program_options.list[i];
        fprintf(stderr, " [%s%s%s]", o.short_name ? o.short_name : o.name, o.value_form ? " " : "",
                o.value_form ? o.value_form : "");
    }
    fprintf(stderr, " [--] %s\n       %s --help | --version\n", program_options.operands, program_name);
    fflush(stderr);
    end_unstarted(STATUS_USAGE);
}

static const ProgramOption* option_named(const char* argument, const char** value) {
    *value = nullptr;
    for (int i = 0; i < program_options.count; ++i) {
        const ProgramOption& o = program_options.list[i];
        size_t length = strlen(o.name);
        if (o.short_name && strcmp(argument, o.short_name) == 0) return &o;
        if (strncmp(argument, o.name, length) != 0) continue;
        if (!argument[length]) return &o;
        if (o.value_form && argument[length] == '=') {  // --name=value
            *value = argument + length + 1;
            return &o;
        }
    }
    return nullptr;
}

// The options read, in place: the operands that remain at the front of
// `arguments`, and their count.
static int read_options(int count, char** arguments) {
    int operands = 0;
    bool options_end = false;
    for (int i = 0; i < count; ++i) {
        const char* a = arguments[i];
        const char* value;
        const ProgramOption* option;
        if (!a[0]) {
            usage_error("an empty name names no file%s", "");
        } else if (is_help(a) && !options_end) {
            help_asked = true;
        } else if (!options_end && host_switch(a)) {
            usage_error("unknown option '%s'", a);
        } else if (options_end || a[0] != '-') {
            arguments[operands++] = arguments[i];
        } else if (strcmp(a, "--") == 0) {
            options_end = true;
        } else if (is_version(a)) {
            end_unstarted(print_version() ? STATUS_DONE : STATUS_FAILED);
        } else if ((option = option_named(a, &value))) {
            if (option->value_form && !value) value = i + 1 < count ? arguments[++i] : nullptr;
            if (option->value_form && !value) usage_error("%s wants %s, as %s", option->name, option->value_kind, option->value_form);
            if (!option->set(value)) usage_error("not %s as %s: '%s'", option->value_kind, option->value_form, value);
        } else {
            usage_error("unknown option '%s'", a);
        }
    }
    return operands;
}

// A program that reads no options gets every argument as it came; only the
// help and the version asked for alone, by their usual names, are the start-up's.
static void read_alone(int count, char** arguments) {
    if (count == 1 && is_version(arguments[0])) end_unstarted(print_version() ? STATUS_DONE : STATUS_FAILED);
    help_asked = count == 1 && is_help(arguments[0]);
}

int main(int argc, char** argv) {
    host_arguments(&argc, &argv);
    program_name = host_program_name(argc > 0 && argv[0] ? argv[0] : "");
    // No name at all (an empty argv): no arguments either.
    int count = argc > 0 ? argc - 1 : 0;
    char** arguments = argv + (argc > 0);
    if (program_options.read) count = read_options(count, arguments);
    else read_alone(count, arguments);
    const char* wrong = program_options.operands_wrong ? program_options.operands_wrong(count, help_asked) : nullptr;
    if (wrong) usage_error("%s", wrong);
    back_end_start();
    output_start();
    // Help asked for shows the help pages, whatever else was named.
    program_start(help_asked && program_options.read ? 0 : count, arguments);
}
