#pragma once
// Writes the framework's log entries to the engine console.
#include <string>

#include "framework/logging/Log.h"
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class ILogEngineService : public virtual IService {};

class LogEngineService final : public ILogEngineService, public IServiceLoad {
public:
    // Subscribes to LogEvent on the bus: until it has loaded, Log:: entries reach no console. Turns
    // stack traces on.
    void Load() override;
    // Sets the console's filter: Debug to Notice show everything, Warning warnings and errors, Error
    // errors only. Entries are filtered by the console, not here.
    void SetLogLevel(LogLevel logLevel);
    void ToggleStackTraces(bool enabled) { generateStackTraces_ = enabled; }

    LogLevel MinLogLevel() const { return minLogLevel_; }
    bool GenerateStackTraces() const { return generateStackTraces_; }

    // The console line for one entry, as the handler writes it: in development the message and its
    // context, else prefixed with the wall clock's "HH:mm:ss".
    std::string Format(const LogEvent& entry);

private:
    void OnLog(LogEvent entry);

    LogLevel minLogLevel_ = LogLevel::Debug;
    bool generateStackTraces_ = false;
    std::string sb_;
};

}  // namespace Kestro::Services
