/*
 * Plain data structures for the gameplay settings, the level groups, the tutorials and the nut
 * colours. Each structure pairs its members, which carry defaults, with a JsonMembers table that
 * ties a JSON key to each member, and the outer tables reach the nested structures through their
 * own members. The lookups scan their lists from the front and return the first match, so the
 * order of entries decides between duplicates. They keep no index or cache, so a changed list is
 * seen by the next call.
 */
#pragma once
// The gameplay's definition assets that the definition service holds.
#include <optional>
#include <string>
#include <vector>

#include "framework/resources/ResourceAsset.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/Color.h"

// Nothing in the game reads it.
struct GameDefinition {
    struct NutProperties {
        float _speedMovingVerticalDown = 0.0f;
        float _speedMovingVerticalUp = 0.0f;
        float _speedMovingHorizontal = 0.0f;
        float _speedRotation = 0.0f;
        float _delayTransfer = 0.0f;

        static const Kestro::Json::MemberTable<NutProperties>& JsonMembers() {
            // The table is a function-local static: it is built on the first call, and later calls
            // return a reference to the same object, which lasts until the program ends. The other
            // JsonMembers functions here work the same way. A member added to the structure also
            // needs its own line in the table, or the table does not know it.
            static const auto table = Kestro::Json::MemberTable<NutProperties>()
                                          .Field("_speedMovingVerticalDown", &NutProperties::_speedMovingVerticalDown)
                                          .Field("_speedMovingVerticalUp", &NutProperties::_speedMovingVerticalUp)
                                          .Field("_speedMovingHorizontal", &NutProperties::_speedMovingHorizontal)
                                          .Field("_speedRotation", &NutProperties::_speedRotation)
                                          .Field("_delayTransfer", &NutProperties::_delayTransfer);
            return table;
        }
    };
    struct BoltProperties {
        float rowHeight = 0.0f;

        static const Kestro::Json::MemberTable<BoltProperties>& JsonMembers() {
            static const auto table =
                Kestro::Json::MemberTable<BoltProperties>().Field("rowHeight", &BoltProperties::rowHeight);
            return table;
        }
    };

    int totalLevels = 0;
    // Unlike the other numbers here, which start at zero, this one has a usable default of 500 in
    // an object built without any data.
    int levelCountPerGroup = 500;
    bool enableTransferringSingleNut = false;
    NutProperties nutProperties;
    BoltProperties boltProperties;

    // Reads through to the nested bolt settings, so it gives 0 as long as no row height has been
    // set.
    float RowHeight() const { return boltProperties.rowHeight; }

    static const Kestro::Json::MemberTable<GameDefinition>& JsonMembers() {
        static const auto table =
            Kestro::Json::MemberTable<GameDefinition>()
                .Field("totalLevels", &GameDefinition::totalLevels)
                .Field("levelCountPerGroup", &GameDefinition::levelCountPerGroup)
                .Field("enableTransferringSingleNut", &GameDefinition::enableTransferringSingleNut)
                .Field("nutProperties", &GameDefinition::nutProperties)
                .Field("boltProperties", &GameDefinition::boltProperties);
        return table;
    }
};

namespace Kestro::Level {
// Nothing in the game reads it.
struct LevelGroupDefinition {
    std::vector<Data::ResourceAsset> levelGroups;

    static const Json::MemberTable<LevelGroupDefinition>& JsonMembers() {
        // ArrayField registers a whole list under one key, whereas Field is used for the single
        // values in this header.
        static const auto table =
            Json::MemberTable<LevelGroupDefinition>().ArrayField("levelGroups", &LevelGroupDefinition::levelGroups);
        return table;
    }
};
}  // namespace Kestro::Level

// A step built without data shows both hands, forces neither selection and has 0 as both sender
// and receiver, so a usable step has to set at least one of the two bolts.
struct TutorialStepDatum {
    std::string instruction1;
    std::string instruction2;
    bool enableHand1 = true;
    bool enableHand2 = true;
    bool forceSelect1 = false;
    bool forceSelect2 = false;
    int boltSender = 0;
    int boltReceiver = 0;

