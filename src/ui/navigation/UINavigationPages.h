#pragma once
// The pager's pages: the main page (play, settings, coin and gem counters), the shop page
// (coin and gem sections of the shop, scrolled to the one asked for) and the skin page; and the
// pager's template, three pages over a tab bar.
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

    void Init(const std::string& id) override;
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    void OnBattleButtonClicked();
    void OnSettingButtonClicked();

    using IContainRewardTarget::GetRewardTarget;
    IRewardTarget* GetRewardTarget(CurrencyType type) override;
    IRewardTarget* GetRewardTarget(BoosterType type) override;
};

class UINavigationPage_Shop final : public UINavigationPage, public IContainRewardTarget {
public:
    static constexpr float FocusOffset = 0.8f;
    static constexpr float FocusSpeed = 2.0f;

    engine::ScrollRect* _scrollRect = nullptr;
    engine::RectTransform* _gemContainer = nullptr;
    const engine::Template* _gemItemPrefab = nullptr;
    engine::RectTransform* _gemTitleRectTransform = nullptr;
    UICurrency* _gemCurrency = nullptr;
    engine::RectTransform* _coinContainer = nullptr;
    const engine::Template* _coinItemPrefab = nullptr;
    engine::RectTransform* _coinTitleRectTransform = nullptr;
    UICurrency* _coinCurrency = nullptr;

    void Init(const std::string& id) override;
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnDestroy() override;

    using IContainRewardTarget::GetRewardTarget;
    IRewardTarget* GetRewardTarget(CurrencyType type) override;

private:
    engine::Task<> ScrollAsync();
    std::shared_ptr<engine::CancellationTokenSource> _scroll;
};

struct PagerLayout {
    static constexpr const char* TabTemplatePath = "UI/Navigation/Tab";
    static constexpr float PageWidth = 1080.0f;
    static constexpr float BarHeight = 200.0f;
};

// The pager with its main, shop and skin pages ("Home", "Shop", "Skin") under parent.
UINavigation* BuildPager(engine::RectTransform* parent);
void RegisterPagerTemplates();

}  // namespace Kestro::UI::Navigation
