// The shop's catalogue, its offer tiles and the shop panel, touched through the pointer path.
#include "features/shop/UIPanelShop.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/data/RecordEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "support/EventRecorder.h"
#include "support/ShopWorld.h"

using namespace testing_support;
using Kestro::Shop::Definition::ShopDefinition;
using Kestro::Shop::Definition::ShopItemData;
using Kestro::Shop::UI::UIPanelShop;
using Kestro::Shop::UI::UIReward;
using Kestro::Shop::UI::UIShopItem;
using Kestro::UI::UIPanelCongratulation;
namespace UI = Kestro::UI;

namespace {

// Price type, rewards and id stay at the defaults of ShopItemData, so a test sets them only where
// they matter to it.
ShopItemData Offer(const std::string& productId, int price = 0) {
    ShopItemData offer;
    offer.productId = productId;
    offer.price = price;
    return offer;
}

// Panels are looked up afresh by id on each call, so a test must have opened the panel before it
// follows the returned pointer.
class ShopPanelTest : public ShopWorld {
protected:
    UIPanelShop* Shop() const { return Panel<UIPanelShop>("Shop"); }
    // The second of running lets the opening finish before the check. A failed ASSERT inside a
    // helper returns from the helper only, so the calling test would go on after a failed open.
    void OpenShop(std::shared_ptr<UI::PanelArgs> args = nullptr) {
        Core::ShowPanel("Shop", std::move(args));
        Run(1.0f);
        ASSERT_TRUE(Open("Shop"));
    }
    UIPanelCongratulation* Congratulation() const { return Panel<UIPanelCongratulation>(UIPanelCongratulation::Id); }
    // A tile on a canvas of its own, whose owner never subscribed.
    static UIShopItem* LooseTile() {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::RectTransform* container = UI::PanelTemplate::Root(*canvas);
        engine::RectTransform* rect = UI::PanelTemplate::Rect(container, "Tile", {0.5f, 0.5f}, {300.0f, 300.0f});
        auto* tile = rect->gameObject()->AddComponent<UIShopItem>();
        UI::PanelTemplate::Image(rect, "UI/Shop/Tile");
        // The button sits on the tile's own object, which is why a test can tap the tile itself
        // without naming a child. It is set before the caller runs Init.
        tile->_buyButton = rect->gameObject()->AddComponent<engine::Button>();
        return tile;
    }
};

}  // namespace

TEST(ShopCatalogueTest, TheMapHoldsKeyedBundlesTheFreePackAndKeyedCoinPacksWithLaterEntriesWinning) {
    ShopDefinition shop;
    // Traced through: the bundles give starter 2 and shared 3, and the one with an empty product
    // id has no key and is left out. The free pack adds free 4, then the gold packs replace shared
    // with 5 and drop their own empty one. The gem pack with price 7 never enters the map.
    shop.bundles = {Offer("", 1), Offer("starter", 2), Offer("shared", 3)};
    shop.freeCoinPack = Offer("free", 4);
    shop.goldPacks = {Offer("shared", 5), Offer("", 6)};
    shop.gemPacks = {Offer("gems", 7)};
    const auto map = shop.GetShopItemDictionary();
    std::map<std::string, int> prices;
    // Reducing the map to key and price lets one comparison check both which offers are present
    // and which of two equal keys won.
    for (const auto& [key, offer] : map) prices[key] = offer.price;
    EXPECT_EQ(prices, (std::map<std::string, int>{{"free", 4}, {"shared", 5}, {"starter", 2}}));

    shop.UpdateIds();
    // The ids come from the list's name and the position in it, not from the product id: this gold
    // pack has an empty product id and still gets a number, counted from 0.
    EXPECT_EQ(shop.goldPacks[1].id, "gold_pack_1");
    EXPECT_EQ(shop.gemPacks[0].id, "gem_pack_0");
}

