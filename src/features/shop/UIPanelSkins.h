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

// One skin's tile: its look by state (locked, owned, equipped, selected, new) and its tap.
class UISkinItem final : public engine::Behaviour {
public:
    // Told the tile's type and id on a tap.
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

    // Once per tile: each call adds one more listener to its button.
    void Init(::SkinType skinType, int id, Clicked onClicked);
    void OnClicked();
    // A locked nut or bolt shows grey; a locked theme keeps its colours.
    void SetLock(bool isLock);
    // Call after SetLock: it hides the owned look when locked or equipped.
    void SetUsing(bool isUsing);
    void SetSelection(bool selected);
    void SetNotice(bool active);
    void SetThumbnail(const std::string& sprite);
    // Nothing to play: the equipped look shows at once.
    void PlayUsingAnimation() {}
    // Drops the tap listener and the callback.
    void OnDestroy() override;

private:
    ::SkinType skinType_ = ::SkinType::NUT;
    int id_ = 0;
    Clicked _onClicked;
    bool _isLock = false;
    bool greyed_ = false;
    engine::Ref<engine::Button> buttonRef_;
};

// One tab: its tiles by skin id and the tile selected in it. It must not outlive its panel, whose
// tiles it points at.
class UISkinContainer {
public:
    // One tile per skin of the type in the scroll view's content, in rows; a repeated id keeps
    // its first tile (the copy is hidden).
    UISkinContainer(::SkinType skinType, const engine::Template* itemPrefab, engine::ScrollRect* scrollRect);

    // The tile shown selected; starts as the equipped skin.
    int SelectedSkinIdInShop = 0;
    // Told after a tile is tapped, to redraw the preview.
    std::function<void()> onChangedPreview;

    ::SkinType SkinType() const { return _skinType; }
    // The tile of the id; null for an id the tab does not show.
    UISkinItem* Item(int id) const;
    const std::map<int, UISkinItem*>& Items() const { return _itemDictionary; }
    engine::ScrollRect* ScrollView() const { return _scrollRect; }

    // Reads the record into every tile, selects the equipped skin and scrolls to it (gliding
    // when animating).
    void Activate(bool animating);
    // Marks the record's equipped skin on the tiles.
    void Equip();
    // Selects the tile and clears its "new" mark in the record (not saved here); an id without
    // a tile is still selected.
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
    // The coin counter for coins; null for every other currency.
    Kestro::UI::IRewardTarget* GetRewardTarget(CurrencyType type) override;

    static void BuildTemplate(engine::GameObject& root);
    static void BuildItemTemplate(engine::GameObject& root);
    static void BuildThemeItemTemplate(engine::GameObject& root);

    // Stops the game when a wired part is missing; makes the three tabs' tiles and listens for
    // coin changes and new-skin marks.
    void Init(const std::string& id) override;
    // Tabs are 0 nuts, 1 bolts, 2 themes; force jumps there instead of sliding. An index out of
    // range is logged and the tab stays.
    void SelectTab(int index, bool force);
    // A tap on a tab: the current one does nothing.
    void OnTabSelected(int index);
    void OnClickedButtonBack();
    // Too few coins open "PopupNotEnoughCoin"; with none left to draw, the button is disabled.
    // Else the price is taken, one locked skin of the tab drawn with the shared generator is
    // unlocked and equipped, and the game saved.
    void OnClickedButtonBuyRandom();
    // Equips the selected skin of the tab and saves; it must be unlocked (the button shows only
    // then).
    void OnClickedButtonEquip();
    // The equip or buy panel for the selected skin, and its preview.
    void UpdatePanelPreview();
    int GetCurrentSelectSkinIdByCurrentTab() const;
    int CurrentTab() const { return _currentTab; }
    // The tab of the type; it lives as long as the panel.
    UISkinContainer* Container(SkinType type) const;
    // While a bought skin is being shown, until its tile is in view.
    bool IsUnlocking() const { return unlocking_; }

    void OnDestroy() override;

protected:
    // Each show reads the record into every tab and opens on the nuts tab.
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

// The panel's and its tiles' templates; a second call replaces them.
void RegisterSkinTemplates();

}  // namespace Kestro::Shop::UI
