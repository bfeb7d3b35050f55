/*
 * Feeds lists of words to the launcher's command-line parser and checks what comes back, with no
 * engine or service world around it. A result carries both the parsed options and an error text,
 * so the good cases look at ok() before the values and print the error when it fails. The bad
 * cases compare the whole error text, which means that rewording a message in the parser also
 * means changing the table here.
 */
#include "startup/LaunchOptions.h"

#include <gtest/gtest.h>

using startup::ParseLaunchOptions;

TEST(LaunchOptionsTest, GoodCommandLines) {
    // The list starts with the first option; there is no program name in front. Options with a
    // value take the next word, while flags such as --headless leave it alone.
    auto r = ParseLaunchOptions({"--scene", "Game", "--headless", "--frames", "120", "--data-dir", "/tmp/d", "--dev",
                                 "--log", "run.log", "--seed", "7", "--verbose", "--no-ads-fill"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.scene, "Game");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_TRUE(r.options.dev);
    EXPECT_EQ(r.options.logFile, "run.log");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_TRUE(r.options.verbose);
    EXPECT_TRUE(r.options.noAdsFill);

    auto d = ParseLaunchOptions({});
    EXPECT_TRUE(d.ok());
    EXPECT_EQ(d.options.scene, "Bootstrap");
    // Without the option, frames tests false, so "not given" stays distinct from any number. Zero
    // itself is refused as a value in the bad cases.
    EXPECT_FALSE(d.options.frames);
    EXPECT_FALSE(d.options.verbose);
    EXPECT_FALSE(d.options.noAdsFill);
    // 2.5 has an exact binary form, so comparing with EXPECT_EQ holds.
    EXPECT_EQ(ParseLaunchOptions({"--seconds", "2.5"}).options.seconds, 2.5);
    // 29 February exists in 2024, a leap year. The same day in 2026 is among the refused times
    // below.
    auto scripted = ParseLaunchOptions({"--clock", "2024-02-29T23:59:58", "--script", "s.txt"});
    ASSERT_TRUE(scripted.ok()) << scripted.error;
    EXPECT_EQ(scripted.options.clock, engine::DateTime(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(scripted.options.script, "s.txt");
    auto bot = ParseLaunchOptions({"--autoplay", "--levels", "4", "--pictures", "out"});
    ASSERT_TRUE(bot.ok()) << bot.error;
    EXPECT_TRUE(bot.options.autoplay);
    EXPECT_EQ(bot.options.levels, 4);
    EXPECT_EQ(bot.options.picturesDir, "out");
    auto shot = ParseLaunchOptions({"--screenshot", "shot.png", "--size", "720x1280", "--fps"});
    ASSERT_TRUE(shot.ok()) << shot.error;
    EXPECT_EQ(shot.options.screenshot, "shot.png");
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // pair.
    EXPECT_EQ(shot.options.size, (std::pair<int, int>{720, 1280}));
    EXPECT_TRUE(shot.options.fps);
    // Only the first '=' splits: the rest is the value.
    auto attached = ParseLaunchOptions({"--log=a=b.log", "--scene=Game", "--version"});
    ASSERT_TRUE(attached.ok()) << attached.error;
    EXPECT_EQ(attached.options.logFile, "a=b.log");
    EXPECT_EQ(attached.options.scene, "Game");
    EXPECT_TRUE(attached.options.version);
    // A repeated option: the last one holds; -h is --help; a value is the next word, dash or not.
    auto again = ParseLaunchOptions({"--seed", "1", "--seed=2", "-h", "--seconds", "3", "--scene", "-Game"});
    ASSERT_TRUE(again.ok()) << again.error;
    // The two spellings, "--seed 1" and "--seed=2", set the same option, so the later one wins
    // across them.
    EXPECT_EQ(again.options.seed, 2u);
    EXPECT_TRUE(again.options.help);
    EXPECT_EQ(again.options.scene, "-Game");
}

TEST(LaunchOptionsTest, BadCommandLinesNameTheOption) {
    struct Case {
        // Must not be empty, as the loop at the end labels a failure with the first word.
        std::vector<std::string> args;
        std::string error;
    };
    // Most rows sit just outside a rule. "12x" starts as a number but has a letter left over,
    // "nan" is not above 0, and 4294967296 is one more than 32 bits hold. "0x1280" reads as width
    // 0 and height 1280, not as a hexadecimal number. "+026" has the right length but is not four
    // digits. A lone "--" does not end the options but is an unknown one. The escape byte in
    // "--bad" comes back as the four visible characters \x1b, so the message cannot drive a
    // terminal.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--frames"}, "--frames needs a whole number of frames from 1"},
        {{"--frames", "0"}, "--frames needs a whole number of frames from 1"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames from 1"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds above 0"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0"},
        {{"--seed", "-3"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--frames", "5", "--seconds", "1"}, "--frames and --seconds cannot be used together"},
        {{"--levels", "3"}, "--levels and --pictures go with --autoplay"},
        {{"--autoplay", "--levels", "0"}, "--levels needs a whole number of levels from 1"},
        {{"--autoplay", "--pictures"}, "--pictures needs a folder"},
        {{"--clock", "2026-02-29T10:00:00"}, "--clock needs a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "2026-1-05T10:00:00"}, "--clock needs a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "2026-01-05 10:00:00"}, "--clock needs a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "2026-01-05T24:00:00"}, "--clock needs a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "+026-01-05T10:00:00"}, "--clock needs a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--script"}, "--script needs a file"},
        {{"--screenshot"}, "--screenshot needs a file"},
        {{"--size", "720"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels"},
        {{"--size", "0x1280"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels"},
        {{"--size", "720x99999"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels"},
        {{"--size", "x"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels"},
        {{"--size=720"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels"},
        {{"--verbose=no"}, "--verbose takes no value"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"Game"}, "unknown option Game"},
        {{"--headless", "--", "--frames", "3"}, "unknown option --"},
        {{"--bad\x1b[2J"}, "unknown option --bad\\x1b[2J"},
        {{"--headless="}, "--headless takes no value"},
        // An empty value after '=' is the value: the next word stays an option.
        {{"--data-dir=", "--headless"}, "--data-dir needs a folder"},
        {{"--log=", "--fps"}, "--log needs a file"},
        {{"--frames", "3", "--seed"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--levels", "1000001", "--autoplay"}, "--levels needs a whole number of levels from 1"},
    };
    // EXPECT lets the remaining rows run after a mismatch, so one run shows all the rows that
    // differ.
    for (const auto& c : cases) EXPECT_EQ(ParseLaunchOptions(c.args).error, c.error) << c.args.front();
}
