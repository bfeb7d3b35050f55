#pragma once
// "Skin": three tabs (nut, bolt and theme skins), each a scroll view of skin tiles; a random
// locked skin of the tab is bought for the skin definition's random price and equipped at once,
// and an owned skin is equipped with the equip button.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/RecordEvents.h"
#include "framework/definitions/EconomyTypes.h"
#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/reward/IRewardTarget.h"
#include "ui/widgets/UICurrency.h"

namespace engine {
class Image;
class ScrollRect;
class Template;
class Text;
}  // namespace engine

namespace Kestro::Shop::UI {

class UISkinItem final : public engine::Behaviour {
public:
    using Clicked = std::function<void(SkinType, int)>;

    engine::Button* _button = nullptr;
    engine::CanvasGroup* _panelEquipped = nullptr;
    engine::CanvasGroup* _panelLock = nullptr;
    engine::CanvasGroup* _panelOwned = nullptr;
    engine::Image* _icon = nullptr;
    engine::Image* _selection = nullptr;
    engine::GameObject* _notice = nullptr;

    int Id() const { return id_; }
    ::SkinType SkinType() const { return skinType_; }
    bool IsLock() const { return _isLock; }
    // The icon's tone filter: a locked nut or bolt shows grey.
    bool IsGreyed() const { return greyed_; }
    bool IsSelected() const;

    void Init(::SkinType skinType, int id, Clicked onClicked);
    void OnClicked();
    void SetLock(bool isLock);
    void SetUsing(bool isUsing);
    void SetSelection(bool selected);
    void SetNotice(bool active);
    void SetThumbnail(const std::string& sprite);
    void PlayUsingAnimation() {}
    void OnDestroy() override;

private:
    ::SkinType skinType_ = ::SkinType::NUT;
    int id_ = 0;
    Clicked _onClicked;
    bool _isLock = false;
    bool greyed_ = false;
    engine::Ref<engine::Button> buttonRef_;
};

// One tab: its tiles by skin id and the tile selected in it.
class UISkinContainer {
public:
    UISkinContainer(::SkinType skinType, const engine::Template* itemPrefab, engine::ScrollRect* scrollRect);

    int SelectedSkinIdInShop = 0;
    std::function<void()> onChangedPreview;

    ::SkinType SkinType() const { return _skinType; }
    UISkinItem* Item(int id) const;
    const std::map<int, UISkinItem*>& Items() const { return _itemDictionary; }
    engine::ScrollRect* ScrollView() const { return _scrollRect; }

    void Activate(bool animating);
    void Equip();
    void OnSkinItemClicked(::SkinType skinType, int skinId);
    // Equips the new skin, marks and selects its tile, and glides it into view.
    engine::Task<> DoUnlockSkin(int skinId);

private:
    std::map<int, UISkinItem*> _itemDictionary;
    engine::ScrollRect* _scrollRect = nullptr;
    ::SkinType _skinType;
};

class UIPanelSkins final : public Kestro::UI::UIBasePanel, public Kestro::UI::IContainRewardTarget {
public:
    static constexpr const char* Id = "Skin";
    static constexpr const char* TemplatePath = "UI/Panels/Skin";
    static constexpr const char* ItemPath = "UI/Skins/SkinItem";
    static constexpr const char* ThemeItemPath = "UI/Skins/ThemeItem";
    static constexpr float ShowLength = 0.5f;
    static constexpr float HideLength = 0.4f;
    static constexpr float TabLength = 0.2f;
    static constexpr float PageGlide = 0.3f;

    const int _showAnimation = engine::Animator::StringToHash("UIFadeIn");
    const int _hideAnimation = engine::Animator::StringToHash("UIFadeOut");
    const int _hashTabActive = engine::Animator::StringToHash("TabActive");
    const int _hashTabDisable = engine::Animator::StringToHash("TabDisable");
    engine::Animator* _animator = nullptr;
    engine::Button* _backButton = nullptr;
    // The three pages side by side; a tab change slides them.
    engine::RectTransform* _scrollSnap = nullptr;
    engine::GameObject* _panelRandom = nullptr;
    engine::Button* _buyRandomButton = nullptr;
    engine::GameObject* _panelEquip = nullptr;
    engine::Button* _equipButton = nullptr;
    engine::Image* _previewImage = nullptr;
    engine::Image* _backgroundThumbnail = nullptr;
    engine::RectTransform* _backgroundThumbnailRectTransform = nullptr;
    const engine::Template* _itemPrefab = nullptr;
    const engine::Template* _itemThemePrefab = nullptr;
    std::vector<engine::Button*> _tabButtons;
    std::vector<engine::Animator*> _tabAnimators;
    std::vector<engine::GameObject*> _tabNotices;
    std::array<engine::ScrollRect*, 3> _scrollViews{};
    Kestro::UI::UICurrency* _coinCurrency = nullptr;

    using IContainRewardTarget::GetRewardTarget;
    Kestro::UI::IRewardTarget* GetRewardTarget(CurrencyType type) override;

    static void BuildTemplate(engine::GameObject& root);
    static void BuildItemTemplate(engine::GameObject& root);
    static void BuildThemeItemTemplate(engine::GameObject& root);

    void Init(const std::string& id) override;
    void SelectTab(int index, bool force);
    void OnTabSelected(int index);
    void OnClickedButtonBack();
    void OnClickedButtonBuyRandom();
    void OnClickedButtonEquip();
    void UpdatePanelPreview();
    int GetCurrentSelectSkinIdByCurrentTab() const;
    int CurrentTab() const { return _currentTab; }
    UISkinContainer* Container(SkinType type) const;
    // While a bought skin is being shown, until its tile is in view.
    bool IsUnlocking() const { return unlocking_; }

    void OnDestroy() override;

protected:
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void OnActivate();
    void UpdateBackgroundThumbnail();
    void RefreshCoins();
    void OnSkinShopNotifyChanged(::OnSkinShopNotifyChanged e);
    engine::Task<> DoUnlockSkinItem(int id);

    std::unique_ptr<UISkinContainer> _nutSkinContainer;
    std::unique_ptr<UISkinContainer> _boltSkinContainer;
    std::unique_ptr<UISkinContainer> _themeSkinContainer;
    int _currentTab = 0;
    int _currentSkinTabActive = 0;
    bool unlocking_ = false;
};

void RegisterSkinTemplates();

}  // namespace Kestro::Shop::UI
