/*
 * Turns a message, its level and its call site into a LogEvent and fires it on the event bus.
 */
#include "framework/logging/Log.h"

#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"

std::string Log::Context(const char* file, const char* method, int line) {
    std::string path = file != nullptr ? file : "";
    if (folderTrim) {
        auto slash = path.find_last_of("/\\");
        if (slash != std::string::npos) path = path.substr(slash + 1);
    } else {
        // The last match wins: "/Assets/old/Assets/Game/A.cpp" becomes "Assets/Game/A.cpp", and a
        // path without the word stays whole.
        auto assets = path.rfind("Assets");
        if (assets != std::string::npos) path = path.substr(assets);
    }
    // The leading newline puts the context on its own line under the message.
    return "\n> " + path + ":" + std::to_string(line) + " > " + (method != nullptr ? method : "") + "()";
}

void Log::Write(LogLevel level, std::string message, std::exception_ptr error, const char* file, const char* method,
                int line) {
    auto& bus = Kestro::Services::ServiceCache::EventBus();
    LogEvent entry;
    entry.LogLevel = level;
    entry.Message = std::move(message);
    if (contextEnabled) entry.Context = Context(file, method, line);
    entry.Exception = std::move(error);
    bus.Fire(0, entry);
}
