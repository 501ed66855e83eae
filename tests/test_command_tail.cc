// The DOS command-tail splitter, whose rules the DOS start-up follows in
// 16-bit instructions, and the start-up that tells only whether there are words.
#include <string>
#include <vector>

#include "../platform/command_tail.h"
#include "check.h"

TEST(command_tail_splits_at_blanks_and_tabs_and_honours_quotes) {
    struct Case {
        const char* tail;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \t  \t", {}},
        {" PRELOG.BBS", {"PRELOG.BBS"}},
        {"  a   b\tc ", {"a", "b", "c"}},
        {" \"MY FILE.BBS\"", {"MY FILE.BBS"}},
        {" a\"b c\"d", {"a", "b c", "d"}},  // a quote ends the word being collected
        {" \"\"", {}},                      // empty quotes are no argument
        {" \"\" x \"\"", {"x"}},
        {" a\\\"b", {"a\"b"}},              // backslash before a quote: a literal quote
        {" \"a \\\" b\"", {"a \" b"}},
        {" C:\\BOARD\\X.BBS", {"C:\\BOARD\\X.BBS"}},  // other backslashes stay
        {" \"open to the end", {"open to the end"}},
        {" A\rB", {"A"}},                   // the tail ends at its carriage return
        {" \r x", {}},
        {" \" \"", {" "}},                  // a quoted blank is a word
        {" \"\t\"\"\"", {"\t"}},
        {" \\", {"\\"}},                    // so is a lone backslash
        {" \\\"", {"\""}},
    };
    for (const Case& c : cases) {
        check_context(c.tail);
        char storage[ARGUMENT_STORAGE_SIZE];
        char* arguments[MAX_ARGUMENTS];
        uint16_t length = static_cast<uint16_t>(std::string(c.tail).size());
        int count = split_command_tail(c.tail, length, storage, arguments);
        std::vector<std::string> words(arguments, arguments + count);
        CHECK_EQ(c.words.size(), words.size());
        for (size_t i = 0; i < words.size() && i < c.words.size(); ++i) CHECK_EQ(c.words[i], words[i]);
        // The start-up that tells only whether there are arguments follows the same rules.
        CHECK_EQ(!c.words.empty(), any_argument(c.tail, length));
    }
    check_context("");
}

TEST(command_tail_holds_its_limits) {
    char storage[ARGUMENT_STORAGE_SIZE];
    char* arguments[MAX_ARGUMENTS];
    CHECK_EQ(1, split_command_tail(" abcdef", 4, storage, arguments));  // the length bounds it
    CHECK_EQ(std::string("abc"), std::string(arguments[0]));
    CHECK(!any_argument(" abcdef", 1));
    CHECK(any_argument(" abcdef", 2));
    std::string late = std::string(COMMAND_TAIL_SIZE, ' ') + "x";  // past the most DOS passes
    CHECK_EQ(0, split_command_tail(late.c_str(), static_cast<uint16_t>(late.size()), storage, arguments));
    CHECK(!any_argument(late.c_str(), static_cast<uint16_t>(late.size())));

    // The most words and bytes a 127-character tail can give, with more beyond it.
    std::string dense;
    while (dense.size() < 200) dense += "a\"";
    CHECK_EQ(64, split_command_tail(dense.c_str(), static_cast<uint16_t>(dense.size()), storage, arguments));
    std::string blanks;
    while (blanks.size() < 200) blanks += "ab ";
    CHECK_EQ(43, split_command_tail(blanks.c_str(), static_cast<uint16_t>(blanks.size()), storage, arguments));
    CHECK_EQ(std::string("a"), std::string(arguments[42]));
}
