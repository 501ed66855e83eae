// A small test runner: TEST(name) { CHECK...; } and a closing line
// "N passed, N failed". A failing check prints where, what was expected and what came.
#pragma once
#include <sstream>
#include <string>

struct TestCase {
    const char* name;
    void (*run)();
    TestCase* next;
    bool native_only = false;
};
void register_test(TestCase* test);
void check_failed(const char* file, int line, const std::string& message);
// Names the case a table is on, so that a failure says which one.
void check_context(const std::string& context);
bool test_failed();  // whether the running test has failed a check so far
int failed_checks();  // how many checks have failed in this binary so far
// A test that runs a table of cases counts each one in the closing line
// instead of itself: call this once a case, with whether it passed.
void count_case(bool passed);

// Called by main first: a binary that runs programs in child processes takes
// over here when it is the child (tests/harness.cc); otherwise -1.
int run_program_if_asked(int argc, char** argv);
// Whether this binary runs the tests that hold only where the programs run
// on this machine (NATIVE_TEST); a runner of emulated programs says not.
bool native_tests_run();
// The word before the closing count ("dosbox-x: 5 passed, 0 failed"); none
// unless a runner defines it.
const char* closing_word();

#define TEST_OF(name, native_only)                                  \
    static void name();                                             \
    static TestCase name##_case{#name, name, nullptr, native_only}; \
    static int name##_registered = (register_test(&name##_case), 0); \
    static void name()
#define TEST(name) TEST_OF(name, false)
// A test that has the system-call filter make the programs' calls fail or
// wait: an emulator makes such calls of its own, which the filter would
// meet, so a runner of emulated programs leaves it out, uncounted.
#define NATIVE_TEST(name) TEST_OF(name, true)

#define CHECK(condition) \
    do { if (!(condition)) check_failed(__FILE__, __LINE__, "CHECK(" #condition ")"); } while (0)

#define CHECK_EQ(expected, actual)                                                     \
    do {                                                                               \
        auto check_e_ = (expected);                                                    \
        auto check_a_ = (actual);                                                      \
        if (!(check_e_ == check_a_)) {                                                 \
            std::ostringstream check_s_;                                               \
            check_s_ << #actual << "\n    expected: " << show_value(check_e_)          \
                     << "\n    actual:   " << show_value(check_a_);                    \
            check_failed(__FILE__, __LINE__, check_s_.str());                          \
        }                                                                              \
    } while (0)

template <typename T>
std::string show_value(const T& value) {
    std::ostringstream s;
    s << +value;
    return s.str();
}
std::string show_value(const std::string& value);
inline std::string show_value(const char* value) { return show_value(std::string(value ? value : "(null)")); }
