#pragma once
// The difficulty-shuffle table, and the remotely configured override the game saves.
#include <optional>
#include <string>
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/data/features/ShuffleInformation.h"
#include "framework/serialization/MemberTable.h"

namespace Game::Config {

class LevelShuffleData : public ISaveData, public IVersionedData {
public:
    using ShuffleInformation = Game::Structures::HandleDifficult::ShuffleInformation;

    // None plays the shipped table.
    std::optional<ShuffleInformation> shuffleInformation;

    void SetupDefaultValues() override { shuffleInformation.reset(); }
    void Migrate() override {}

    // The table's reader refuses a remote table with a value out of range (the saved one stays);
    // none (null) clears the override.
    static const Kestro::Json::MemberTable<LevelShuffleData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<LevelShuffleData>()
                                      .Field("shuffleInformation", &LevelShuffleData::shuffleInformation)
                                      .Remote("level_shuffle_data");
        return table;
    }
};

}  // namespace Game::Config
