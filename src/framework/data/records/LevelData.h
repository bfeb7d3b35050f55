#pragma once
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

class LevelData : public ISaveData, public IVersionedData {
public:
    // Zero-based index of the level to play; the level number shown is Current() + 1.
    int Current() const { return current_; }
    // Current + 1; the new Current.
    int CompleteLevel() { return ++current_; }
    int SetLevel(int level) { return current_ = level; }

    virtual int Version() const { return 0; }

    void SetupDefaultValues() override { current_ = 0; }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<LevelData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<LevelData>()
                                      .Field("Current", &LevelData::current_)
                                      .ReadOnly("Version", [](const LevelData& d) { return d.Version(); });
        return table;
    }

private:
    int current_ = 0;
};
