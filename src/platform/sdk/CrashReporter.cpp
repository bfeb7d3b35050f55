/*
 * Records log lines, custom keys and a user id in one mutex-guarded state and, when a path is set,
 * appends each as a tab-separated text record to the report file. The setters go through Append,
 * which counts the bytes written and calls Trim once the limit is passed. Initialize picks up the
 * size of a file already there, so a report carries on across runs. CrashReportMetadata shares the
 * state and its lock but stays in memory.
 */
#include "platform/sdk/CrashReporter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/StaticResets.h"
#include "platform/sdk/SdkEventLog.h"
#include "platform/storage/FileWrite.h"

namespace engine::sdk {

namespace {
struct ReporterState {
    std::mutex mutex;
    bool initialized = false;
    std::string path;
    std::size_t maxBytes = CrashReporter::DefaultMaxFileBytes;
    std::size_t bytes = 0;  // the file's size as far as this run knows
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> keys;
    std::string userId;
    std::map<std::string, std::string> metadata;
};
// Built on first use, so code running during static initialisation can already record here.
ReporterState& State() {
    static ReporterState state;
    return state;
}

// One record a line; line breaks inside a value are escaped so a record stays on one line.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The backslash is escaped as well, so a real line break (\n in the file) differs from a
        // typed backslash and n (\\n).
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Keeps the newest half of the file, from a line's start, through a new file put in its place.
void Trim(ReporterState& s) {
    // Like Append, this expects the caller to hold s.mutex. With maxBytes 10 and the 12 bytes of
    // three lines aaa, bbb, ccc, from starts at 12 - 5 = 7, the search finds the line break at 7,
    // and from becomes 8: only ccc is kept.
    std::ifstream in(s.path, std::ios::binary);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t from = text.size() > s.maxBytes / 2 ? text.size() - s.maxBytes / 2 : 0;
    if (from > 0) {
        // Searching from one byte earlier keeps a line that starts exactly at from. With no line
        // break found, nothing is kept.
        const size_t lineStart = text.find('\n', from - 1);
        from = lineStart == std::string::npos ? text.size() : lineStart + 1;
    }
    // If the write fails, bytes stays above the limit and the next Append tries again.
    if (WriteFileAtomically(s.path, std::string_view(text).substr(from))) s.bytes = text.size() - from;
}

void Append(ReporterState& s, const std::string& record) {
    if (s.path.empty()) return;
    if (std::FILE* f = std::fopen(s.path.c_str(), "a")) {
        std::fprintf(f, "%s\n", record.c_str());
        std::fclose(f);
        // The extra byte is the line break. A file that cannot be opened loses the record there,
        // while the in-memory copy remains.
        s.bytes += record.size() + 1;
        if (s.bytes > s.maxBytes) Trim(s);
    }
}
}  // namespace

void CrashReporter::Initialize(const std::string& filePath, std::size_t maxFileBytes) {
    ReporterState& s = State();
    std::lock_guard lock(s.mutex);
    s.initialized = true;
    s.path = filePath;
    // At least 2, so that the half Trim keeps is never zero bytes.
    s.maxBytes = std::max<std::size_t>(maxFileBytes, 2);
    std::error_code ec;
    // The error_code form does not throw for a file that does not exist yet; it sets ec, and the
    // count starts at 0.
    const auto size = filePath.empty() ? 0 : std::filesystem::file_size(filePath, ec);
    s.bytes = ec ? 0 : static_cast<std::size_t>(size);
    if (s.bytes > s.maxBytes) Trim(s);
}

bool CrashReporter::IsInitialized() {
    std::lock_guard lock(State().mutex);
    return State().initialized;
}

void CrashReporter::Log(const std::string& message) {
    ReporterState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.push_back(message);
    if (s.initialized) Append(s, "log\t" + Escape(message));
}

void CrashReporter::SetCustomKey(const std::string& key, const std::string& value) {
    ReporterState& s = State();
    std::lock_guard lock(s.mutex);
    // A linear search over a vector keeps the keys in the order they were first set; a repeated
    // key changes its value in place, while the file gets a new record each time.
    auto it = std::find_if(s.keys.begin(), s.keys.end(), [&](const auto& kv) { return kv.first == key; });
    if (it != s.keys.end())
        it->second = value;
    else
        s.keys.emplace_back(key, value);
    Append(s, "key\t" + Escape(key) + "\t" + Escape(value));
    // Called with the reporter's lock still held, so the event record lists the keys in the same
    // order as the report.
    SdkEventLog::Append("crash", "set_custom_key", {{"key", key}, {"value", value}});
}

void CrashReporter::SetUserId(const std::string& id) {
    ReporterState& s = State();
    std::lock_guard lock(s.mutex);
    s.userId = id;
    Append(s, "user\t" + Escape(id));
    SdkEventLog::Append("crash", "set_user_id", {{"id", id}});
}

std::vector<std::string> CrashReporter::Lines() {
    std::lock_guard lock(State().mutex);
    return State().lines;
}

std::vector<std::pair<std::string, std::string>> CrashReporter::CustomKeys() {
    std::lock_guard lock(State().mutex);
    return State().keys;
}

std::string CrashReporter::CustomKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    for (const auto& kv : State().keys)
        if (kv.first == key) return kv.second;
    // An unknown key reads the same as one set to empty text.
    return {};
}

std::string CrashReporter::UserId() {
    std::lock_guard lock(State().mutex);
    return State().userId;
}

// The size fields are left alone because Initialize sets both again, and without a path Append
// does not use them. The metadata has its own Clear.
void CrashReporter::Reset() {
    ReporterState& s = State();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.path.clear();
    s.lines.clear();
    s.keys.clear();
    s.userId.clear();
}

void CrashReportMetadata::Set(const std::string& key, const std::string& value) {
    std::lock_guard lock(State().mutex);
    State().metadata[key] = value;
}

std::string CrashReportMetadata::Get(const std::string& key) {
    std::lock_guard lock(State().mutex);
    // A lookup with find, since operator[] would add the missing key.
    auto it = State().metadata.find(key);
    return it == State().metadata.end() ? std::string{} : it->second;
}

void CrashReportMetadata::Clear() {
    std::lock_guard lock(State().mutex);
    State().metadata.clear();
}

namespace {
const engine::StaticReset CrashReporterReset("CrashReporter", engine::ResetStage::Process, [] {
    CrashReporter::Reset();
    CrashReportMetadata::Clear();
});
}  // namespace

}  // namespace engine::sdk
