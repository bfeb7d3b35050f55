// The skins screen over the player's skin record, touched through the pointer path.
#include "features/shop/UIPanelSkins.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/data/RecordEvents.h"
#include "platform/ui/Button.h"
#include "support/EventRecorder.h"
#include "support/ShopWorld.h"

using namespace testing_support;
using Kestro::Shop::UI::UIPanelSkins;
using Kestro::Shop::UI::UISkinItem;

namespace {

// Definition() tells which skins exist and what a random one costs; Record() tells what the player
// owns and has equipped. Skins() and Tile() look things up on each call and Tile() follows the
// results unchecked, so OpenSkins has to come first.
class SkinsPanelTest : public ShopWorld {
protected:
    UIPanelSkins* Skins() const { return Panel<UIPanelSkins>(UIPanelSkins::Id); }
    static const Kestro::Definition::SkinDefinition& Definition() { return Core::Definition().Skin(); }
    static SkinShopData& Record() { return DataShortcut::SkinShop(); }
    void OpenSkins() {
        Core::ShowPanel(UIPanelSkins::Id);
        Run(1.0f);
        ASSERT_TRUE(Open(UIPanelSkins::Id));
    }
    UISkinItem* Tile(SkinType type, int id) const { return Skins()->Container(type)->Item(id); }
    void BuyRandom() {
        TapAt(Skins()->_buyRandomButton);
        // The purchase runs as a routine over several frames, so its results are read only after
        // this wait.
        Run(1.0f);
    }
    void SelectTab(SkinType type) {
        // The type's number is the index of its button, so the order of the tab buttons must match
        // SkinType: NUT is 0, BOLT is 1.
        TapAt(Skins()->_tabButtons[static_cast<size_t>(type)]);
        Run(0.5f);
    }
    bool Showing(engine::GameObject* group) const { return group->ActiveSelf(); }
};

}  // namespace

TEST_F(SkinsPanelTest, BuyingWithExactlyThePriceUnlocksEquipsAndSelectsOneLockedSkin) {
    OpenSkins();
    SetCoins(Definition().randomPrice);
    Recorder<CurrencyChangedEvent> changes;
    Recorder<OnSkinShopNotifyChanged> notices;
    // The store's write count before the purchase; a higher one afterwards shows that the purchase
    // was saved.
    const int writes = store->writes;
    BuyRandom();

    EXPECT_EQ(Coins(), 0);
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_TRUE(changes.seen[0].isInstant);
    ASSERT_EQ(notices.seen.size(), 1u);
    // The skin is drawn at random, so the test learns its id from the notice and checks the record
    // and the tiles against it.
    const int bought = notices.seen[0].skinId;
    EXPECT_NE(bought, Definition().nutDefaultId);
    EXPECT_TRUE(Record().IsSkinUnlocked(SkinType::NUT, bought));
    EXPECT_EQ(Record().GetSelectedId(SkinType::NUT), bought);
    // The default skin, owned from the start, and the one just bought.
    EXPECT_EQ(Record().UnlockedNutIds.size(), 2u);
    EXPECT_FALSE(Tile(SkinType::NUT, bought)->IsLock());
    EXPECT_TRUE(Tile(SkinType::NUT, bought)->IsSelected());
    EXPECT_FALSE(Tile(SkinType::NUT, Definition().nutDefaultId)->IsSelected());
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, "buy_item_nut");
    // Saved with the purchase.
    EXPECT_GT(store->writes, writes);
}

TEST_F(SkinsPanelTest, EverySkinOfATabIsBoughtOnceThenTheButtonChargesNothing) {
    OpenSkins();
    SelectTab(SkinType::BOLT);
    // One bolt, the default, is owned from the start, so it is not among those to buy.
    const int locked = static_cast<int>(Definition().bolts.size()) - 1;
    // Coins for one purchase more than there are skins to buy. With 3 locked bolts that is 4
    // prices, one of which must remain, so the last press is refused for want of skins and not for
    // want of coins.
    SetCoins(Definition().randomPrice * (locked + 1));
    std::set<int> bought;
    for (int k = 0; k < locked; ++k) {
        BuyRandom();
        // A bought skin is equipped at once, so the selected id is the one just bought. The set
        // drops repeats and reaches the full count only if no skin came twice.
        bought.insert(Record().GetSelectedId(SkinType::BOLT));
    }
    EXPECT_EQ(static_cast<int>(bought.size()), locked) << "none twice";
    EXPECT_TRUE(Definition().IsAllBoltsUnlocked());
    EXPECT_EQ(Coins(), Definition().randomPrice);
    EXPECT_TRUE(Skins()->_buyRandomButton->Interactable()) << "the routine's end lets it be pressed";

    Recorder<CurrencyChangedEvent> changes;
    BuyRandom();
    // The button is switched off by the press that finds nothing left to buy, not by the purchase
    // of the last skin, after which it could still be pressed.
    EXPECT_FALSE(Skins()->_buyRandomButton->Interactable());
    EXPECT_TRUE(changes.seen.empty());
    EXPECT_EQ(Coins(), Definition().randomPrice);
}

