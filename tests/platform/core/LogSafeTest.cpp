#include "platform/core/LogSafe.h"

#include <gtest/gtest.h>

#include <string>

TEST(LogSafe, KeepsPlainTextAndEscapesOrCutsTheRest) {
    const struct {
        std::string text;
        std::size_t prefix;
        std::string shown;
    } cases[] = {
        {"PopupMessage", 80, "PopupMessage"},
        {"caf\xc3\xa9 \"q\" \\", 80, "caf\xc3\xa9 \"q\" \\"},
        {std::string("a\nb\tc\x1b[2J\x07\x7f\0z", 13), 80, "a\\nb\\tc\\x1b[2J\\x07\\x7f\\x00z"},
        {"\xc2\x9b"
         "31m",
         80, "\\u009b31m"},
        {std::string(250000, 'x'), 4, "xxxx... (250000 bytes)"},
        // The cut backs off to the start of the two-byte letter rather than split it.
        {"ab\xc3\xa9z", 3, "ab... (5 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LogSafe(c.text, c.prefix), c.shown) << c.text.substr(0, 20);
}
