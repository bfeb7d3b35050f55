#pragma once
#include <cstdint>
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"

// Which booster guides the player has completed.
class TutorialData : public ISaveData, public IVersionedData {
public:
    // Step n guides the booster whose BoosterType value is n.
    enum class TutorialStep : std::uint8_t {
        GUIDE_UNDO = 0,
        GUIDE_MORE_SLOTS = 1,
        GUIDE_SHUFFLE = 2,
        GUIDE_MAGNET = 3
    };

    // The booster's unlock level; a step outside 0 to 3 is an std::out_of_range.
    int GetLevelGuiding(TutorialStep step) const;
    // Necessary: the level reached the booster's unlock level and the guide is not passed.
    bool IsPassed(TutorialStep step) const;
    bool IsNecessary(TutorialStep step) const;
    // The first guide due, in booster order; UNDO and false when none is.
    bool IsBoosterNecessary(BoosterType& booster) const;
    // Marks the step passed (once); the record is written at the next DataService::Save.
    void Save(TutorialStep step);

    const std::vector<TutorialStep>& PassedSteps() const { return m_PassedSteps; }

    void SetupDefaultValues() override { m_PassedSteps.clear(); }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<TutorialData>& JsonMembers();

private:
    std::vector<TutorialStep> m_PassedSteps;
};
