// Rich-text tags of log lines: terminal styles on a terminal, taken out elsewhere.
#include "platform/loop/RichText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    const char* stripped;
    const char* ansi;
};

const Case Cases[] = {
    {"plain text", "plain text", "plain text"},
    {"<color=white>Load</color>", "Load", "\033[39mLoad\033[0m"},
    {"<color=lime><b>Victory!</b></color>", "Victory!", "\033[92m\033[1mVictory!\033[0m\033[92m\033[0m"},
    // Closing the inner tag restores the outer colour.
    {"<color=red>a<color=#00FF80>b</color>c</color>", "abc", "\033[31ma\033[38;2;0;255;128mb\033[0m\033[31mc\033[0m"},
    // A tag the terminal has no form for is only taken out.
    {"<size=30>big</size> <color=nosuch>x</color>", "big x", "big x"},
    // An unclosed tag still ends in the plain style.
    {"<i>open", "open", "\033[3mopen\033[0m"},
    // Comparisons, unknown tags and broken tags are text.
    {"a <= b > c", "a <= b > c", "a <= b > c"},
    {"<div>x</div> <color=red", "<div>x</div> <color=red", "<div>x</div> <color=red"},
    {"</color>stray", "stray", "stray"},
};

}  // namespace

TEST(RichTextTest, TagsBecomeTerminalStylesOrAreTakenOut) {
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::RichText::Strip(c.text), c.stripped);
        EXPECT_EQ(engine::RichText::ToAnsi(c.text), c.ansi);
    }
}
