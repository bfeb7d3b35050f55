#pragma once
// Game-code logging: straight to the console, and every line to the crash reporter too.
#include <string>
#include <vector>

#include "platform/core/Text.h"

class QLogger {
public:
    // A list of values of any kind, logged as one error line.
    struct Items {
        template <class... A>
        explicit Items(const A&... items) : texts{engine::ToText(items)...} {}
        std::vector<std::string> texts;
    };

    // Each goes to the console at once, needing no service, and to the crash reporter's log. In
    // development the line is prefixed with the calling file and method.
    static void Log(const std::string& message, const char* file = __builtin_FILE(),
                    const char* method = __builtin_FUNCTION());
    static void LogNotice(const std::string& message, const char* file = __builtin_FILE(),
                          const char* method = __builtin_FUNCTION());
    static void LogError(const std::string& message, const char* file = __builtin_FILE(),
                         const char* method = __builtin_FUNCTION());
    // The items joined, each followed by a space.
    static void LogError(const Items& data);

    // Kept for the next crash report; also sent to the reporter when it has started.
    static void CrashReportSetKey(const std::string& key, const std::string& value);
    // Dropped when the reporter has not started.
    static void CrashReportSetUserId(const std::string& identifier);

private:
    static void CrashReportLog(const std::string& message);
    static void LogColoured(const std::string& message, const char* file, const char* method, const char* colour);
};