TEST(ShopCatalogueTest, AnOfferThatCouldNotBeGrantedIsNamed) {
    ShopDefinition shop;
    // With a price of 0 and no rewards the free pack must add no problem of its own; the three
    // lines expected below all name bundles[0].
    shop.freeCoinPack = Offer("free");
    shop.bundles = {Offer("bad", -5)};
    // Each reward is wrong in one way only, the first in its kind and the second in its quantity,
    // so each yields one line. The price comes first, then the rewards in their order.
    shop.bundles[0].rewards = {Reward(static_cast<RewardType>(9), 1), Reward(RewardType::Currency, -1)};
    const auto problems = shop.Problems();
    // ASSERT rather than EXPECT, because the lines below index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "the shop offer bundles[0] has the price -5");
    EXPECT_EQ(problems[1], "the shop offer bundles[0] has a reward of unknown kind 9");
    EXPECT_EQ(problems[2], "the shop offer bundles[0] has a reward with the quantity -1");
}

TEST_F(ShopPanelTest, ATileShowsItsPriceQuantityAndRewardLines) {
    auto* object = engine::GameObject::Create("Tile");
    auto* tile = object->AddComponent<UIShopItem>();
    tile->_quantityText = object->AddComponent<engine::Text>();
    tile->_priceText = engine::GameObject::Create("Price")->AddComponent<engine::Text>();
    for (int k = 0; k < 2; ++k) {
        auto* line = engine::GameObject::Create("Line")->AddComponent<UIReward>();
        line->_quantity = line->gameObject()->AddComponent<engine::Text>();
        // The starting text matches none of the expected values, so a line that Init failed to
        // write would show up in the comparisons.
        line->_quantity->SetText("template");
        tile->_rewardItems.push_back(line);
    }
    // Reads the lines when it is called, not when it is defined, so it has to be called after the
    // Init under test.
    auto lines = [&] {
        return std::vector<std::string>{tile->_rewardItems[0]->_quantity->GetText(),
                                        tile->_rewardItems[1]->_quantity->GetText()};
    };

    struct Case {
        int seconds;
        const char* text;
    };
    // Durations are cut down to one whole unit: 7200 s is 2 h, 5400 s is 1.5 h and reads 1h, 86400
    // s is exactly one day, and 129600 s is 1.5 days and reads 1d.
    for (const Case& c : {Case{7200, "2h"}, Case{86400, "1d"}, Case{129600, "1d"}, Case{5400, "1h"}}) {
        ShopItemData offer = Offer("lives", 300);
        offer.rewards = {Reward(RewardType::InfiniteLive, c.seconds)};
        tile->Init(offer);
        EXPECT_EQ(tile->_rewardItems[0]->_quantity->GetText(), c.text) << c.seconds;
    }

    // A NoAds reward takes no line; three rewards fill the two lines there are.
    ShopItemData bundle = Offer("bundle", 900);
    // NoAds is passed over without using up a line, so the booster's 2 and the currency's 500 take
    // the two lines, and the fourth reward finds none left.
    bundle.rewards = {Reward(RewardType::NoAds, 1), Reward(RewardType::Booster, 2), Reward(RewardType::Currency, 500),
                      Reward(RewardType::Booster, 3, BoosterType::MAGNET)};
    tile->Init(bundle);
    EXPECT_EQ(lines(), (std::vector<std::string>{"x2", "x500"}));
    EXPECT_EQ(tile->_quantityText->GetText(), "Bundle") << "a bundle reads as its name, not a reward's count";
    EXPECT_EQ(tile->_priceText->GetText(), "900");

    ShopItemData video = Offer("video");
    // The tile is reused after the bundle, so the empty quantity also shows that Init clears the
    // earlier text. The price type decides the label here: FREE and not the price of 0.
    video.priceType = CurrencyType::RewardedVideo;
    tile->Init(video);
    EXPECT_EQ(tile->_quantityText->GetText(), "") << "no reward, no quantity";
    EXPECT_EQ(tile->_priceText->GetText(), "FREE");
}

