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

struct Definition {
    std::string pageId;
    std::string pageName;
    std::string icon;
};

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

    void Init(int index, const Definition& definition);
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
    void InitButtons(const std::vector<Definition>& definitions);
    void SelectTab(int index);
    void OnChildSelected(int index);
};

class UINavigationPage : public engine::Behaviour, public IPanel, public IRelativePanel {
public:
    bool pIsPopup() const override { return false; }
    bool pIsOpen() const override { return pState_ == PanelState::Opened || pState_ == PanelState::Opening; }
    engine::GameObject* pSceneObject() override;
    engine::CanvasGroup* pCanvasGroup() override { return pCanvasGroup_; }
    const std::string& pId() const override { return pId_; }
    std::shared_ptr<PanelArgs> pArgs() const override { return pArgs_; }
    void SetpArgs(std::shared_ptr<PanelArgs> args) override { pArgs_ = std::move(args); }
    engine::Task<> ShowAsync(std::shared_ptr<PanelArgs> args) override;
    // A page is never closed through the UI service.
    engine::Task<> CloseAsync(bool instant) override;
    IPanel* pManagerPanel() const override { return pManagerPanel_; }
    PanelState pState() const { return pState_; }

    virtual void Init(const std::string& id);
    void RegisterCancellation(engine::CancellationToken token) { _cancellationToken = token; }
    void Show(std::shared_ptr<PanelArgs> args);
    void Close() {}
    void AssignManager(UINavigation* manager, IPanel* mainPanel);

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

    void Init(IPanel* mainPanel);
    void Navigate(const std::string& pageId, bool instant);
    void NavigateDefaultPage() { Navigate(_defaultPageId, false); }
    void OnPanelCentered(int currentPageIndex, int lastPageIndex);
    void OnPageSelected(int index);

    UINavigationPage* CurrentPage() const { return _currentPage; }
    int CurrentIndex() const { return _currentIndex; }

private:
    void SelectPage(int index, bool instant);
    int IndexOf(const std::string& pageId) const;
    bool Valid(int index) const { return index >= 0 && static_cast<std::size_t>(index) < _pages.size(); }

    UINavigationPage* _currentPage = nullptr;
    int _currentIndex = 0;
};

}  // namespace Kestro::UI::Navigation
