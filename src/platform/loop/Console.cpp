/*
 * Turns log calls into entries and hands each one that passes the filter to the registered sinks.
 * The logging helpers all go through Console::Write, which reads the filter and the sink list
 * under one mutex but calls the sinks after releasing it. Each sink then applies its own rules:
 * the stdout sink chooses a stream and colours, the file sink stamps every line, and the capture
 * sink stores the entry under its own lock.
 */
#include "platform/loop/Console.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <typeinfo>

#include "platform/core/StaticResets.h"
#include "platform/loop/RichText.h"

namespace engine {

namespace {
struct ConsoleState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ConsoleSink>> sinks;
    ConsoleFilter filter = ConsoleFilter::All;
};
ConsoleState& State() {
    static ConsoleState state;
    return state;
}

bool Passes(ConsoleFilter filter, ConsoleEntryType type) {
    switch (filter) {
        case ConsoleFilter::All: return true;
        // The types are named one by one because their enum order is not a severity order: Debug
        // comes last, after Exception.
        case ConsoleFilter::WarningsAndErrors: return type != ConsoleEntryType::Log && type != ConsoleEntryType::Debug;
        case ConsoleFilter::ErrorsOnly: return type == ConsoleEntryType::Error || type == ConsoleEntryType::Exception;
    }
    // Reached only for a value outside the enum, which is let through rather than lost.
    return true;
}

const char* Prefix(ConsoleEntryType type) {
    switch (type) {
        case ConsoleEntryType::Log:
        case ConsoleEntryType::Debug: return "";
        case ConsoleEntryType::Warning: return "Warning: ";
        case ConsoleEntryType::Error: return "Error: ";
        case ConsoleEntryType::Exception: return "Exception: ";
    }
    return "";
}
}  // namespace

const char* LevelName(ConsoleEntryType type) {
    switch (type) {
        case ConsoleEntryType::Debug: return "DEBUG";
        case ConsoleEntryType::Log: return "INFO";
        case ConsoleEntryType::Warning: return "WARNING";
        case ConsoleEntryType::Error: return "ERROR";
        case ConsoleEntryType::Exception: return "EXCEPTION";
    }
    return "INFO";
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails. The text is copied into the string
    // before the buffer is released.
    std::string name = (status == 0 && raw != nullptr) ? raw : type.name();
    // __cxa_demangle allocates its result with malloc, so it must go back through free; freeing
    // null does nothing.
    std::free(raw);
    return name;
}

void StdoutSink::Write(const ConsoleEntry& entry) {
    if (entry.type == ConsoleEntryType::Debug && !options_.debug) return;
    const bool normal = entry.type == ConsoleEntryType::Log || entry.type == ConsoleEntryType::Debug;
    if (entry.type == ConsoleEntryType::Log && !options_.verbose) return;
    std::FILE* out = normal ? stdout : stderr;
    // An explicit colour option wins. Otherwise the chosen stream is tested for each entry, so
    // with standard output piped to a file, warnings can still be coloured on a terminal.
    const bool colour = options_.colour.value_or(isatty(fileno(out)) == 1);
    const std::string text = colour ? RichText::ToAnsi(entry.message) : RichText::Strip(entry.message);
    std::fprintf(out, "%s%s\n", Prefix(entry.type), text.c_str());
    // Flushing each entry keeps the output current even if the process aborts right after.
    std::fflush(out);
}

// Append mode keeps earlier runs' lines. A failed open leaves file_ null, which IsOpen reports and
// Write treats as nothing to do.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_ != nullptr) std::fclose(file_);
}

void FileSink::Write(const ConsoleEntry& entry) {
    if (file_ == nullptr) return;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part within the second: 1700000000007 ms gives 7, printed as 007 by the
    // %03d below.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills the caller's own struct, whereas gmtime would share a static one between
    // threads.
    gmtime_r(&seconds, &utc);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    const std::string text = RichText::Strip(entry.message);
    size_t from = 0;
    // The body runs before the test, so an empty message still gets one stamped line.
    do {
        // find gives npos when no newline is left, and min turns that into the end of the text.
        // For "a\nb" the first pass writes "a" from 0 to 1, the second "b" from 2 to 3, and from
        // becomes 4, which ends the loop. One trailing newline adds no blank line.
        const size_t end = std::min(text.find('\n', from), text.size());
        std::fprintf(file_, "%s.%03dZ %-9s %.*s\n", stamp, static_cast<int>(millis), LevelName(entry.type),
                     static_cast<int>(end - from), text.data() + from);
        from = end + 1;
    } while (from < text.size());
    std::fflush(file_);
}

