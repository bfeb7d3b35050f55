#pragma once
// Small values by key, in table prefs of the player's database. Every write is committed at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/SaveDatabase.h"

namespace engine {

class PreferenceStore {
public:
    explicit PreferenceStore(std::shared_ptr<SaveDatabase> database);
    // The preferences of the shared database.
    static PreferenceStore Shared();

    bool HasKey(const std::string& key);
    std::optional<std::string> GetString(const std::string& key);
    std::string GetString(const std::string& key, const std::string& fallback);
    // fallback when absent or not a whole number in range.
    std::int64_t GetInt(const std::string& key, std::int64_t fallback = 0);
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, std::int64_t value);
    // Several values, in the order given, in one commit: all of them or, on a failure, none. A
    // start-up that sets a handful waits for one write of the file rather than one per value.
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values);
    bool DeleteKey(const std::string& key);

private:
    std::shared_ptr<SaveDatabase> db_;
};

}  // namespace engine
