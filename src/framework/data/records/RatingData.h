/*
 * Remembers whether the rating popup is enabled, whether the player has rated and at which levels
 * the popup was shown, and saves these three through JsonMembers, while ratingLevelList stays out
 * of the table and keeps its initialiser after a load.
 */
#pragma once
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

class RatingData : public ISaveData, public IVersionedData {
public:
    // Levels (LevelData::Current) at which the home screen may offer the rating popup; not saved.
    std::vector<int> ratingLevelList{5, 20, 30};
    bool enableRatingPopup = false;
    bool alreadyRated = false;
    std::vector<int> alreadyShownRatingLevels;

    // Saved through a getter with no setter, so reading a record cannot change it.
    virtual int Version() const { return 0; }

    // Leaves ratingLevelList as it is, and enables the popup although the member initialiser is
    // false.
    void SetupDefaultValues() override {
        enableRatingPopup = true;
        alreadyRated = false;
        alreadyShownRatingLevels.clear();
    }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<RatingData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<RatingData>()
                                      .Field("enableRatingPopup", &RatingData::enableRatingPopup)
                                      .Remote("rating_popup")
                                      .Field("alreadyRated", &RatingData::alreadyRated)
                                      .Field("alreadyShownRatingLevels", &RatingData::alreadyShownRatingLevels)
                                      .ReadOnly("Version", [](const RatingData& d) { return d.Version(); });
        return table;
    }
};
