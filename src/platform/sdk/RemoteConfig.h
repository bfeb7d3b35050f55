#pragma once
// Stand-in for the remote-configuration SDK: a fetch reads a local JSON object of key -> value.
// Tests set the values directly; the launcher points it at a file in the data folder.
#include <map>
#include <optional>
#include <string>

namespace engine::sdk {

class RemoteConfig {
public:
    // Where a fetch reads from; no file, or none set, fetches an empty configuration.
    static void SetSourceFile(const std::string& path);
    // Values a fetch gives instead of reading the file (tests).
    static void SetValues(std::map<std::string, std::string> values);
    static void FailNextFetch(bool fail);
    // True when the configuration was read; a file that is not a JSON object fails the fetch.
    static bool Fetch(std::string& error);
    static std::optional<std::string> Value(const std::string& key);
    static void Reset();
};

}  // namespace engine::sdk
