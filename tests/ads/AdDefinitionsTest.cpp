// The provider table and reading the mediation assets.
#include "ads/services/AdDefinitions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/DataAssets.h"
#include "support/TempDir.h"
#include "support/World.h"

using Kestro::Ads::AdProvider;

// Casts plain integers to the enum, which pins the numbers that the assets store (4 is APPLOVIN
// there) and lets 5 and -1, which name no network, reach the fallback: "Unknown" for display and
// empty strings for symbol and key.
TEST(AdProviderTest, NamesSymbolsAndCounterKeysOfEachNetwork) {
    struct Case {
        int value;
        const char* display;
        const char* symbol;
        const char* key;
    };
    const Case cases[] = {{0, "Admob", "USING_ADMOB", "admob"},
                          {1, "EngineAds", "USING_ENGINE_ADS", "engine"},
                          {2, "Fan", "USING_FAN", "fan"},
                          {3, "IronSource", "USING_IRONSOURCE", "iron"},
                          {4, "Applovin", "USING_APPLOVIN", "applovin"},
                          {5, "Unknown", "", ""},
                          {-1, "Unknown", "", ""}};
    for (const Case& c : cases) {
        Kestro::Ads::BaseAdUnitDefinition unit;
        unit.Provider = static_cast<AdProvider>(c.value);
        EXPECT_EQ(unit.ProviderToString(), c.display) << c.value;
        EXPECT_EQ(unit.GetDefineSymbolByProvider(), c.symbol) << c.value;
        EXPECT_EQ(Kestro::Ads::PrefsKeyOf(unit.Provider), c.key) << c.value;
    }
}

namespace {
class AdAssetsTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        // The root is static and outlives the fixture, so it is cleared here; otherwise a later
        // test would go on reading from this test's folder.
        engine::DataAssets::SetRoot(std::nullopt);
        WorldTest::TearDown();
    }
    // Takes the asset path without its extension: "Ads/Broken" becomes Ads/Broken.json under the
    // temporary root. The unnamed stream closes at the end of its statement, so the text is on
    // disk before a load reads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::path file = root.Path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    testing_support::TempDir root;
};
}  // namespace

// Sets no root, so the default assets are read. The order of the unit settings is checked too,
// ADMOB before APPLOVIN.
TEST_F(AdAssetsTest, TheShippedAssetsNameEveryNetworkThatHasAnAdapter) {
    Kestro::Ads::AdAssets assets = Kestro::Ads::LoadAdAssets();
    EXPECT_EQ(assets.definition.AppOpenAdPriority, std::vector<AdProvider>{AdProvider::ADMOB});
    ASSERT_EQ(assets.unitSettings.size(), 2u);
    EXPECT_EQ(assets.unitSettings[0]->Provider, AdProvider::ADMOB);
    EXPECT_EQ(assets.unitSettings[1]->Provider, AdProvider::APPLOVIN);
    EXPECT_TRUE(console->Messages(engine::ConsoleEntryType::Error).empty());
}

TEST_F(AdAssetsTest, AnOverlongListIsRefusedAndSettingsAreFoundInSubfolders) {
    engine::DataAssets::SetRoot(root.Path());
    std::string list = "[";
    // Builds 33 entries, "[4,4,...,4", with no comma before the first; the closing bracket is
    // added when the file is written.
    for (int i = 0; i < 33; ++i) list += std::string(i ? "," : "") + "4";
    // The interstitial list is valid by itself, so finding it empty later shows that one bad list
    // costs the asset its good ones as well.
    Write("Ads/AdDefinition", "{\"BannerAdPriority\": " + list + "], \"InterstitialAdPriority\": [0]}");
    Write("Ads/Networks/Second", "{\"Provider\": 4, \"BannerId\": \"b\"}");
    Write("Ads/Notes", "{\"text\": \"not settings\"}");
    Write("Ads/Broken", "{\"Provider\": \"four\"}");
    Kestro::Ads::AdAssets assets = Kestro::Ads::LoadAdAssets();
    EXPECT_TRUE(assets.definition.BannerAdPriority.empty());
    EXPECT_TRUE(assets.definition.InterstitialAdPriority.empty());  // the whole asset is refused
    ASSERT_EQ(assets.unitSettings.size(), 1u);
    EXPECT_EQ(assets.unitSettings[0]->BannerId, "b");
    // Three files give nothing usable: the overlong list, the notes without a Provider and the
    // Provider given as text. With two errors logged, one of the three is passed over in silence.
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error).size(), 2u);
}
