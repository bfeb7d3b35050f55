#include "platform/sdk/CrashReporter.h"

#include <algorithm>
#include <cstdio>

#include "platform/sdk/SdkEventLog.h"

namespace engine::sdk {

namespace {
struct ReporterState {
    std::mutex mutex;
    bool initialized = false;
    std::string path;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> keys;
    std::string userId;
    std::map<std::string, std::string> metadata;
};
ReporterState& State() {
    static ReporterState state;
    return state;
}

// One record a line; line breaks inside a value are escaped so a record stays on one line.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

void Append(ReporterState& s, const std::string& record) {
    if (s.path.empty()) return;
    if (std::FILE* f = std::fopen(s.path.c_str(), "a")) {
        std::fprintf(f, "%s\n", record.c_str());
        std::fclose(f);
    }
}
}  // namespace

void CrashReporter::Initialize(const std::string& filePath) {
    ReporterState& s = State();
    std::lock_guard lock(s.mutex);
    s.initialized = true;
    s.path = filePath;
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
    auto it = std::find_if(s.keys.begin(), s.keys.end(), [&](const auto& kv) { return kv.first == key; });
    if (it != s.keys.end()) it->second = value;
    else s.keys.emplace_back(key, value);
    Append(s, "key\t" + Escape(key) + "\t" + Escape(value));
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
    return {};
}

std::string CrashReporter::UserId() {
    std::lock_guard lock(State().mutex);
    return State().userId;
}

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
    auto it = State().metadata.find(key);
    return it == State().metadata.end() ? std::string{} : it->second;
}

void CrashReportMetadata::Clear() {
    std::lock_guard lock(State().mutex);
    State().metadata.clear();
}

}  // namespace engine::sdk