    static const Kestro::Json::MemberTable<TutorialStepDatum>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<TutorialStepDatum>()
                                      .Field("instruction1", &TutorialStepDatum::instruction1)
                                      .Field("instruction2", &TutorialStepDatum::instruction2)
                                      .Field("enableHand1", &TutorialStepDatum::enableHand1)
                                      .Field("enableHand2", &TutorialStepDatum::enableHand2)
                                      .Field("forceSelect1", &TutorialStepDatum::forceSelect1)
                                      .Field("forceSelect2", &TutorialStepDatum::forceSelect2)
                                      .Field("boltSender", &TutorialStepDatum::boltSender)
                                      .Field("boltReceiver", &TutorialStepDatum::boltReceiver);
        return table;
    }
};

struct TutorialDatum {
    // The key GetTutorial compares with. It is stored in the entry and is independent of the
    // entry's position in the list.
    int levelIndex = 0;
    std::vector<TutorialStepDatum> steps;

    static const Kestro::Json::MemberTable<TutorialDatum>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<TutorialDatum>()
                                      .Field("levelIndex", &TutorialDatum::levelIndex)
                                      .ArrayField("steps", &TutorialDatum::steps);
        return table;
    }
};

// Nothing in the game reads it.
struct TutorialDefinition {
    std::vector<TutorialDatum> tutorials;

    // The first entry for the level, or nothing.
    const TutorialDatum* GetTutorial(int levelIndex) const {
        // Compares the stored level index, not the position: with entries for levels 0, 3 and 3,
        // asking for 3 returns the second entry and the third is never reached. The pointer refers
        // into the vector, so it must not be kept after the list is changed or the definition is
        // destroyed.
        for (const auto& t : tutorials)
            if (t.levelIndex == levelIndex) return &t;
        // Null means that no entry has this level, so callers must test the result before using
        // it.
        return nullptr;
    }

    static const Kestro::Json::MemberTable<TutorialDefinition>& JsonMembers() {
        static const auto table =
            Kestro::Json::MemberTable<TutorialDefinition>().ArrayField("tutorials", &TutorialDefinition::tutorials);
        return table;
    }
};

// The flower colours by name: each entry's material, colour and name.
struct NutColorDefinition {
    struct ColorDatum {
        // The name of the material the nut is drawn with.
        std::string material;
        // White leaves a tinted picture unchanged, the same neutral value the lookup by name falls
        // back to.
        engine::Color color = engine::Color::white();
        std::string colorName;

        static const Kestro::Json::MemberTable<ColorDatum>& JsonMembers() {
            static const auto table = Kestro::Json::MemberTable<ColorDatum>()
                                          .Field("material", &ColorDatum::material)
                                          .Field("color", &ColorDatum::color)
                                          .Field("colorName", &ColorDatum::colorName);
            return table;
        }
    };

    // The position in this list is the index that GetMaterial and GetColor take, so reordering the
    // entries changes what a stored index refers to.
    std::vector<ColorDatum> _data;

    // Valid indices run from 0 to one less than this count; an empty list has none.
    int ColorCount() const { return static_cast<int>(_data.size()); }
    // The entry's material and colour; an index outside the list throws std::out_of_range.
    const std::string& GetMaterial(int index) const { return _data.at(static_cast<size_t>(index)).material; }
    // A negative index becomes a huge unsigned number in the cast, so at() rejects -1 just as it
    // rejects an index past the end. The colour is returned as a copy, while GetMaterial returns a
    // reference that lasts only as long as its entry.
    engine::Color GetColor(int index) const { return _data.at(static_cast<size_t>(index)).color; }
    // The colour of the first entry with the name; white (no tint) for a name no entry has,
    // which a complete definition never meets for the drawable names.
    engine::Color GetColor(const std::string& colorName) const {
        // The comparison is exact, including upper and lower case, so "Red" does not find an entry
        // named "red".
        for (const auto& d : _data)
            if (d.colorName == colorName) return d.color;
        return engine::Color::white();
    }
    // The name of the first entry drawn with the material; empty when none is.
    std::string GetColorName(const std::string& materialName) const {
        // The reverse of the lookup by name, matched on the material. If two entries share a
        // material, the later one's name can't be obtained this way.
        for (const auto& d : _data)
            if (d.material == materialName) return d.colorName;
        // An entry whose colorName is itself empty gives the same result, so an empty string alone
        // does not prove that the material is absent.
        return {};
    }

    static const Kestro::Json::MemberTable<NutColorDefinition>& JsonMembers() {
        static const auto table =
            Kestro::Json::MemberTable<NutColorDefinition>().ArrayField("_data", &NutColorDefinition::_data);
        return table;
    }
};