TEST_F(ShopPanelTest, ABundleBoughtWithExactlyItsPriceGrantsItsRewardsOnTheCongratulationPanel) {
    // The price and rewards expected come from the loaded definition instead of literals, so the
    // checks follow it when it changes.
    const ShopItemData& bundle = Core::Definition().Shop().bundles[0];
    OpenShop();
    SetCoins(bundle.price);
    // Recording starts after SetCoins, so the one change expected below is the purchase and not
    // the setting up of the balance.
    Recorder<CurrencyChangedEvent> changes;
    TapAt(Shop()->_bundleItems[0], "_buyButton");

    // No time has run since the tap: the coins are taken and the rewards credited within the tap
    // itself, and only the panel comes later.
    EXPECT_EQ(Coins(), 0);
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(changes.seen[0].lastQuantity, bundle.price);
    EXPECT_EQ(changes.seen[0].quantity, 0);
    EXPECT_TRUE(changes.seen[0].isInstant);
    for (const RewardData& reward : bundle.rewards) {
        if (reward.RewardType != RewardType::Booster) continue;
        // At least, not exactly: the player may already own some of a booster, and two rewards may
        // name the same one.
        EXPECT_GE(DataShortcut::Booster().GetBooster(reward.BoosterType()), reward.Quantity) << reward.Id();
    }
    Run(0.1f);
    // Stops the test if the panel is not open, since the next lines follow the pointer to it.
    ASSERT_TRUE(Open(UIPanelCongratulation::Id));
    EXPECT_FALSE(Congratulation()->pIsPopup()) << "shown persistent";
    EXPECT_EQ(Congratulation()->Shown().size(), bundle.rewards.size());

    // Credited once: closing and buying nothing more changes nothing.
    const int undo = DataShortcut::Booster().GetBooster(BoosterType::UNDO);
    Run(2.5f);
    TapAt(Congratulation()->m_BtnClose);
    Run(0.5f);
    EXPECT_FALSE(Open(UIPanelCongratulation::Id));
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::UNDO), undo);
}

TEST_F(ShopPanelTest, OneCoinTooFewOpensTheNotEnoughCoinsPopupAndTakesNothing) {
    const ShopItemData& bundle = Core::Definition().Shop().bundles[0];
    OpenShop();
    // One below the price is the nearest refused balance; the test above shows that the exact
    // price is accepted.
    SetCoins(bundle.price - 1);
    TapAt(Shop()->_bundleItems[0], "_buyButton");
    Run(0.5f);
    EXPECT_EQ(Coins(), bundle.price - 1);
    EXPECT_TRUE(Open("PopupNotEnoughCoin"));
    EXPECT_FALSE(Open(UIPanelCongratulation::Id));
}

TEST_F(ShopPanelTest, ACoinPriceIsGivenBackWhenNobodyGrantsTheOffer) {
    UIShopItem* tile = LooseTile();
    ShopItemData offer = Offer("orphan", 200);
    offer.rewards = {Reward(RewardType::Booster, 1)};
    tile->Init(offer);
    // 500 covers the price of 200, so the tap gets past the balance check and reaches the grant.
    // The balance goes 500, 300, 500, and the end value alone would not tell this from a tap that
    // did nothing.
    SetCoins(500);
    TapAt(tile);
    // The line shows the tap reached the tile and the coins went out and came back.
    EXPECT_TRUE(console->Contains("The offer orphan was not granted; its coins are given back"));
    EXPECT_EQ(Coins(), 500);
    // Giving the coins back must not go together with a granted reward, or the player would have
    // the booster for nothing.
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::UNDO), 0);
}

TEST_F(ShopPanelTest, ATapThatCannotBuySaysWhyAndTakesNothing) {
    // The catalogue's coin packs priced in gems show their price only.
    auto coins = UI::PanelArgs::Default();
    // Asking for Coin moves the view down to the coin packs, so the gem-priced tile can be reached
    // by a tap.
    coins->AddData("currency", CurrencyType::Coin);
    OpenShop(coins);
    Run(1.0f);
    UIShopItem* gemPriced = nullptr;
    // Any tile priced in gems will do and the last one found is kept; the ASSERT below stops the
    // test if the catalogue has none.
    for (UIShopItem* item : Shop()->CoinItems())
        if (item->Data().priceType == CurrencyType::Gem) gemPriced = item;
    ASSERT_NE(gemPriced, nullptr);
    SetCoins(500);
    // Both balances are filled and checked, since a wrong charge could fall on either currency.
    DataShortcut::Currency().SetCurrency(CurrencyType::Gem, 500);
    TapAt(gemPriced, "_buyButton");
    Run(0.5f);
    EXPECT_TRUE(console->Contains("The offer " + gemPriced->Data().productId + " is priced in Gem"));
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Gem), 500);
    EXPECT_FALSE(Open(UIPanelCongratulation::Id));

    // A tile never filled has no offer to sell.
    engine::GameObject* bare = engine::GameObject::Create("BareTile");
    // The handler is called directly because this tile was given neither a canvas nor a button to
    // tap.
    bare->AddComponent<UIShopItem>()->OnClickedBuy();
    EXPECT_TRUE(console->Contains("A tile was tapped before it was filled"));
    EXPECT_EQ(Coins(), 500);
}

