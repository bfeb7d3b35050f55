// The shop and the skins screen driven by the scripted driver in the real launcher, read back
// from the saved records.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/data/DataService.h"
#include "framework/data/GameData.h"
#include "framework/serialization/Json.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

// Stores a save with a chosen number of coins, lets the real launcher play a short script that
// opens a panel and taps its buy button, then reads the save again to check the charge and the
// goods. StoreCoins has to run before Buy, and Saved or SavedCoins after it. The helpers and the
// launcher share nothing but the save database in the test's temporary folder, and each helper
// opens its own store as a local that is gone when it returns.
class ShopLauncherTest : public ::testing::Test {
protected:
    void StoreCoins(int coins) {
        GameData entry;
        SaveDataContainer container;
        // Only currency "0" follows the argument; it is the one SavedCoins reads back.
        container._json = R"({"_currencies":{"0":)" + std::to_string(coins) + R"(,"1":0,"200":0,"110":5},"Version":1})";
        entry.data.Set("CurrencyData", std::move(container));
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        // A failed assertion leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(store.Set(DataService::SaveKey, entry.ToText()).ok);
    }
    // A missing save, a missing record and a record without text all give an empty value, so the
    // checks in the tests are what report them.
    Kestro::Json::Value Saved(const std::string& key) {
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        engine::ReadResult read = store.Get(DataService::SaveKey);
        if (read.status != engine::ReadStatus::Found) return {};
        GameData saved = GameData::FromText(read.value);
        const SaveDataContainer* container = saved.data.Find(key);
        return container != nullptr && container->_json ? Kestro::Json::Value::parse(*container->_json)
                                                        : Kestro::Json::Value{};
    }
    int SavedCoins() { return Saved("CurrencyData")["_currencies"]["0"].get<int>(); }
    // Opens the panel over the home scene and taps its buy button.
    testing_support::LaunchResult Buy(const std::string& panel, const std::string& button) {
        const std::string script = (data.Path() / "buy.txt").string();
        std::ofstream(script) << "frames 150\npanel " << panel << "\nwait 1\ntap " << panel << " " << button
                              << "\nwait 1.5\n";
        // The fixed clock and seed keep the random purchase repeatable, and the data folder is the
        // one StoreCoins wrote to.
        return testing_support::Launch({"--headless", "--scene", "Home", "--clock", "2026-05-01T10:00:00", "--seed",
                                        "3", "--data-dir", data.Path().string(), "--script", script});
    }
    testing_support::TempDir data;
};

}  // namespace

TEST_F(ShopLauncherTest, ARandomSkinCostsExactlyItsPriceAndIsSavedUnlockedAndEquipped) {
    StoreCoins(500);
    auto run = Buy("Skin", "_buyRandomButton");
    ASSERT_EQ(run.status, 0) << run.output;
    // Starting from 500 and ending at 0 pins the price at 500.
    EXPECT_EQ(SavedCoins(), 0);
    const auto skins = Saved("SkinShopData");
    // The skin owned from the start comes first in the list, so the new one is at index 1.
    ASSERT_EQ(skins["UnlockedNutIds"].size(), 2u) << skins.dump();
    const int bought = skins["UnlockedNutIds"][1].get<int>();
    EXPECT_NE(bought, 0);
    EXPECT_EQ(skins["SelectedNutId"].get<int>(), bought);
}

TEST_F(ShopLauncherTest, TooFewCoinsForARandomSkinChargeNothingAndUnlockNothing) {
    // One coin below the price tests the edge of the comparison.
    StoreCoins(499);
    auto run = Buy("Skin", "_buyRandomButton");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(SavedCoins(), 499);
    const auto skins = Saved("SkinShopData");
    EXPECT_EQ(skins["UnlockedNutIds"].size(), 1u) << skins.dump();
    EXPECT_EQ(skins["SelectedNutId"].get<int>(), 0);
}

TEST_F(ShopLauncherTest, AnOfferBoughtForCoinsAddsItsRewardsToTheSave) {
    // The first bundle: 900 coins for two undos, two shuffles and an hour of infinite lives.
    StoreCoins(1000);
    auto run = Buy("Shop", "_buyButton");
    ASSERT_EQ(run.status, 0) << run.output;
    // 1000 coins less the price of 900 leaves 100.
    EXPECT_EQ(SavedCoins(), 100);
    const auto boosters = Saved("BoosterData")["_boosters"];
    EXPECT_EQ(boosters["0"].get<int>(), 2) << boosters.dump();
    EXPECT_EQ(boosters["2"].get<int>(), 2) << boosters.dump();
    EXPECT_TRUE(Saved("LiveData")["IsInfinite"].get<bool>()) << Saved("LiveData").dump();
}
