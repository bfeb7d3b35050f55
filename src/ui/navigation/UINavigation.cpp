/*
 * Runs a pager of pages with a tab bar inside one host panel. A tap travels from the tab to the
 * bar to UINavigation::OnPageSelected, which asks the UI service for the page's panel; a page's
 * ShowAsync in turn calls Navigate, which scrolls the pager and moves the tab selection. Focus
 * comes in two halves: SelectPage gives the "before" calls as the scroll starts, and
 * OnPanelCentered gives the "after" calls once the scroll view reports a page. UINavigation::Init
 * must run first, since it registers the pages and has the tabs created.
 */
#include "ui/navigation/UINavigation.h"

#include "framework/core/Core.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/logging/QLogger.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollSnap.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI::Navigation {

using Kestro::Extensions::AnimatorExtension;
namespace T = PanelTemplate;

namespace {

constexpr WiredPart TabButton{&UINavigationButton::_button, "_button"};
constexpr WiredPart TabIcon{&UINavigationButton::_iconImage, "_iconImage"};
constexpr WiredPart TabTitle{&UINavigationButton::_titleText, "_titleText"};
constexpr WiredPart TabAnimator{&UINavigationButton::_animator, "_animator"};

}  // namespace

// ---- UINavigationButton ----

void UINavigationButton::BuildTemplate(engine::GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({360.0f, 170.0f});
    auto* tab = root.AddComponent<UINavigationButton>();
    T::Image(rect, "UI/Navigation/Tab", {1.0f, 1.0f, 1.0f, 0.0f});
    TabButton.Set(tab, root.AddComponent<NiceButton>());
    TabIcon.Set(tab, T::Image(T::Rect(rect, TabIcon.name, {0.5f, 0.62f}, {90.0f, 90.0f}), "UI/Icon/Tab"))
        ->SetRaycastTarget(false);
    TabTitle.Set(tab, T::Text(T::Rect(rect, TabTitle.name, {0.5f, 0.2f}, {340.0f, 60.0f})));
    TabAnimator.Set(tab, T::Animator(&root, {{"TabActive", UINavigationBar::TabSeconds},
                                             {"TabInactive", UINavigationBar::TabSeconds}}));
}

// Sets the tab up unselected; the bar's SelectTab lights it later. An empty icon keeps the
// template's picture. The old listeners are cleared first, so setting a tab up twice still gives
// one Clicked per tap.
void UINavigationButton::Init(int index, const Definition& definition) {
    RequireWired(this, TabButton, TabIcon, TabTitle, TabAnimator);
    _index = index;
    if (!definition.icon.empty()) _iconImage->SetSprite(engine::RenderAssets::LoadSprite(definition.icon));
    _titleText->SetText(definition.pageName);
    _button->onClick().RemoveAllListeners();
    _button->onClick().AddListener(engine::Delegate<void()>::Bind<&UINavigationButton::Clicked>(this));
    AnimatorExtension::SetState(_animator, _tabInactive);
}

void UINavigationButton::Clicked() {
    if (!OnClick.Empty()) OnClick.Invoke(_index);
}

void UINavigationButton::SetSelected(bool selected, bool instant) {
    const int state = selected ? _tabActive : _tabInactive;
    if (instant)
        AnimatorExtension::SetState(_animator, state);
    else
        AnimatorExtension::PlayManual(_animator, state, SwitchSeconds);
}

// The button may already have been destroyed before the tab, hence the IsDestroyed test as well as
// the null one.
void UINavigationButton::OnDestroy() {
    // Also reached by a tab never set up.
    if (_button && !_button->IsDestroyed()) _button->onClick().RemoveAllListeners();
}

// ---- UINavigationBar ----

void UINavigationBar::InitButtons(const std::vector<Definition>& definitions) {
    // Emptied first, because positions in this list are the tab indices that SelectTab checks and
    // Clicked reports.
    _buttons.clear();
    RequireWired(this, BarTabPrefab, BarSelection);
    auto* bar = engine::RequireWired(this, dynamic_cast<engine::RectTransform*>(transform()), "RectTransform");
    const float width = bar->LocalRect().width;
    // With no definitions the width is kept whole, which avoids dividing by zero.
    const float share = definitions.empty() ? width : width / static_cast<float>(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        engine::GameObject* copy = engine::Instantiate(*_buttonPrefab, gameObject());
        copy->SetName("Tab" + std::to_string(i));
        auto* button =
            engine::RequireWired(this, copy->GetComponent<UINavigationButton>(), "_buttonPrefab's UINavigationButton");
        button->OnClick.Add(SimpleIntCallback::Bind<&UINavigationBar::OnChildSelected>(this));
        button->Init(static_cast<int>(i), definitions[i]);
        _buttons.push_back(button);
    }
    // The bar lays its tabs out side by side, each an equal share of its width.
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        auto* rect = dynamic_cast<engine::RectTransform*>(_buttons[i]->transform());
        if (rect == nullptr) continue;
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetSizeDelta({share, rect->SizeDelta().y});
        // Measured from the bar's centre: for a width of 1080 and three tabs the share is 360 and
        // the tabs sit at -360, 0 and 360.
        rect->SetAnchoredPosition({-0.5f * width + share * (static_cast<float>(i) + 0.5f), 0.0f});
    }
    _selectionRectTransform->SetAsFirstSibling();
}

