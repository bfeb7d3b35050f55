// Files the game reads from outside or keeps growing: the remote configuration, the JSON depth
// bound every outside text goes through, the crash report's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/JsonText.h"
#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/RemoteConfig.h"
#include "support/TempDir.h"

namespace {

// Builds nested JSON arrays around `inner`: Deep(2) is "[[1]]", so `levels` is exactly the nesting
// depth.
std::string Deep(int levels, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
}

// Reads in binary mode so that byte counts and line endings are compared as they are on disk.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(JsonText, NestingPastSixtyFourIsRefusedBeforeParsing) {
    struct Case {
        std::string text;
        bool ok;
        const char* reason;
    };
    // An object counts as a level like an array does: the braces around Deep(63) make 64, still
    // accepted, and around Deep(64) make 65. In Deep(65) the bracket that goes too deep is the
    // 65th character, hence byte 64.
    const Case cases[] = {
        {Deep(64), true, ""},
        {Deep(65), false, "nested deeper than 64 levels (at byte 64)"},
        {"{\"a\":" + Deep(63) + "}", true, ""},
        {"{\"a\":" + Deep(64) + "}", false, "nested deeper than 64"},
        // Brackets inside strings, escaped quotes included, are text.
        {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", true, ""},
        {Deep(100000), false, "nested deeper than 64"},
        {"[1e999]", false, "a number is out of range"},
        {"{\"a\":", false, "not valid JSON (error at byte 6)"},
    };
    for (const auto& c : cases) {
        std::string reason;
        const auto json = engine::ParseJson<nlohmann::json>(c.text, reason);
        EXPECT_EQ(json.has_value(), c.ok) << c.text.substr(0, 30);
        // Finding an empty string succeeds at position 0, so the accepted cases put no demand on
        // `reason`.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text.substr(0, 30) << " gave " << reason;
    }
}

TEST(CrashReportFile, TheLogKeepsItsNewestPartUnderItsCap) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "crash_report.log";
    // Left large by an older run: cut down at start.
    {
        // The thousand lines come to 11890 bytes, well over the 4096 cap, so Initialize has to
        // drop the oldest.
        std::ofstream out(file);
        for (int i = 0; i < 1000; ++i) out << "log\told " << i << "\n";
    }
    engine::sdk::CrashReporter::Initialize(file.string(), 4096);
    EXPECT_LE(std::filesystem::file_size(file), 4096u);
    EXPECT_NE(ReadAll(file).find("log\told 999\n"), std::string::npos);
    EXPECT_EQ(ReadAll(file).find("log\told 0\n"), std::string::npos);
    for (int i = 0; i < 2000; ++i) engine::sdk::CrashReporter::Log("line " + std::to_string(i));
    const std::string text = ReadAll(file);
    EXPECT_LE(text.size(), 4096u);
    // "log\tline 1999\n" is 14 bytes long, so a match that starts 14 before the end closes the
    // file.
    EXPECT_EQ(text.rfind("log\tline 1999\n"), text.size() - 14) << "the newest line is last";
    // rfind with position 0 tests the prefix alone: a cut through the middle of a line would leave
    // its tail here.
    EXPECT_EQ(text.rfind("log\t", 0), 0u) << "whole lines only";
    engine::sdk::CrashReporter::Reset();
}
