/*
 * Writes game log lines to the console and passes the same text to the crash reporter. Log and
 * LogNotice differ only in colour and share LogColoured, while errors build their own uncoloured
 * prefix. The prefix is added in development only; elsewhere the bare message is written.
 */
#include "framework/logging/QLogger.h"

#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/sdk/CrashReporter.h"

namespace {
std::string FileName(const char* file, bool keepExtension) {
    std::string path = file != nullptr ? file : "";
    auto slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path = path.substr(slash + 1);
    if (!keepExtension) {
        auto dot = path.rfind('.');
        // Only the last extension goes, so "Shop.View.cpp" gives "Shop.View"; a name whose only
        // dot comes first, such as ".cfg", is kept whole.
        if (dot != std::string::npos && dot > 0) path.resize(dot);
    }
    return path;
}
}  // namespace

void QLogger::LogColoured(const std::string& message, const char* file, const char* method, const char* colour) {
    std::string text = message;
    if (engine::Application::IsDevelopment()) {
        // Method Buy in Shop.cpp logging "done" in lime gives "[Shop.<color=orange>Buy</color>()]:
        // <color=lime>done</color>"; the crash reporter receives these tags too.
        text = "[" + FileName(file, false) + ".<color=orange>" + (method != nullptr ? method : "") +
               "</color>()]: " + "<color=" + colour + ">" + message + "</color>";
    }
    engine::Console::Log(text);
    CrashReportLog(text);
}

void QLogger::Log(const std::string& message, const char* file, const char* method) {
    LogColoured(message, file, method, "white");
}

void QLogger::LogNotice(const std::string& message, const char* file, const char* method) {
    LogColoured(message, file, method, "lime");
}

void QLogger::LogError(const std::string& message, const char* file, const char* method) {
    std::string text = message;
    if (engine::Application::IsDevelopment())
        text = "[" + FileName(file, true) + "." + (method != nullptr ? method : "") + "()]: " + message;
    engine::Console::LogError(text);
    CrashReportLog(text);
}

void QLogger::LogError(const Items& data) {
    std::string text;
    for (const auto& item : data.texts) text += item + " ";
    // Items carries no call site, so the development prefix names this overload.
    LogError(text, __FILE__, "LogError");
}

void QLogger::CrashReportSetKey(const std::string& key, const std::string& value) {
    // Only the reporter call depends on it having started; the metadata below is set either way.
    if (engine::sdk::CrashReporter::IsInitialized()) engine::sdk::CrashReporter::SetCustomKey(key, value);
    engine::sdk::CrashReportMetadata::Set(key, value);
}

void QLogger::CrashReportSetUserId(const std::string& identifier) {
    if (engine::sdk::CrashReporter::IsInitialized()) engine::sdk::CrashReporter::SetUserId(identifier);
}

void QLogger::CrashReportLog(const std::string& message) { engine::sdk::CrashReporter::Log(message); }
