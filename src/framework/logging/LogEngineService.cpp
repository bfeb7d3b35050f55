/*
 * Receives LogEvent entries from the event bus and writes each as one formatted line to the engine
 * console. Load subscribes the handler and applies the stored level; after that OnLog formats
 * every entry and picks the console call by the entry's level. The minimum level acts mainly
 * through the console's own filter, which SetLogLevel sets.
 */
#include "framework/logging/LogEngineService.h"

#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/WallClock.h"

namespace Kestro::Services {

void LogEngineService::Load() {
    IServiceEventBusExtensions::EventSubscribe<LogEvent>(this,
                                                         EventAction<LogEvent>::Bind<&LogEngineService::OnLog>(this));
    // Applies the level already held, so a level chosen before loading is kept and the console
    // filter agrees with it.
    SetLogLevel(minLogLevel_);
    generateStackTraces_ = true;
}

void LogEngineService::SetLogLevel(LogLevel logLevel) {
    minLogLevel_ = logLevel;
    switch (logLevel) {
        case LogLevel::Debug:
        case LogLevel::Info:
        case LogLevel::Notice: engine::Console::SetFilter(engine::ConsoleFilter::All); break;
        case LogLevel::Warning: engine::Console::SetFilter(engine::ConsoleFilter::WarningsAndErrors); break;
        case LogLevel::Error: engine::Console::SetFilter(engine::ConsoleFilter::ErrorsOnly); break;
        default: break;
    }
}

std::string LogEngineService::Format(const LogEvent& entry) {
    const char* colour = entry.LogLevel == LogLevel::Notice ? "green" : "white";
    if (engine::Application::IsDevelopment()) {
        // Without a context the message goes out bare, with no colour tags.
        if (!entry.Context) return entry.Message;
        return std::string("<color=") + colour + ">" + entry.Message + "</color>" + *entry.Context;
    }
    // Assignment, not appending, restarts the buffer kept between calls; otherwise the previous
    // line would stay in front.
    sb_ = engine::WallClock::Now().ToString("HH:mm:ss");
    sb_ += " <color=";
    sb_ += colour;
    sb_ += ">";
    sb_ += entry.Message;
    sb_ += "</color>";
    if (entry.Context) sb_ += *entry.Context;
    return sb_;
}

void LogEngineService::OnLog(LogEvent entry) {
    // Holds only for a value past Error, which takes a cast to make; such a level silences every
    // entry, exceptions included.
    if (static_cast<int>(minLogLevel_) > static_cast<int>(LogLevel::Error)) return;
    // Our console prints text as it is, so braces need no doubling when no stack trace is taken.
    std::string line = Format(entry);
    switch (entry.LogLevel) {
        case LogLevel::Debug: engine::Console::LogDebug(line); break;
        case LogLevel::Info:
        case LogLevel::Notice: engine::Console::Log(line, generateStackTraces_); break;
        case LogLevel::Warning: engine::Console::LogWarning(line, generateStackTraces_); break;
        case LogLevel::Error: engine::Console::LogError(line, generateStackTraces_); break;
        default: break;
    }
    // The exception follows as a console record of its own, after the message line.
    if (entry.Exception) engine::Console::LogException(entry.Exception);
}

}  // namespace Kestro::Services
