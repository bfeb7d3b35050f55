/*
 * Holds a player's name, level and start count as public fields, saved under keys equal to the
 * member names.
 */
#pragma once
#include <string>

#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

class UserData : public ISaveData, public IVersionedData {
public:
    std::string name = "Player";
    int userLevel = 0;
    // Starts counted by the loading screen; 0 on the first start.
    int openedGameTime = 0;

    virtual int Version() const { return 0; }

    // Repeats the member initialisers, so a newly constructed record and a reset one hold the same
    // values; change both places together to keep it that way.
    void SetupDefaultValues() override {
        name = "Player";
        userLevel = 0;
        openedGameTime = 0;
    }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<UserData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<UserData>()
                                      .Field("name", &UserData::name)
                                      .Field("userLevel", &UserData::userLevel)
                                      .Field("openedGameTime", &UserData::openedGameTime)
                                      .ReadOnly("Version", [](const UserData& d) { return d.Version(); });
        return table;
    }
};
