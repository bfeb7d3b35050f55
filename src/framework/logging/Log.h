#pragma once
// The framework's structured log: each entry travels over the event bus as a LogEvent.
#include <exception>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/core/Text.h"

enum class LogLevel : int { Debug = 0, Info = 1, Notice = 2, Warning = 3, Error = 4 };

struct LogEvent {
    ::LogLevel LogLevel = ::LogLevel::Debug;
    std::string Message;
    std::optional<std::string> Context;
    std::exception_ptr Exception;
};

// Each entry is fired on the bus, so it needs a registered event bus (ServiceContainer throws
// without one) and reaches the console only through LogEngineService. Main thread only: a fire
// from another thread is refused.
class Log {
public:
    // contextEnabled adds "file:line > member()" to each entry; folderTrim shortens the file to its name.
    static inline bool contextEnabled = true;
    static inline bool folderTrim = false;

    template <class M>
    static void Info(const M& msg, const char* file = __builtin_FILE(), const char* method = __builtin_FUNCTION(),
                     int line = __builtin_LINE()) {
        Write(LogLevel::Info, engine::ToText(msg), nullptr, file, method, line);
    }
    template <class M>
    static void Warning(const M& msg, const char* file = __builtin_FILE(), const char* method = __builtin_FUNCTION(),
                        int line = __builtin_LINE()) {
        Write(LogLevel::Warning, engine::ToText(msg), nullptr, file, method, line);
    }
    template <class M>
    static void Error(const M& msg, const char* file = __builtin_FILE(), const char* method = __builtin_FUNCTION(),
                      int line = __builtin_LINE()) {
        Write(LogLevel::Error, engine::ToText(msg), nullptr, file, method, line);
    }
    // The error object keeps its own type, so the console can name it.
    template <class M, class E, class = std::enable_if_t<std::is_base_of_v<std::exception, E>>>
    static void Exception(const M& msg, const E& e, const char* file = __builtin_FILE(),
                          const char* method = __builtin_FUNCTION(), int line = __builtin_LINE()) {
        Write(LogLevel::Error, engine::ToText(msg), std::make_exception_ptr(e), file, method, line);
    }
    template <class M>
    static void Exception(const M& msg, std::exception_ptr e, const char* file = __builtin_FILE(),
                          const char* method = __builtin_FUNCTION(), int line = __builtin_LINE()) {
        Write(LogLevel::Error, engine::ToText(msg), std::move(e), file, method, line);
    }

    // "\n> file:line > member()", the file trimmed to its path from the last Assets folder.
    static std::string Context(const char* file, const char* method, int line);

private:
    static void Write(LogLevel level, std::string message, std::exception_ptr error, const char* file,
                      const char* method, int line);
};
