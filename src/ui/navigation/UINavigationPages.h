#pragma once
// The pager's pages: the main page (play, settings, coin and gem counters), the shop page
// (coin and gem sections of the shop, scrolled to the one asked for) and the skin page; and the
// pager's template, three pages over a tab bar.
#include <functional>
#include <vector>

#include "framework/definitions/features/ShopDefinition.h"
#include "ui/navigation/UINavigation.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class ScrollRect;
}

namespace Kestro::UI {
class UICurrency;
}

namespace Kestro::UI::Navigation {

class UINavigationPage_Main final : public UINavigationPage, public IContainRewardTarget {
public:
    engine::Button* _settingButton = nullptr;
    engine::Button* _battleButton = nullptr;
    UICurrency* _coinCurrency = nullptr;
    UICurrency* _gemCurrency = nullptr;

    // Stops the game when a wired part is missing.
    void Init(const std::string& id) override;
    // Reads the counters; the buttons listen from the completed focus until focus is lost.
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    // Sets GAME.
    void OnBattleButtonClicked();
    // Opens "Settings" as a popup.
    void OnSettingButtonClicked();

    using IContainRewardTarget::GetRewardTarget;
    // The coin or gem counter; null for any other currency.
    IRewardTarget* GetRewardTarget(CurrencyType type) override;
    // Any booster lands on the play button (null when it is no reward target).
    IRewardTarget* GetRewardTarget(BoosterType type) override;
};

// An offer tile of the shop page. The shop's own tiles answer to it: they take the price by the
// shop's rules and hand the paid offer to onPaid, which grants it and says whether it did (a tile
// whose offer was not granted gives its price back).
class IShopOfferTile {
public:
    using OnPaid = std::function<bool(const Kestro::Shop::Definition::ShopItemData&)>;
    virtual ~IShopOfferTile() = default;
    // Fills the tile with the offer; onPaid replaces any earlier owner.
    virtual void SetupOffer(const Kestro::Shop::Definition::ShopItemData& data, OnPaid onPaid) = 0;
};

class UINavigationPage_Shop final : public UINavigationPage, public IContainRewardTarget {
public:
    static constexpr float FocusOffset = 0.8f;
    static constexpr float FocusSpeed = 2.0f;
    // The shop's coin and gem pack tiles, and their grid.
    static constexpr const char* CoinItemPath = "UI/Shop/CoinItem";
    static constexpr const char* GemItemPath = "UI/Shop/GemItem";
    static constexpr int Columns = 3;
    static constexpr float CellWidth = 310.0f;
    static constexpr float CellHeight = 400.0f;
    static constexpr float Spacing = 30.0f;

    engine::ScrollRect* _scrollRect = nullptr;
    engine::RectTransform* _gemContainer = nullptr;
    const engine::Template* _gemItemPrefab = nullptr;
    engine::RectTransform* _gemTitleRectTransform = nullptr;
    UICurrency* _gemCurrency = nullptr;
    engine::RectTransform* _coinContainer = nullptr;
    const engine::Template* _coinItemPrefab = nullptr;
    engine::RectTransform* _coinTitleRectTransform = nullptr;
    UICurrency* _coinCurrency = nullptr;

    // Stops the game when a wired part is missing; needs the definitions and the scene pool, and
    // makes the tiles (SetupItems).
    void Init(const std::string& id) override;
    // Reads the counters.
    void OnBeforeFocus() override;
    // Glides to the section the "currency" arg names (coins or gems; another currency stays
    // put), or to the top without one; a new focus ends the glide before.
    void OnAfterFocus() override;
    // Ends the glide and empties the scene pool of the pack tiles.
    void OnDestroy() override;
    // The gem and the coin packs of the catalogue, each in its section; a second run first takes
    // the tiles of the first back.
    void SetupItems();
    // Grants a paid offer: the catalogue's rewards under its product id, else (gem packs are not
    // in the catalogue's map) the tile's own, flown to this page's counters.
    // Always true.
    bool OnItemPurchasedSuccessfully(const Kestro::Shop::Definition::ShopItemData& data);
    // The tiles made, gems first; a template without an offer tile is logged and left out.
    const std::vector<engine::GameObject*>& Tiles() const { return tiles_; }

    using IContainRewardTarget::GetRewardTarget;
    // The coin or gem counter; null for any other currency.
    IRewardTarget* GetRewardTarget(CurrencyType type) override;

private:
    engine::Task<> ScrollAsync();
    void SpawnTiles(const std::vector<Kestro::Shop::Definition::ShopItemData>& offers, const engine::Template* prefab,
                    engine::RectTransform* container);
    std::shared_ptr<engine::CancellationTokenSource> _scroll;
    const Kestro::Shop::Definition::ShopDefinition* _shopDefinition = nullptr;
    std::vector<engine::GameObject*> tiles_;
};

struct PagerLayout {
    static constexpr const char* TabTemplatePath = "UI/Navigation/Tab";
    static constexpr float PageWidth = 1080.0f;
    static constexpr float BarHeight = 200.0f;
};

// The pager with its main, shop and skin pages ("Home", "Shop", "Skin") under parent. The tab
// template must be registered first (RegisterPagerTemplates).
UINavigation* BuildPager(engine::RectTransform* parent);
// The tab's template; a second call replaces it.
void RegisterPagerTemplates();

}  // namespace Kestro::UI::Navigation
