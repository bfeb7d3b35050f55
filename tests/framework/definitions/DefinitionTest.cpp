/*
 * Checks the definition tables the game reads, using the shipped assets, altered copies of them
 * and small tables built by hand. DefinitionSet::FromAssets reads a set and reports missing or
 * unreadable assets; DefinitionService::SetDefinitions then refuses a set whose contents do not
 * fit together. Both report through a DefinitionError whose text gathers several faults, and the
 * tests search that text. The random source and the asset root are static settings shared by the
 * tests, so the fixture resets both after each one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/definitions/ColorNames.h"
#include "framework/definitions/DefinitionRandom.h"
#include "platform/assets/DataAssets.h"
#include "support/DataWorld.h"

using namespace Kestro::Definition;
using Kestro::Services::DefinitionService;

namespace {

class DefinitionTest : public testing_support::DataWorld {
protected:
    void TearDown() override {
        // TearDown runs even when an assertion ended the test early, so a pinned random source or
        // a temporary asset root does not reach the next test.
        DefinitionRandom::SetForTesting(nullptr);
        engine::DataAssets::SetRoot(std::nullopt);
        DataWorld::TearDown();
    }
    const DefinitionService& Definitions() { return Kestro::Services::ServiceContainer::Get<DefinitionService>(); }

    BoosterDefinitionData Booster(BoosterType type, int levelUnlock) {
        BoosterDefinitionData d;
        d.type = type;
        d.levelUnlock = levelUnlock;
        return d;
    }
    DefinitionSet Shipped() { return DefinitionSet::FromAssets(); }
    // Gives the set to a new service of its own, apart from the one in the container, and returns
    // the refusal's text. An empty string means the set was accepted; an exception of another type
    // is not caught and fails the test.
    std::string ErrorOf(DefinitionSet set) {
        DefinitionService* service = engine::GameObject::Create("d")->AddComponent<DefinitionService>();
        try {
            service->SetDefinitions(std::move(set));
        } catch (const DefinitionError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(DefinitionTest, TheShippedDefinitionsLoadAndHoldWhatTheGameReads) {
    StartServices();
    EXPECT_EQ(Definitions().Live().maxLive, 5);
    EXPECT_EQ(Definitions().Live().refillLiveDuration, 1500);
    EXPECT_EQ(Definitions().Skin().backgroundDefaultId, 13);
    for (BoosterType type : AllBoosterTypes) EXPECT_NE(Definitions().Booster().GetDefinition(type), nullptr);
    EXPECT_EQ(Definitions().DailyReward().data.size(), 7u);
    EXPECT_EQ(Definitions().LevelChest().levelToOpenChest, 5);
    const NutColorDefinition& nuts = Definitions().NutColor();
    // The table must have as many colours as there are names, so a name added to ColorNames needs
    // an entry in the asset as well.
    EXPECT_EQ(nuts.ColorCount(), static_cast<int>(ColorNames::All.size()));
    // Compared as Color32 so that whole bytes are matched and not floating-point channels.
    EXPECT_EQ(engine::Color32(nuts.GetColor(ColorNames::RED)), engine::Color32(0xFF, 0x46, 0x00, 0xFF));
    EXPECT_EQ(nuts.GetColorName("Nut_Blue"), "Blue");
    EXPECT_EQ(Definitions().LuckyWheel().luckySpinItemData.size(), 8u);
    EXPECT_EQ(Definitions().HomeBuilding().data.size(), 3u);
    EXPECT_EQ(Definitions().HomeBuilding().fillMaterial.size(), 3u);
}

TEST_F(DefinitionTest, NutColoursAnswerFromTheFirstEntryWithTheNameOrMaterial) {
    NutColorDefinition nuts;
    // Both the name Red and the material Nut_A occur twice with different partners, so a lookup
    // that took the last match would answer blue or Green. The second Red is reached by its index.
    nuts._data = {{"Nut_A", engine::Color::red(), "Red"},
                  {"Nut_B", engine::Color::blue(), "Red"},
                  {"Nut_A", engine::Color::green(), "Green"}};
    EXPECT_EQ(nuts.GetColor("Red"), engine::Color::red());
    EXPECT_EQ(nuts.GetColor("Green"), engine::Color::green());
    EXPECT_EQ(nuts.GetColor(1), engine::Color::blue());
    EXPECT_EQ(nuts.GetMaterial(2), "Nut_A");
    EXPECT_EQ(nuts.GetColorName("Nut_A"), "Red");
    // An unknown material gives an empty name, while an index past the end throws.
    EXPECT_EQ(nuts.GetColorName("Nut_C"), "");
    EXPECT_THROW(nuts.GetColor(3), std::out_of_range);
}

TEST_F(DefinitionTest, KeyedTablesAnswerFromTheirMapTheLastDuplicateWins) {
    // MAGNET is listed with unlock levels 1 and 3, and the lookup gives 3. This is the reverse of
    // the nut colours, where the first entry wins. The list itself keeps all three entries.
    BoosterDefinition table(
        {Booster(BoosterType::MAGNET, 1), Booster(BoosterType::UNDO, 2), Booster(BoosterType::MAGNET, 3)});
    EXPECT_EQ(table.GetDefinition(BoosterType::MAGNET)->levelUnlock, 3);
    EXPECT_EQ(table.GetDefinition(BoosterType::SHUFFLE), nullptr);
    EXPECT_EQ(table.Definitions().size(), 3u);
}

TEST_F(DefinitionTest, AnIncompleteSetIsRefusedNamingWhatIsMissing) {
    DefinitionSet set = Shipped();
    set.booster = std::make_shared<BoosterDefinition>(std::vector{
        Booster(BoosterType::UNDO, 0), Booster(BoosterType::MORE_SLOTS, 0), Booster(BoosterType::MAGNET, 0)});
    // The set holds its tables by shared pointer, so a table is copied before it is changed and
    // the copy put in its place.
    auto skin = std::make_shared<SkinDefinition>(*set.skin);
    skin->nutDefaultId = 42;
    set.skin = skin;
    set.live = nullptr;
    auto nuts = std::make_shared<NutColorDefinition>(*set.nutColor);
    std::erase_if(nuts->_data, [](const auto& d) { return d.colorName == ColorNames::OLIVE; });
    set.nutColor = nuts;
    // The four faults are looked for in one text: the check goes on after the first fault, so one
    // failed start names them all.
    std::string error = ErrorOf(std::move(set));
    EXPECT_NE(error.find("the nut colour definition has no entry for Olive"), std::string::npos) << error;
    EXPECT_NE(error.find("the booster definition has no entry for SHUFFLE"), std::string::npos) << error;
    EXPECT_NE(error.find("nutDefaultId 42 is not among its nuts"), std::string::npos) << error;
    EXPECT_NE(error.find("no lives definition"), std::string::npos) << error;
    // The unchanged set must pass, which shows that the refusals above come from the changes made
    // here.
    EXPECT_EQ(ErrorOf(Shipped()), "");
}

TEST_F(DefinitionTest, FeatureDefinitionsTheServicesWouldIndexPastAreRefused) {
    using Kestro::DailyTarget::MissionKeys;
    using TargetDefinition = Kestro::DailyTarget::Definition::DailyTargetDefinition;
    auto entry = [](MissionKeys key, int trophy) {
        TargetDefinition::Datum d;
        d.missionKey = key;
        d.targets.trophy = trophy;
        return d;
    };
    DefinitionSet set = Shipped();
    auto wheel = std::make_shared<Kestro::LuckyWheel::Definition::LuckyWheelDefinition>(*set.luckyWheel);
    wheel->luckySpinItemData.pop_back();
    set.luckyWheel = wheel;
    set.dailyReward = std::make_shared<Kestro::DailyReward::Definitions::DailyRewardDefinition>();
    // Drawing USE_BOOSTER first rules out SPEND_COINS; SPIN with 11 stars waits for level index 20.
    auto targets = std::make_shared<TargetDefinition>();
    // At level index 0 SPIN is not available and the other two exclude each other, so a day gets 1
    // mission. From index 20 SPIN joins and makes 2, still short of 3.
    targets->entries = {entry(MissionKeys::USE_BOOSTER, 1), entry(MissionKeys::SPEND_COINS, 1),
                        entry(MissionKeys::SPIN, 11)};
    set.dailyTarget = targets;
    std::string error = ErrorOf(std::move(set));
    EXPECT_NE(error.find("the lucky wheel definition has 7 slots, not 8"), std::string::npos) << error;
    EXPECT_NE(error.find("the daily reward definition has no days"), std::string::npos) << error;
    EXPECT_NE(error.find("can draw only 1 missions of the 3 a day holds at level index 0"), std::string::npos) << error;
    EXPECT_NE(error.find("can draw only 2 missions of the 3 a day holds at level index 20"), std::string::npos)
        << error;
}

TEST_F(DefinitionTest, AMissingOrUnreadableAssetIsNamed) {
    testing_support::TempDir content;
    // Works on a copy because files are removed and overwritten below. Root is read here, before
    // SetRoot points it at the copy.
    std::filesystem::copy(engine::DataAssets::Root(), content.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(content.Path() / "Definitions" / "LiveDefinition.json");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // FromAssets reads it. The nuts are given as an object where an array is expected.
    std::ofstream(content.Path() / "Definitions" / "SkinDefinition.json") << R"({"nuts":{}})";
    std::ofstream(content.Path() / "Definitions" / "NutColorDefinition.json")
        << R"({"_data":[{"material":"Nut_Red","color":"red","colorName":"Red"}]})";
    engine::DataAssets::SetRoot(content.Path());
    try {
        DefinitionSet::FromAssets();
        // Reached when FromAssets accepts the damaged folder, which would otherwise let the test
        // pass without checking anything.
        FAIL();
    } catch (const DefinitionError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("'Definitions/LiveDefinition' (_liveDefinition) is missing"), std::string::npos) << text;
        EXPECT_NE(text.find("'Definitions/SkinDefinition' (_skinDefinition) cannot be read: nuts: expected an array"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("(_nutColorDefinition) cannot be read: _data[0].color: colour is not #RRGGBB or #RRGGBBAA"),
                  std::string::npos)
            << text;
    }
    // A name that climbs out of the root with .. gives no text.
    EXPECT_FALSE(engine::DataAssets::LoadText("../Resources/Containers/DefinitionContainer").has_value());
}

TEST_F(DefinitionTest, RewardDefinitionsFollowTheRewardKind) {
    StartServices();
    RewardData coin;
    EXPECT_EQ(Definitions().GetRewardDefinition(coin)->displayName, "Coins");
    RewardData magnet(RewardType::Booster, BoosterType::MAGNET, 1);
    // Compares pointers: the answer is the booster table's own entry, not a copy of it.
    EXPECT_EQ(Definitions().GetRewardDefinition(magnet), Definitions().Booster().GetDefinition(BoosterType::MAGNET));
    RewardData theme;
    theme.RewardType = RewardType::Skin;
    theme.SetSkinType(SkinType::THEME);
    theme.SetSkinId(14);
    EXPECT_EQ(Definitions().GetRewardDefinition(theme)->displayName, "Greenhouse");
    theme.SetSkinId(99);
    EXPECT_EQ(Definitions().GetRewardDefinition(theme), nullptr);
    RewardData noAds;
    noAds.RewardType = RewardType::NoAds;
    EXPECT_EQ(Definitions().GetRewardDefinition(noAds), &Definitions().Rewards().noAds);
    // An unknown kind gives null here, whereas ClaimRewards throws for one, so callers have to
    // check the pointer.
    noAds.RewardType = static_cast<RewardType>(9);
    EXPECT_EQ(Definitions().GetRewardDefinition(noAds), nullptr);
}

TEST_F(DefinitionTest, RandomSkinsComeFromTheLockedOnes) {
    StartServices();
    const SkinDefinition& skin = Definitions().Skin();
    // Takes the last candidate in place of a random one, which makes 16 the expected theme while
    // it is still locked.
    DefinitionRandom::SetForTesting([](int count) { return count - 1; });
    EXPECT_EQ(skin.GetRandomAvailableTheme(), 16);
    for (const auto& theme : skin.themes) DataShortcut::SkinShop().UnlockSkin(SkinType::THEME, theme.id, false);
    // With no locked theme left the answer is -1, which callers must not use as an id. Nuts are
    // counted apart from themes and stay locked.
    EXPECT_EQ(skin.GetRandomAvailableTheme(), -1);
    EXPECT_TRUE(skin.IsAllThemesUnlocked());
    EXPECT_FALSE(skin.IsAllNutsUnlocked());
    EXPECT_EQ(skin.GetBackgroundDefinition(15)->alignType, BackgroundAlignType::BOTTOM);
    EXPECT_EQ(skin.GetBackgroundDefinition(16)->backgroundAsset.ResourcePath, "Backgrounds/NightGarden");
}

TEST_F(DefinitionTest, LevelChestsAlternateInBlocksOfFivePastTheOpeningLevel) {
    LevelChestDefinition chest;
    // Counted from level 5, levels 5 to 9 are free, 10 to 14 are not, 15 to 19 are free again and
    // 20 to 24 are not. Level 1, before the opening level, counts as free.
    for (int level : {1, 5, 6, 9, 15, 19}) EXPECT_TRUE(chest.IsFreeChest(level)) << level;
    for (int level : {10, 14, 20, 24}) EXPECT_FALSE(chest.IsFreeChest(level)) << level;
    chest.freeRewards.resize(2);
    chest.freeRewards[1].rewards.resize(1);
    chest.adsRewards.resize(1);
    DefinitionRandom::SetForTesting([](int count) { return count - 1; });
    // Addresses are compared because default rewards would look alike. Level 4 is before the
    // opening level and gets the plain rewards; 7 is in a free block and 12 in an ads block, where
    // the pinned source picks the last group, index 1 of two and index 0 of one.
    EXPECT_EQ(&chest.GetRewards(4), &chest.rewards);
    EXPECT_EQ(&chest.GetRewards(7), &chest.freeRewards[1]);
    EXPECT_EQ(&chest.GetRewards(12), &chest.adsRewards[0]);
}

}  // namespace
