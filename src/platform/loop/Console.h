#pragma once
// The engine console: debug, normal, warning, error and exception entries written to sinks.
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Debug lines are chatter for whoever hunts a fault (key tables, grid dumps).
enum class ConsoleEntryType { Log, Warning, Error, Exception, Debug };

struct ConsoleEntry {
    ConsoleEntryType type = ConsoleEntryType::Log;
    std::string message;
    // Whether the writer asked for a stack trace with the line.
    bool stackTrace = true;
};

// Which entries pass the console's own filter; exceptions pass whenever errors do.
enum class ConsoleFilter { All, WarningsAndErrors, ErrorsOnly };

class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void Write(const ConsoleEntry& entry) = 0;
};

// Normal lines to standard output; warnings, errors and exceptions to standard error. Rich-text
// tags become terminal colours on a terminal and are taken out anywhere else.
class StdoutSink : public ConsoleSink {
public:
    struct Options {
        // Normal lines too; otherwise only warnings, errors and exceptions.
        bool verbose = true;
        // Debug lines too.
        bool debug = false;
        // Terminal colours for the tags; unset: on whichever stream is a terminal.
        std::optional<bool> colour;
    };
    StdoutSink() = default;
    explicit StdoutSink(Options options) : options_(options) {}
    void Write(const ConsoleEntry& entry) override;

private:
    Options options_;
};

// Appends every entry to a text file as plain text, flushed as it goes: each line starts with the time
// (UTC, to the millisecond) and the level, rich-text tags taken out, a message of several lines
// stamped on each.
class FileSink : public ConsoleSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(const ConsoleEntry& entry) override;

private:
    std::FILE* file_ = nullptr;
};

// Keeps the entries in memory, for tests.
class CaptureSink : public ConsoleSink {
public:
    void Write(const ConsoleEntry& entry) override;
    std::vector<ConsoleEntry> Entries() const;
    std::vector<std::string> Messages(ConsoleEntryType type) const;
    size_t Count(ConsoleEntryType type) const;
    bool Contains(const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<ConsoleEntry> entries_;
};

class Console {
public:
    static void LogDebug(const std::string& message);
    static void Log(const std::string& message, bool stackTrace = true);
    static void LogWarning(const std::string& message, bool stackTrace = true);
    static void LogError(const std::string& message, bool stackTrace = true);
    static void LogException(const std::exception& error);
    static void LogException(const std::exception_ptr& error);
    static void Write(const ConsoleEntry& entry);

    static void SetFilter(ConsoleFilter filter);
    static ConsoleFilter Filter();

    static void AddSink(std::shared_ptr<ConsoleSink> sink);
    static void RemoveSink(const std::shared_ptr<ConsoleSink>& sink);
    static void RemoveAllSinks();

    // "Type: what" for an exception, with the type's own name.
    static std::string DescribeException(const std::exception& error);
};

// The level's name in the log file: "DEBUG", "INFO", "WARNING", "ERROR" or "EXCEPTION".
const char* LevelName(ConsoleEntryType type);

// Readable, namespace-free name of a C++ type from its type_info.
std::string DemangledName(const std::type_info& type);

}  // namespace engine