void CaptureSink::Write(const ConsoleEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<ConsoleEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    // The caller gets a copy made under the lock, so it can be read while other threads keep
    // logging.
    return entries_;
}

std::vector<std::string> CaptureSink::Messages(ConsoleEntryType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.type == type) out.push_back(e.message);
    return out;
}

// Takes no lock itself because Messages does; locking the same non-recursive mutex twice would
// deadlock.
size_t CaptureSink::Count(ConsoleEntryType type) const { return Messages(type).size(); }

bool CaptureSink::Contains(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const ConsoleEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Console::Write(const ConsoleEntry& entry) {
    ConsoleState& s = State();
    std::vector<std::shared_ptr<ConsoleSink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (!Passes(s.filter, entry.type)) return;
        // Copying the shared pointers lets the sinks run without the console mutex held, so a sink
        // may log or change the sink list without deadlock. It also keeps a sink alive if another
        // thread removes it meanwhile; that sink may still receive this entry.
        sinks = s.sinks;
    }
    for (const auto& sink : sinks) sink->Write(entry);
}

void Console::LogDebug(const std::string& message) { Write({ConsoleEntryType::Debug, message, false}); }
void Console::Log(const std::string& message, bool stackTrace) { Write({ConsoleEntryType::Log, message, stackTrace}); }
void Console::LogWarning(const std::string& message, bool stackTrace) {
    Write({ConsoleEntryType::Warning, message, stackTrace});
}
void Console::LogError(const std::string& message, bool stackTrace) {
    Write({ConsoleEntryType::Error, message, stackTrace});
}

std::string Console::DescribeException(const std::exception& error) {
    // std::exception is polymorphic, so typeid gives the thrown object's real type and not the
    // base named in the parameter.
    std::string type = DemangledName(typeid(error));
    auto colon = type.rfind("::");
    // Keeps what follows the last "::", so "engine::ArgumentException" becomes
    // "ArgumentException"; a name without a scope stays whole.
    if (colon != std::string::npos) type = type.substr(colon + 2);
    return type + ": " + error.what();
}

void Console::LogException(const std::exception& error) {
    Write({ConsoleEntryType::Exception, DescribeException(error), true});
}

void Console::LogException(const std::exception_ptr& error) {
    // A null pointer means no exception was captured, and rethrowing it would be undefined
    // behaviour.
    if (!error) return;
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown and caught here. Types
        // not derived from std::exception have no what() and get a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Write({ConsoleEntryType::Exception, "unknown exception", true});
    }
}

void Console::SetFilter(ConsoleFilter filter) {
    std::lock_guard lock(State().mutex);
    State().filter = filter;
}

ConsoleFilter Console::Filter() {
    std::lock_guard lock(State().mutex);
    return State().filter;
}

void Console::AddSink(std::shared_ptr<ConsoleSink> sink) {
    std::lock_guard lock(State().mutex);
    // Duplicates are not checked: a sink added twice receives each entry twice.
    State().sinks.push_back(std::move(sink));
}

void Console::RemoveSink(const std::shared_ptr<ConsoleSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    // Removes every registration of this sink, compared by pointer; one that was never added
    // changes nothing.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Console::RemoveAllSinks() {
    std::lock_guard lock(State().mutex);
    State().sinks.clear();
}

namespace {
// After this reset no sink is left, so entries go nowhere until AddSink is called again.
const StaticReset ConsoleReset("Console", ResetStage::Process, [] {
    Console::RemoveAllSinks();
    Console::SetFilter(ConsoleFilter::All);
});
}  // namespace

}  // namespace engine
