#pragma once
// What the game hands the SDK stand-ins, one JSON line per call in a file of the data folder:
// {"sdk": "analytics", "name": "...", "params": {...}}. A person or a test reads there what a real
// SDK would have received. Calls may come from SDK threads.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdk {

struct SdkParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

class SdkEventLog {
public:
    static constexpr const char* FileName = "events.jsonl";
    // Where the lines go; empty records nothing (the default, so tests write only where they say).
    static void SetFile(const std::string& path);
    static std::string File();
    // Parameters keep their order in the line.
    static void Append(const std::string& sdk, const std::string& name, const std::vector<SdkParameter>& params);
};

}  // namespace engine::sdk