TEST_F(ShopPanelTest, TheFreeCoinsArePaidOnlyForAVideoWatchedToTheEnd) {
    OpenShop();
    SetCoins(0);
    // With no video loaded the press ends in a message, and the ad service is not asked to show
    // anything.
    ads->loaded = false;
    TapAt(Shop()->_itemFreeCoin, "_buyButton");
    Run(0.5f);
    EXPECT_TRUE(Open("PopupMessage"));
    EXPECT_EQ(ads->shows, 0);
    // Closed before the next taps, so they go to the shop's button and not to the popup.
    Core::ClosePanel("PopupMessage");
    Run(0.5f);

    ads->loaded = true;
    TapAt(Shop()->_itemFreeCoin, "_buyButton");
    TapAt(Shop()->_itemFreeCoin, "_buyButton");
    // Each of the two presses asks for a video, but only one watcher waits for a result, so a
    // single finished video cannot pay twice.
    EXPECT_EQ(ads->shows, 2);
    EXPECT_EQ(ads->watchers.size(), 1u) << "one result is awaited, however often it is pressed";
    // A video left early pays nothing and still uses up the watcher, so the next attempt has to
    // start with a new press.
    ads->Finish(false);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(ads->watchers.empty());

    TapAt(Shop()->_itemFreeCoin, "_buyButton");
    ads->Finish(true);
    // The balance was set to 0 above, so it equals the pack's first reward exactly.
    EXPECT_EQ(Coins(), Core::Definition().Shop().freeCoinPack.rewards[0].Quantity);
    Run(0.1f);
    EXPECT_TRUE(Open(UIPanelCongratulation::Id));
    // No press came before this second finish, so no watcher is left to pay and the balance stays.
    ads->Finish(true);
    EXPECT_EQ(Coins(), Core::Definition().Shop().freeCoinPack.rewards[0].Quantity) << "one video pays once";
}

TEST_F(ShopPanelTest, OpeningGlidesToTheTopOrToTheAskedCurrencyAndClosingRunsTheNextPopup) {
    OpenShop();
    // This pointer is read again after the panel has been closed and reopened, so the test relies
    // on the panel being kept between openings.
    engine::ScrollRect* scroll = Shop()->_scrollRect;
    // 1 is the top of the scrolled content, and smaller values lie further down.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-3f);
    Core::ClosePanel("Shop");
    Run(1.0f);

    auto coins = UI::PanelArgs::Default();
    coins->AddData("currency", CurrencyType::Coin);
    int nexts = 0;
    bool shownDuringNext = false;
    // The function holds references to locals of this test, so it must not be called after the
    // test returns. It notes whether the canvas is still enabled at the moment it runs.
    coins->AddData("next_popup", std::function<void()>([&] {
                       ++nexts;
                       shownDuringNext = Shop()->pCanvas()->Enabled();
                   }));
    OpenShop(coins);
    // Kept as the reference for the last opening, which must leave the view at this place and not
    // return it to the top.
    const float atCoins = scroll->VerticalNormalizedPosition();
    EXPECT_LT(atCoins, 0.9f) << "moved down to the coin packs";
    Core::ClosePanel("Shop");
    Run(1.0f);
    EXPECT_EQ(nexts, 1);
    EXPECT_TRUE(shownDuringNext) << "run as the close starts, before the hide";

    auto spins = UI::PanelArgs::Default();
    spins->AddData("currency", CurrencyType::SpinTicket);
    OpenShop(spins);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), atCoins, 1e-3f)
        << "another currency leaves the view where it was";
    // The function came with the earlier opening's arguments; opening with new ones must not run
    // it again.
    EXPECT_EQ(nexts, 1);
}
