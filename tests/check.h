// A small test runner: TEST(name) { CHECK...; } and a closing line
// "N passed, N failed". A failing check prints where, what was expected and what came.
#pragma once
#include <sstream>
#include <string>

struct TestCase {
    const char* name;
    void (*run)();
    TestCase* next;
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
// The word before the closing count ("dosbox-x: 5 passed, 0 failed"); none
// unless a runner defines it.
const char* closing_word();

#define TEST(name)                                                  \
    static void name();                                             \
    static TestCase name##_case{#name, name, nullptr};              \
    static int name##_registered = (register_test(&name##_case), 0); \
    static void name()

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
