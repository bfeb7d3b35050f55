#pragma once
// The home pager: full-screen pages side by side in a paged scroll view with a tab bar below.
// Each page is also a panel registered under its page id, so showing that id anywhere turns the
// pager to the page. A page's focus completes only when the pager reports it centred.
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Callbacks.h"
#include "platform/anim/Animator.h"
#include "platform/async/Cancellation.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/panels/WiredParts.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollSnap;
class Template;
class Text;
}  // namespace engine

namespace Kestro::UI::Navigation {

class UINavigation;

// One page: the id it is registered and shown under, its tab's title and icon (none: the tab's
// own picture stays).
struct Definition {
    std::string pageId;
    std::string pageName;
    std::string icon;
};

// One tab of the bar.
class UINavigationButton final : public engine::Behaviour {
public:
    static constexpr float SwitchSeconds = 0.2f;

    // Raised with the tab's index.
    engine::Signal<int> OnClick;
    engine::Button* _button = nullptr;
    engine::Image* _iconImage = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Animator* _animator = nullptr;
    int _index = 0;
    const int _tabActive = engine::Animator::StringToHash("TabActive");
    const int _tabInactive = engine::Animator::StringToHash("TabInactive");

    // Stops the game when a wired part is missing; replaces the button's listeners, so a tab can
    // be set up again. Starts unselected.
    void Init(int index, const Definition& definition);
    // Plays the tab's active or inactive state; instant poses it at once.
    void SetSelected(bool selected, bool instant);
    void OnDestroy() override;

    // The tab template: a button with its icon, title and the two animator states.
    static void BuildTemplate(engine::GameObject& root);

private:
    void Clicked();
};

class UINavigationBar final : public engine::Behaviour {
public:
    static constexpr float TabSeconds = 0.2f;
    static constexpr float SelectionSeconds = 0.3f;

    const engine::Template* _buttonPrefab = nullptr;
    engine::RectTransform* _selectionRectTransform = nullptr;
    std::vector<UINavigationButton*> _buttons;
    // Raised with the index of the tab pressed.
    engine::Signal<int> OnPageSelected;

    void Init(const std::vector<Definition>& definitions) { InitButtons(definitions); }
    // One tab per definition, laid side by side in equal shares of the bar's width. Stops the
    // game when the tab template or the selection is not wired. Tabs of an earlier call stay
    // in the bar: call it once.
    void InitButtons(const std::vector<Definition>& definitions);
    // Moves the selection under the tab and plays the tabs' states; an index out of range is
    // logged and nothing moves. Raises nothing.
    void SelectTab(int index);
    // Raises OnPageSelected.
    void OnChildSelected(int index);
};

// A page of the pager, registered with the UI service as a panel whose host is the pager's
// panel. Its state follows the pager: focus starts when the pager turns to it and completes when
// the page is centred.

class UINavigationPage : public engine::Behaviour, public IPanel, public IRelativePanel {
public:
    bool pIsPopup() const override { return false; }
    bool pIsOpen() const override { return pState_ == PanelState::Opened || pState_ == PanelState::Opening; }
    engine::GameObject* pSceneObject() override;
    engine::CanvasGroup* pCanvasGroup() override { return pCanvasGroup_; }
    const std::string& pId() const override { return pId_; }
    std::shared_ptr<PanelArgs> pArgs() const override { return pArgs_; }
    void SetpArgs(std::shared_ptr<PanelArgs> args) override { pArgs_ = std::move(args); }
    // Takes the args and turns the pager to the page; it ends at once, before the page is
    // centred. Without a pager it only takes the args.
    engine::Task<> ShowAsync(std::shared_ptr<PanelArgs> args) override;
    // A page is never closed through the UI service: this does nothing.
    engine::Task<> CloseAsync(bool instant) override;
    IPanel* pManagerPanel() const override { return pManagerPanel_; }
    PanelState pState() const { return pState_; }

    // Takes the id and sets the page Closed; overrides call it first.
    virtual void Init(const std::string& id);
    void RegisterCancellation(engine::CancellationToken token) { _cancellationToken = token; }
    // ShowAsync, not awaited.
    void Show(std::shared_ptr<PanelArgs> args);
    // Nothing: a page goes only when the pager turns away.
    void Close() {}
    // The pager that turns to the page and the host panel that is destroyed in its place.
    void AssignManager(UINavigation* manager, IPanel* mainPanel);

    // The focus steps, called by the pager; overrides call the base first to keep the state.
    virtual void OnBeforeFocus() { pState_ = PanelState::Opening; }
    virtual void OnAfterFocus() { pState_ = PanelState::Opened; }
    virtual void OnBeforeLostFocus() { pState_ = PanelState::Closing; }
    virtual void OnAfterLostFocus() { pState_ = PanelState::Closed; }

protected:
    friend class UINavigation;
    UINavigation* _manager = nullptr;
    IPanel* pManagerPanel_ = nullptr;

private:
    engine::CanvasGroup* pCanvasGroup_ = nullptr;
    std::string pId_;
    PanelState pState_ = PanelState::Closed;
    std::shared_ptr<PanelArgs> pArgs_;
    engine::GameObject* _sceneObject = nullptr;
    engine::CancellationToken _cancellationToken;
};

// A page without behaviour of its own.
class UINavigationPage_Skin final : public UINavigationPage {};

class UINavigation final : public engine::Behaviour {
public:
    std::vector<Definition> _definitions;
    std::string _defaultPageId = "Home";
    engine::ScrollSnap* _scrollSnap = nullptr;
    std::vector<UINavigationPage*> _pages;
    UINavigationBar* _navigationBar = nullptr;

    // Gives each page its definition's id and registers it with the UI service (when loaded)
    // under mainPanel, then shows the default page at once and makes the tabs. Stops the game
    // when the scroll snap or the bar is not wired. Without a default page among the definitions
    // it stops after registering. Call once: the tabs and listeners are added again each time.
    void Init(IPanel* mainPanel);
    // Turns to the page, gliding unless instant, and selects its tab; the page shown gets its
    // focus again. An unknown id is logged and the pager stays.
    void Navigate(const std::string& pageId, bool instant);
    void NavigateDefaultPage() { Navigate(_defaultPageId, false); }
    // The snap's report: the last page loses focus, the centred one completes its focus.
    void OnPanelCentered(int currentPageIndex, int lastPageIndex);
    // A tab pressed: shows its page through the UI service (so the page's args are fresh); the
    // tab shown or an index out of range does nothing.
    void OnPageSelected(int index);

    // The page turned to last; null before Init.
    UINavigationPage* CurrentPage() const { return _currentPage; }
    int CurrentIndex() const { return _currentIndex; }

private:
    void SelectPage(int index, bool instant);
    int IndexOf(const std::string& pageId) const;
    bool Valid(int index) const { return index >= 0 && static_cast<std::size_t>(index) < _pages.size(); }

    UINavigationPage* _currentPage = nullptr;
    int _currentIndex = 0;
};

// The pager's and the bar's parts: BuildPager wires them, Init and InitButtons check them.
inline constexpr WiredPart PagerScrollSnap{&UINavigation::_scrollSnap, "_scrollSnap"};
inline constexpr WiredPart PagerBar{&UINavigation::_navigationBar, "_navigationBar"};
inline constexpr WiredPart BarTabPrefab{&UINavigationBar::_buttonPrefab, "_buttonPrefab"};
inline constexpr WiredPart BarSelection{&UINavigationBar::_selectionRectTransform, "_selectionRectTransform"};

}  // namespace Kestro::UI::Navigation