TEST_F(SkinsPanelTest, TooFewCoinsOpenTheNotEnoughCoinsPopupFirst) {
    OpenSkins();
    SetCoins(Definition().randomPrice - 1);
    BuyRandom();
    EXPECT_TRUE(Open("PopupNotEnoughCoin"));
    EXPECT_EQ(Coins(), Definition().randomPrice - 1);
    // Only the default nut, so nothing was unlocked.
    EXPECT_EQ(Record().UnlockedNutIds.size(), 1u);
}

TEST_F(SkinsPanelTest, TheSelectedTileDecidesBetweenEquipAndRandomBuy) {
    const int owned = Definition().nuts[2].id;
    // Unlocked in the record before the panel opens, so the skin is owned but not equipped and its
    // tile shows as new from the start.
    Record().UnlockSkin(SkinType::NUT, owned, true);
    OpenSkins();
    auto* skins = Skins();
    EXPECT_TRUE(Tile(SkinType::NUT, owned)->_notice->ActiveSelf()) << "a rewarded skin is marked new";
    EXPECT_TRUE(skins->_tabNotices[0]->ActiveSelf());

    struct Case {
        int id;
        bool equip;
    };
    // The three states a tile can be in: locked offers the random buy, owned but not equipped
    // offers equipping, and the one already equipped offers the random buy again. Tapping the
    // owned tile on the way also clears its notice.
    for (const Case& c :
         {Case{Definition().nuts[1].id, false}, Case{owned, true}, Case{Definition().nutDefaultId, false}}) {
        TapAt(Tile(SkinType::NUT, c.id));
        EXPECT_TRUE(Tile(SkinType::NUT, c.id)->IsSelected()) << c.id;
        EXPECT_EQ(Showing(skins->_panelEquip), c.equip) << c.id;
        EXPECT_EQ(Showing(skins->_panelRandom), !c.equip) << c.id;
    }
    EXPECT_FALSE(skins->_tabNotices[0]->ActiveSelf()) << "looked at: no longer new";

    // The loop ended on the default tile, so the owned one must be selected again before the equip
    // button applies to it.
    TapAt(Tile(SkinType::NUT, owned));
    TapAt(skins->_equipButton);
    EXPECT_EQ(Record().GetSelectedId(SkinType::NUT), owned);
    EXPECT_TRUE(Showing(skins->_panelRandom));
    EXPECT_FALSE(Showing(skins->_panelEquip));
}

TEST_F(SkinsPanelTest, LockedNutsAreGreyedThemesNotAndOpeningShowsTheNutTab) {
    OpenSkins();
    EXPECT_TRUE(Tile(SkinType::NUT, Definition().nuts[1].id)->IsGreyed());
    EXPECT_FALSE(Tile(SkinType::NUT, Definition().nutDefaultId)->IsGreyed());
    const int lockedTheme = Definition().themes[3].id;
    EXPECT_TRUE(Tile(SkinType::THEME, lockedTheme)->IsLock());
    EXPECT_FALSE(Tile(SkinType::THEME, lockedTheme)->IsGreyed());

    // The background preview follows the theme tab's selection from any tab.
    SelectTab(SkinType::THEME);
    // A locked theme can be selected and previewed without being bought.
    TapAt(Tile(SkinType::THEME, lockedTheme));
    SelectTab(SkinType::BOLT);
    EXPECT_EQ(Skins()->_backgroundThumbnail->GetSprite()->path, Definition().themes[3].backgroundAsset.ResourcePath);
    EXPECT_FLOAT_EQ(Skins()->_backgroundThumbnailRectTransform->Pivot().y, 0.85f) << "aligned to the top";

    Core::ClosePanel(UIPanelSkins::Id);
    Run(1.0f);
    OpenSkins();
    // The panel was closed on the bolt tab, so tab 0 shows that opening resets it. The button of
    // the current tab cannot be pressed; the others can.
    EXPECT_EQ(Skins()->CurrentTab(), 0);
    EXPECT_FALSE(Skins()->_tabButtons[0]->Interactable());
    EXPECT_TRUE(Skins()->_tabButtons[2]->Interactable());
}

TEST_F(SkinsPanelTest, ATabOutOfRangeIsLoggedAndTheTabStays) {
    OpenSkins();
    SelectTab(SkinType::BOLT);
    // The nearest values on either side of the valid range 0 to 2. The console is cleared each
    // time so that the line from the first index cannot stand in for the second.
    for (int index : {-1, 3}) {
        console->Clear();
        // Called on the panel itself, as no tab button exists for these indices.
        Skins()->SelectTab(index, false);
        Run(0.5f);
        EXPECT_TRUE(console->Contains("No tab " + std::to_string(index) + "; the tab stays 1")) << index;
        EXPECT_EQ(Skins()->CurrentTab(), 1) << index;
        EXPECT_FALSE(Skins()->_tabButtons[1]->Interactable()) << index;
    }
}
