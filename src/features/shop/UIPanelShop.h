#pragma once
// "Shop": the bundles, the free coins offer and the coin packs in one scroll view, with the coin
// counter and a close button. A paid offer is granted and shown on "PanelCongratulation".
#include <cstdint>
#include <string>
#include <vector>

#include "features/shop/UIShopItem.h"
#include "framework/definitions/EconomyTypes.h"
#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/reward/IRewardTarget.h"
#include "ui/widgets/UICurrency.h"

namespace engine {
class ScrollRect;
class Template;
}  // namespace engine

namespace Kestro::Extensions {
class ScrollGlide;
}

namespace Kestro::Shop::UI {

class UIPanelShop final : public Kestro::UI::UIBasePanel, public Kestro::UI::IContainRewardTarget {
public:
    static constexpr const char* Id = "Shop";
    static constexpr const char* TemplatePath = "UI/Panels/Shop";
    static constexpr const char* CoinItemPath = Kestro::UI::Navigation::UINavigationPage_Shop::CoinItemPath;
    static constexpr const char* GemItemPath = Kestro::UI::Navigation::UINavigationPage_Shop::GemItemPath;
    static constexpr float ShowLength = 0.5f;
    static constexpr float HideLength = 0.4f;
    // Where a section title comes to rest in the viewport, and how fast the glides run.
    static constexpr float TitleOffset = 0.8f;
    static constexpr float GlideSpeed = 2.0f;

    const int _showAnimation = engine::Animator::StringToHash("PanelShop_FadeIn");
    const int _hideAnimation = engine::Animator::StringToHash("PanelShop_FadeOut");
    engine::ScrollRect* _scrollRect = nullptr;
    engine::Animator* _animator = nullptr;
    std::vector<UIShopItem*> _bundleItems;
    UIShopItem* _itemFreeCoin = nullptr;
    engine::RectTransform* _gemContainer = nullptr;
    const engine::Template* _gemItemPrefab = nullptr;
    engine::RectTransform* _gemTitleRectTransform = nullptr;
    engine::RectTransform* _coinContainer = nullptr;
    const engine::Template* _coinItemPrefab = nullptr;
    engine::RectTransform* _coinTitleRectTransform = nullptr;
    engine::Button* _closeButton = nullptr;
    // The coins shown at the top; purchases fly to it.
    Kestro::UI::UICurrency* _coinCurrency = nullptr;

    using IContainRewardTarget::GetRewardTarget;
    // The coin counter for coins; null for every other currency.
    Kestro::UI::IRewardTarget* GetRewardTarget(CurrencyType type) override;

    static void BuildTemplate(engine::GameObject& root);
    // The tile of a coin or gem pack.
    static void BuildPackTemplate(engine::GameObject& root);

    // Needs the definitions loaded: fills the bundle tiles (more bundles than tiles are logged
    // and the rest left out), the free coins tile and the coin packs, spawned from the global
    // pool. The coin counter follows instant coin changes from then on.
    void Init(const std::string& id) override;
    // Glides the list to the coin or gem section; any other currency does nothing.
    void OnCurrencySelected(CurrencyType type);
    void OnClickedButtonClose();
    // Credits a paid offer's own rewards at once and shows them on "PanelCongratulation";
    // always true, so a thrown error is what makes the tile give its coins back.
    bool OnItemPurchasedSuccessfully(const ShopItemData& data);
    // The gem packs' tiles; the panel itself shows none. Each call spawns another set.
    void SetupGems();
    const std::vector<UIShopItem*>& CoinItems() const { return coinItems_; }

    // Ends any glide still running.
    void OnDestroy() override;

protected:
    // A "currency" arg glides to its section, else to the top.
    void OnBeforeFocus() override;
    // Runs the "next_popup" arg (a std::function<void()> or a SimpleCallback) as the close
    // starts; a value of another type is logged and ignored.
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void SetupBundles();
    void SetupCoins();
    void Subscribe(UIShopItem* item);
    std::vector<UIShopItem*> SpawnPacks(const std::vector<ShopItemData>& packs, const engine::Template* prefab,
                                        engine::RectTransform* container);
    void RefreshCoins();
    void Glide(Kestro::Extensions::ScrollGlide glide);

    const Definition::ShopDefinition* _shopDefinition = nullptr;
    std::vector<UIShopItem*> coinItems_;
    std::uint64_t glides_ = 0;
};

// The shop's, its packs' and the skins screen's templates; a second call replaces them.
void RegisterShopTemplates();

}  // namespace Kestro::Shop::UI
