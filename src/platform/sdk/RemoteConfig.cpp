#include "platform/sdk/RemoteConfig.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonText.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::string g_path;
std::optional<std::map<std::string, std::string>> g_preset;
std::map<std::string, std::string> g_values;
bool g_failNext = false;
}  // namespace

void RemoteConfig::SetSourceFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    g_path = path;
}

void RemoteConfig::SetValues(std::map<std::string, std::string> values) {
    std::lock_guard lock(g_mutex);
    g_preset = std::move(values);
}

void RemoteConfig::FailNextFetch(bool fail) {
    std::lock_guard lock(g_mutex);
    g_failNext = fail;
}

bool RemoteConfig::Fetch(std::string& error) {
    std::lock_guard lock(g_mutex);
    if (g_failNext) {
        g_failNext = false;
        error = "fetch failed";
        return false;
    }
    if (g_preset) {
        g_values = *g_preset;
        return true;
    }
    g_values.clear();
    if (g_path.empty()) return true;
    std::ifstream in(g_path);
    if (!in) return true;  // nothing configured yet
    std::stringstream text;
    text << in.rdbuf();
    std::string reason;
    auto parsed = ParseJson<nlohmann::json>(text.str(), reason);
    if (!parsed || !parsed->is_object()) {
        error = g_path + " is not a JSON object" + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    // Values are handed on as text, as the real SDK does; strings without their quotes.
    for (const auto& [key, value] : parsed->items()) g_values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return true;
}

std::optional<std::string> RemoteConfig::Value(const std::string& key) {
    std::lock_guard lock(g_mutex);
    auto it = g_values.find(key);
    if (it == g_values.end()) return std::nullopt;
    return it->second;
}

void RemoteConfig::Reset() {
    std::lock_guard lock(g_mutex);
    g_path.clear();
    g_preset.reset();
    g_values.clear();
    g_failNext = false;
}

}  // namespace engine::sdk