void UINavigationBar::SelectTab(int index) {
    // A bad index changes nothing but the log. Before InitButtons the list is empty, so each index
    // ends here.
    if (index < 0 || static_cast<std::size_t>(index) >= _buttons.size()) {
        QLogger::Log("[Navigation] No tab " + std::to_string(index) + "; the selection stays");
        return;
    }
    for (std::size_t j = 0; j < _buttons.size(); ++j) {
        UINavigationButton* button = _buttons[j];
        AnimatorExtension::PlayManual(button->_animator,
                                      static_cast<int>(j) == index ? button->_tabActive : button->_tabInactive,
                                      TabSeconds, 0.0f, 1);
    }
    auto* selected = dynamic_cast<engine::RectTransform*>(_buttons[static_cast<std::size_t>(index)]->transform());
    if (selected == nullptr) return;
    // The highlight takes the tab's width at once and keeps its own height, while its x slides
    // there over SelectionSeconds.
    _selectionRectTransform->SetSizeDelta({selected->SizeDelta().x, _selectionRectTransform->SizeDelta().y});
    engine::Tweens::AnchorPosX(_selectionRectTransform, selected->AnchoredPosition().x, SelectionSeconds)
        .SetTarget(static_cast<const engine::Object*>(_selectionRectTransform));
}

void UINavigationBar::OnChildSelected(int index) {
    if (!OnPageSelected.Empty()) OnPageSelected.Invoke(index);
}

// ---- UINavigationPage ----

engine::GameObject* UINavigationPage::pSceneObject() {
    if (_sceneObject == nullptr) _sceneObject = gameObject();
    return _sceneObject;
}

void UINavigationPage::Init(const std::string& id) {
    pId_ = id;
    pState_ = PanelState::Closed;
}

engine::Task<> UINavigationPage::ShowAsync(std::shared_ptr<PanelArgs> args) {
    // The arguments are stored before navigating, so the focus calls that Navigate makes can
    // already read them. Without a manager nothing moves.
    pArgs_ = std::move(args);
    if (_manager) _manager->Navigate(pId_, false);
    co_return;
}

engine::Task<> UINavigationPage::CloseAsync(bool) { co_return; }

void UINavigationPage::Show(std::shared_ptr<PanelArgs> args) { ShowAsync(std::move(args)).Forget(); }

void UINavigationPage::AssignManager(UINavigation* manager, IPanel* mainPanel) {
    _manager = manager;
    pManagerPanel_ = mainPanel;
}

// ---- UINavigation ----

int UINavigation::IndexOf(const std::string& pageId) const {
    // The first match wins; -1 means unknown, and Init and Navigate put the result through Valid
    // before using it.
    for (std::size_t i = 0; i < _definitions.size(); ++i)
        if (_definitions[i].pageId == pageId) return static_cast<int>(i);
    return -1;
}

void UINavigation::Init(IPanel* mainPanel) {
    RequireWired(this, PagerScrollSnap, PagerBar);
    IUIService& ui = Core::UI();
    // Stops at the shorter of the two lists. Each page has its id, manager and host before it is
    // registered, so a show request finds them set.
    for (std::size_t i = 0; i < _pages.size() && i < _definitions.size(); ++i) {
        UINavigationPage* page = _pages[i];
        page->Init(_definitions[i].pageId);
        page->_manager = this;
        page->pManagerPanel_ = mainPanel;
        ui.RegisterRelativePanel(_definitions[i].pageId, page);
    }
    _scrollSnap->onPanelCentered.Add(engine::Delegate<void(int, int)>::Bind<&UINavigation::OnPanelCentered>(this));
    _currentIndex = IndexOf(_defaultPageId);
    // A default id that matches no page ends the set-up here: the pages stay registered, but
    // nothing is selected and no tabs are made.
    if (!Valid(_currentIndex)) return;
    SelectPage(_currentIndex, true);
    // The tabs must exist before SelectTab, which rejects any index beyond the list.
    _navigationBar->InitButtons(_definitions);
    _navigationBar->SelectTab(_currentIndex);
    _navigationBar->OnPageSelected.Add(SimpleIntCallback::Bind<&UINavigation::OnPageSelected>(this));
}

void UINavigation::SelectPage(int index, bool instant) {
    if (!Valid(index)) return;
    // The page being left is told before the new one, and both before the scroll moves. On a
    // repeat of the current page, the same page gets both calls.
    if (_currentPage) _currentPage->OnBeforeLostFocus();
    _currentPage = _pages[static_cast<std::size_t>(index)];
    _currentPage->OnBeforeFocus();
    if (instant)
        _scrollSnap->GoToPanel(index);
    else
        _scrollSnap->GlideToPanel(index);
}

void UINavigation::Navigate(const std::string& pageId, bool instant) {
    const int index = IndexOf(pageId);
    if (!Valid(index)) {
        QLogger::Log("[Navigation] No page " + pageId + "; the pager stays");
        return;
    }
    // A page that is already current gets OnAfterFocus directly here; after a move to another page
    // that call comes from OnPanelCentered.
    if (index == _currentIndex)
        _pages[static_cast<std::size_t>(index)]->OnAfterFocus();
    else
        _currentIndex = index;
    SelectPage(_currentIndex, instant);
    _navigationBar->SelectTab(_currentIndex);
}

void UINavigation::OnPanelCentered(int currentPageIndex, int lastPageIndex) {
    if (Valid(lastPageIndex)) _pages[static_cast<std::size_t>(lastPageIndex)]->OnAfterLostFocus();
    if (Valid(currentPageIndex)) _pages[static_cast<std::size_t>(currentPageIndex)]->OnAfterFocus();
}

void UINavigation::OnPageSelected(int index) {
    // A tap on the current tab is dropped. _currentIndex is not changed here; Navigate sets it
    // when the page is shown.
    if (index == _currentIndex || index < 0 || static_cast<std::size_t>(index) >= _definitions.size()) return;
    Core::ShowPanel(_definitions[static_cast<std::size_t>(index)].pageId, nullptr);
}

}  // namespace Kestro::UI::Navigation
