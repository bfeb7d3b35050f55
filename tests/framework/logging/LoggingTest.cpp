/*
 * Follows log calls from their two entrances to the places where they end up. QLogger writes
 * straight to the console and the crash reporter, while Log needs an ILogEngineService in the
 * container before an entry reaches the console. The tests read the text back from the fixture's
 * console and compare whole strings, so colour tags, file names and blanks are all part of what is
 * fixed here. Development mode changes the text on both paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/logging/Log.h"
#include "framework/logging/LogEngineService.h"
#include "framework/logging/QLogger.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/loop/Application.h"
#include "platform/sdk/CrashReporter.h"
#include "support/ServiceWorld.h"

using namespace Kestro::Services;
using engine::ConsoleEntryType;

namespace {
class LoggingTest : public testing_support::ServiceTest {
protected:
    // Gives an empty string when nothing was logged, so a failed expectation shows a mismatch
    // instead of reading the back of an empty list.
    std::string LastLine() {
        auto entries = console->Entries();
        return entries.empty() ? "" : entries.back().message;
    }
};
}  // namespace

TEST_F(LoggingTest, QLoggerOnADeviceWritesTheBareMessageToConsoleAndCrashReport) {
    QLogger::Log("hello", "Assets/_Game/Scripts/Bootstrap.cs", "Init");
    EXPECT_EQ(LastLine(), "hello");
    EXPECT_EQ(engine::sdk::CrashReporter::Lines(), std::vector<std::string>{"hello"});
}

TEST_F(LoggingTest, QLoggerDevelopmentForms) {
    // Without this switch the same call writes only "hello"; in development the caller is put in
    // front, with folder and extension cut from the file name.
    engine::Application::SetDevelopment(true);
    QLogger::Log("hello", "some/folder/Bootstrap.cpp", "Init");
    EXPECT_EQ(LastLine(), "[Bootstrap.<color=orange>Init</color>()]: <color=white>hello</color>");
    QLogger::LogNotice("note", "Bootstrap.cpp", "Init");
    EXPECT_EQ(LastLine(), "[Bootstrap.<color=orange>Init</color>()]: <color=lime>note</color>");
    QLogger::LogError("bad", "some/folder/Bootstrap.cpp", "Init");
    EXPECT_EQ(console->Entries().back().type, ConsoleEntryType::Error);
    // Errors keep the extension and carry no colour tags, and the crash reporter receives the same
    // text as the console.
    EXPECT_EQ(LastLine(), "[Bootstrap.cpp.Init()]: bad");
    EXPECT_EQ(engine::sdk::CrashReporter::Lines().back(), "[Bootstrap.cpp.Init()]: bad");
}

TEST_F(LoggingTest, QLoggerErrorItemsEachEndInABlank) {
    QLogger::LogError(QLogger::Items("a", 2));
    // Each item is followed by one blank, so "a" and 2 give "a 2 " with the last blank kept.
    EXPECT_EQ(LastLine(), "a 2 ");
}

TEST_F(LoggingTest, CrashKeysReachTheReporterOnlyOnceItIsInitialised) {
    QLogger::CrashReportSetKey("current_level", "3");
    QLogger::CrashReportSetUserId("device-1");
    // A key set before Initialize goes to the metadata but does not reach the reporter, which
    // still answers with an empty string.
    EXPECT_EQ(engine::sdk::CrashReporter::CustomKey("current_level"), "");
    EXPECT_EQ(engine::sdk::CrashReportMetadata::Get("current_level"), "3");
    engine::sdk::CrashReporter::Initialize();
    QLogger::CrashReportSetKey("current_level", "4");
    QLogger::CrashReportSetUserId("device-1");
    EXPECT_EQ(engine::sdk::CrashReporter::CustomKey("current_level"), "4");
    EXPECT_EQ(engine::sdk::CrashReporter::UserId(), "device-1");
    EXPECT_EQ(console->Entries().size(), 0u);  // the reporter never prints
}

TEST_F(LoggingTest, ContextNamesTheFileFromItsLastAssetsFolder) {
    // The path is cut at the second Assets, the last one. The next path has no such folder and
    // stays whole.
    EXPECT_EQ(Log::Context("/x/Assets/y/Assets/_Core/Tick.cs", "Tick", 42), "\n> Assets/_Core/Tick.cs:42 > Tick()");
    EXPECT_EQ(Log::Context("src/framework/Tick.cpp", "Tick", 42), "\n> src/framework/Tick.cpp:42 > Tick()");
    // The switch is static and so shared with other tests, which is why it is set back at the end.
    Log::folderTrim = true;
    EXPECT_EQ(Log::Context("src/framework/Tick.cpp", "Tick", 7), "\n> Tick.cpp:7 > Tick()");
    Log::folderTrim = false;
}

TEST_F(LoggingTest, LogEntriesNeedTheLogServiceToReachTheConsole) {
    Log::Info("lost");
    EXPECT_TRUE(console->Entries().empty());
    ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
    // The fixed clock makes the prefix predictable: 9, 5 and 7 are padded to 09:05:07.
    engine::WallClock::SetFixed(engine::DateTime(2026, 1, 2, 9, 5, 7));
    Log::Warning(std::string("braces {0} stay"), "Assets/A.cs", "Tick", 42);
    auto entry = console->Entries().back();
    EXPECT_EQ(entry.type, ConsoleEntryType::Warning);
    EXPECT_EQ(entry.message, "09:05:07 <color=white>braces {0} stay</color>\n> Assets/A.cs:42 > Tick()");
}

TEST_F(LoggingTest, LogServiceForms) {
    auto& service =
        dynamic_cast<LogEngineService&>(ServiceContainer::RegisterService<ILogEngineService, LogEngineService>());
    EXPECT_TRUE(service.GenerateStackTraces());
    engine::Application::SetDevelopment(true);
    LogEvent notice{LogLevel::Notice, "n", std::string("\n> ctx"), nullptr};
    // In development the line has no clock prefix. The colour comes with the context: the next
    // event has none and is written as plain text.
    EXPECT_EQ(service.Format(notice), "<color=green>n</color>\n> ctx");
    LogEvent bare{LogLevel::Info, "plain", std::nullopt, nullptr};
    EXPECT_EQ(service.Format(bare), "plain");

    Log::Exception("failed", std::runtime_error("why"));
    auto entries = console->Entries();
    // One Exception call writes two entries, the message and then the exception. The assert keeps
    // size() - 2 from wrapping below zero.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].type, ConsoleEntryType::Error);
    EXPECT_EQ(entries.back().type, ConsoleEntryType::Exception);
    EXPECT_NE(entries.back().message.find("runtime_error: why"), std::string::npos);

    service.ToggleStackTraces(false);
    Log::Info("{x}", "f", "m", 1);
    // Twenty characters are the 13 of the opening tag, the 3 of {x} and the first 4 of the closing
    // tag.
    EXPECT_EQ(console->Entries().back().message.substr(0, 20), "<color=white>{x}</co");
    EXPECT_FALSE(console->Entries().back().stackTrace);

    service.SetLogLevel(LogLevel::Error);
    Log::Warning("hidden");
    EXPECT_FALSE(console->Contains("hidden"));
}
