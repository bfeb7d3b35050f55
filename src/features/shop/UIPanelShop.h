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
    Kestro::UI::IRewardTarget* GetRewardTarget(CurrencyType type) override;

    static void BuildTemplate(engine::GameObject& root);
    // The tile of a coin or gem pack.
    static void BuildPackTemplate(engine::GameObject& root);

    void Init(const std::string& id) override;
    void OnCurrencySelected(CurrencyType type);
    void OnClickedButtonClose();
    // Grants a paid offer's own rewards and shows them; false when they could not be granted.
    bool OnItemPurchasedSuccessfully(const ShopItemData& data);
    // The gem packs' tiles; the panel itself shows none.
    void SetupGems();
    const std::vector<UIShopItem*>& CoinItems() const { return coinItems_; }

    void OnDestroy() override;

protected:
    void OnBeforeFocus() override;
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

// The shop's and the skins screen's templates.
void RegisterShopTemplates();

}  // namespace Kestro::Shop::UI
