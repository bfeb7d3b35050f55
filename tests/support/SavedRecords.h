#pragma once
// The launcher's save in a data folder, read and changed by a test between two runs, as an earlier
// run of the player's would have left it.
#include <filesystem>
#include <string>

#include "framework/data/DataService.h"
#include "framework/data/GameData.h"
#include "framework/serialization/Json.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveDatabase.h"

namespace testing_support {

inline GameData SavedGame(const std::filesystem::path& data) {
    engine::KeyValueStore store(engine::SaveDatabase::Open(data));
    engine::ReadResult read = store.Get(DataService::SaveKey);
    return read.status == engine::ReadStatus::Found ? GameData::FromText(read.value) : GameData{};
}

// One saved record as JSON; null when there is none.
inline Kestro::Json::Value SavedRecord(const std::filesystem::path& data, const std::string& key) {
    GameData saved = SavedGame(data);
    const SaveDataContainer* container = saved.data.Find(key);
    return container && container->_json ? Kestro::Json::Value::parse(*container->_json) : Kestro::Json::Value{};
}

// Rewrites one member of a saved record; false when the record is missing or the store refuses.
inline bool EditSavedRecord(const std::filesystem::path& data, const std::string& key, const std::string& member,
                            const Kestro::Json::Value& value) {
    GameData saved = SavedGame(data);
    SaveDataContainer* container = saved.data.Find(key);
    if (!container || !container->_json) return false;
    auto json = Kestro::Json::Value::parse(*container->_json);
    json[member] = value;
    container->_json = json.dump();
    engine::KeyValueStore store(engine::SaveDatabase::Open(data));
    return store.Set(DataService::SaveKey, saved.ToText()).ok;
}

}  // namespace testing_support
