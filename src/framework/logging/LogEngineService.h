#pragma once
// Writes the framework's log entries to the engine console.
#include <string>

#include "framework/logging/Log.h"
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class ILogEngineService : public virtual IService {};

class LogEngineService final : public ILogEngineService, public IServiceLoad {
public:
    void Load() override;
    void SetLogLevel(LogLevel logLevel);
    void ToggleStackTraces(bool enabled) { generateStackTraces_ = enabled; }

    LogLevel MinLogLevel() const { return minLogLevel_; }
    bool GenerateStackTraces() const { return generateStackTraces_; }

    // The console line for one entry, as the handler writes it.
    std::string Format(const LogEvent& entry);

private:
    void OnLog(LogEvent entry);

    LogLevel minLogLevel_ = LogLevel::Debug;
    bool generateStackTraces_ = false;
    std::string sb_;
};

}  // namespace Kestro::Services
