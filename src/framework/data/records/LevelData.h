#pragma once
#include <algorithm>
#include <string>

#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

class LevelData : public ISaveData, public IVersionedData {
public:
    // Zero-based index of the level to play; the level number shown is Current() + 1.
    int Current() const { return current_; }
    // The last index whose level number, Current + 1, is still an int.
    static constexpr int MaxCurrent = 2147483646;
    // Current + 1 (it stays at MaxCurrent); the new Current.
    int CompleteLevel() {
        if (current_ < MaxCurrent) ++current_;
        return current_;
    }
    // Clamped into 0 .. MaxCurrent; the new Current.
    int SetLevel(int level) { return current_ = std::clamp(level, 0, MaxCurrent); }

    virtual int Version() const { return 0; }

    void SetupDefaultValues() override { current_ = 0; }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<LevelData>& JsonMembers() {
        static const auto table =
            Kestro::Json::MemberTable<LevelData>()
                .Field("Current", &LevelData::current_)
                .ReadWith([](const Kestro::Json::Value& json, LevelData& d) {
                    const int level = Kestro::Json::Decode<int>(json);
                    if (level < 0 || level > MaxCurrent)
                        throw Kestro::Json::DecodeError("level " + std::to_string(level) + " is out of range");
                    d.current_ = level;
                })
                .ReadOnly("Version", [](const LevelData& d) { return d.Version(); });
        return table;
    }

private:
    int current_ = 0;
};
