/*
 * Turns each SDK call into one compact JSON line and appends it to the file chosen with SetFile.
 * The line is built without the lock; g_mutex then covers the path check and the write, so lines
 * from several threads do not mix. While no path is set, calls leave no trace.
 */
#include "platform/sdk/SdkEventLog.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::string g_path;
bool g_warned = false;

}  // namespace

void SdkEventLog::SetFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    g_path = path;
    // A new path gets its own single warning if it cannot be opened.
    g_warned = false;
}

namespace {
const engine::StaticReset SdkEventLogReset("SdkEventLog", engine::ResetStage::Process,
                                           [] { SdkEventLog::SetFile({}); });
}  // namespace

std::string SdkEventLog::File() {
    std::lock_guard lock(g_mutex);
    return g_path;
}

void SdkEventLog::Append(const std::string& sdk, const std::string& name, const std::vector<SdkParameter>& params) {
    // The ordered type keeps insertion order, where plain json would sort the keys. A repeated
    // parameter name keeps its first place and takes the last value.
    nlohmann::ordered_json line;
    line["sdk"] = sdk;
    line["name"] = name;
    // Made an object up front so that a call without parameters writes {} and not null.
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& p : params) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // JSON has no NaN or infinity; such a value is written as null rather than lost.
                if constexpr (std::is_same_v<V, double>) {
                    if (!std::isfinite(v)) {
                        line["params"][p.name] = nullptr;
                        return;
                    }
                }
                line["params"][p.name] = v;
            },
            p.value);
    }
    // Text that is not UTF-8 is replaced, never left to break the line.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    std::lock_guard lock(g_mutex);
    if (g_path.empty()) return;
    // Opened and closed for each line, so a reader finds it as soon as the call returns.
    std::FILE* f = std::fopen(g_path.c_str(), "a");
    if (f == nullptr) {
        if (!g_warned) Console::LogError("The SDK event record " + g_path + " cannot be written");
        g_warned = true;
        return;
    }
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
}

}  // namespace engine::sdk
