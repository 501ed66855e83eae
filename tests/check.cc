/*
 * Links tests into a list before main starts, then runs them one by one and prints the closing
 * count. A failing check only prints and records itself, so the test runs on; main clears that
 * record before each test. The exit status is 1 once anything counted as failed, else 0.
 */
#include "check.h"

#include <cstdio>

static TestCase* first_test;
// Constant initialization sets this before any file's static initializers register tests, whatever
// order those run in.
static TestCase** last_test = &first_test;
static bool current_failed;
static std::string current_context;
static int failures;
static int cases_passed, cases_failed;

void check_context(const std::string& context) { current_context = context; }

bool test_failed() { return current_failed; }

int failed_checks() { return failures; }

void count_case(bool passed) { ++(passed ? cases_passed : cases_failed); }

// Appends in constant time, linking the caller's own object: it must outlive the run, and
// registering it twice would make the list a loop.
void register_test(TestCase* test) {
    *last_test = test;
    last_test = &test->next;
}

void check_failed(const char* file, int line, const std::string& message) {
    current_failed = true;
    ++failures;
    if (!current_context.empty()) std::printf("  [%s]", current_context.c_str());
    std::printf("  %s:%d: %s\n", file, line, message.c_str());
}

// Strings are shown quoted, with control and high bytes escaped.
std::string show_value(const std::string& value) {
    std::string out = "\"";
    // Unsigned, so that a high byte prints as two hex digits, not sign-extended: 0xE9 gives \xe9.
    for (unsigned char c : value) {
        char hex[8];
        if (c == '\\' || c == '"') out += '\\', out += static_cast<char>(c);
        else if (c >= 32 && c < 127) out += static_cast<char>(c);
        else std::snprintf(hex, sizeof hex, "\\x%02x", c), out += hex;
    }
    return out + "\"";
}

// A test binary that runs programs overrides this to run one when asked.
__attribute__((weak)) int run_program_if_asked(int, char**) { return -1; }

__attribute__((weak)) bool native_tests_run() { return true; }

// A runner whose count stands beside another's overrides this to name itself.
__attribute__((weak)) const char* closing_word() { return nullptr; }

int main(int argc, char** argv) {
    int child = run_program_if_asked(argc, argv);
    if (child >= 0) return child;
    int passed = 0, failed = 0;
    std::string left_out;
    for (TestCase* test = first_test; test; test = test->next) {
        if (test->native_only && !native_tests_run()) {
            left_out += std::string(left_out.empty() ? "" : ", ") + test->name;
            continue;
        }
        current_failed = false;
        current_context.clear();
        cases_passed = cases_failed = 0;
        test->run();
        if (current_failed) std::printf("FAILED %s\n", test->name);
        if (cases_passed + cases_failed) {
            passed += cases_passed;
            // With 5 cases passed, none failed and a failed check outside them, this adds 1; a
            // failed case already accounts for the failure.
            failed += cases_failed + (current_failed && !cases_failed);  // a check outside the cases
        } else {
            ++(current_failed ? failed : passed);
        }
    }
    if (!left_out.empty()) std::printf("  left out, as they run natively only: %s\n", left_out.c_str());
    if (const char* word = closing_word()) std::printf("%s: ", word);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
