#include "platform/sdk/Attribution.h"

#include <mutex>

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::vector<std::pair<std::string, std::map<std::string, std::string>>> g_sent;
}  // namespace

void Attribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    std::lock_guard lock(g_mutex);
    g_sent.emplace_back(name, values);
}

std::vector<std::pair<std::string, std::map<std::string, std::string>>> Attribution::Sent() {
    std::lock_guard lock(g_mutex);
    return g_sent;
}

std::vector<std::string> Attribution::SentNames() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> names;
    for (const auto& [name, values] : g_sent) names.push_back(name);
    return names;
}

void Attribution::Reset() {
    std::lock_guard lock(g_mutex);
    g_sent.clear();
}

}  // namespace engine::sdk
