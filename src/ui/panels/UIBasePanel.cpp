/*
 * Runs the opening and closing of a panel and locates widgets inside it. Init finds the parts and
 * leaves them switched off; ShowAsync and CloseAsync then draw tickets from one counter and start
 * RunShow or RunClose, each waiting for the request before it. These two move the shared state
 * through Opening, Opened, Closing and Closed and call the subclass hooks around the transitions.
 * Show and Close take the outer way, through the UI service.
 */
#include "ui/panels/UIBasePanel.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Kestro::UI {

// Without arguments a panel is no popup. RunShow stores them before it asks, and they stay after
// closing starts, so the closing sound follows the same mode.
bool UIBasePanel::pIsPopup() const { return pArgs_ && pArgs_->mode != ShowMode::PERSISTENT; }

bool UIBasePanel::pIsOpen() const { return pState_ == PanelState::Opened || pState_ == PanelState::Opening; }

engine::GameObject* UIBasePanel::pSceneObject() {
    if (_sceneObject == nullptr) _sceneObject = gameObject();
    return _sceneObject;
}

void UIBasePanel::Init(const std::string& id) {
    pId_ = id;
    engine::GameObject* root = gameObject();
    pCanvas_ = root->GetComponent<engine::Canvas>();
    pRaycaster_ = root->GetComponent<engine::GraphicRaycaster>();
    engine::GameObject* container = root->FindChild("Container");
    _container = container ? dynamic_cast<engine::RectTransform*>(container->transform()) : nullptr;
    pCanvasGroup_ = container ? container->GetComponent<engine::CanvasGroup>() : nullptr;
    if (pCanvasGroup_) pCanvasGroup_->SetAlpha(1.0f);
    if (pCanvas_) pCanvas_->SetEnabled(false);
    if (pRaycaster_) pRaycaster_->SetEnabled(false);
    if (container) container->SetActive(false);
    SetupCanvasScaler();
    pState_ = PanelState::Closed;
}

// A 1536 by 2048 screen has a ratio of 1.33 and gets 1 (match height); 1080 by 1920 has 1.78 and
// gets 0 (match width). Exactly 1.5 still gets 1. A width of zero is turned away before the
// division.
void UIBasePanel::SetupCanvasScaler() {
    auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr || engine::Screen::Width() <= 0) return;
    const float ratio = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    scaler->SetMatchWidthOrHeight(ratio <= 1.5f ? 1.0f : 0.0f);
}

engine::Task<> UIBasePanel::ShowAsync(std::shared_ptr<PanelArgs> args) {
    engine::Task<> previous = lastRequest_;
    engine::Task<> run = RunShow(previous, ++requests_, std::move(args));
    // Only an unfinished run is worth waiting for, so a finished one is not stored.
    if (!run.IsCompleted()) lastRequest_ = run;
    return run;
}

engine::Task<> UIBasePanel::CloseAsync(bool instant) {
    engine::Task<> previous = lastRequest_;
    engine::Task<> run = RunClose(previous, ++requests_, instant);
    if (!run.IsCompleted()) lastRequest_ = run;
    return run;
}

// Say show 1 is still opening when close 2 and show 3 are asked. Close 2 wakes after show 1, sees
// that requests_ is 3 and drops out; show 3 wakes after that, holds the newest ticket and goes on.
// The ref tells after each wait whether the panel still exists, and must be tested before any
// member is touched.
engine::Task<> UIBasePanel::RunShow(engine::Task<> previous, std::uint64_t ticket, std::shared_ptr<PanelArgs> args) {
    engine::Ref<UIBasePanel> self(this);
    if (!previous.IsCompleted()) {
        // Watched, not awaited: its own caller awaits it (and hears of its failure).
        auto done = engine::WaitUntil([previous] { return previous.IsCompleted(); });
        co_await done;
        if (!self || ticket != requests_) co_return;
    }
    pArgs_ = std::move(args);
    // A panel that is already open takes the new arguments but runs no hook and no animation.
    if (pIsOpen()) co_return;
    if (pCanvas_) pCanvas_->SetEnabled(true);
    if (pRaycaster_) pRaycaster_->SetEnabled(true);
    if (pCanvasGroup_) {
        pCanvasGroup_->SetInteractable(false);
        pCanvasGroup_->SetBlocksRaycasts(true);
    }
    // Active before OnBeforeFocus, because FindWidget skips inactive objects and would find
    // nothing under the container.
    if (_container) _container->gameObject()->SetActive(true);
    pState_ = PanelState::Opening;
    OnBeforeFocus();
    if (pIsPopup()) Kestro::Audio::PresetAudios::PlayPopupIn();
    engine::Task<> transition = TransitionInAsync(_cancellationToken);
    co_await transition;
    if (!self) co_return;
    if (pCanvasGroup_) pCanvasGroup_->SetInteractable(true);
    OnAfterFocus();
    pState_ = PanelState::Opened;
}

engine::Task<> UIBasePanel::RunClose(engine::Task<> previous, std::uint64_t ticket, bool instant) {
    engine::Ref<UIBasePanel> self(this);
    if (!previous.IsCompleted()) {
        // Watched, not awaited: its own caller awaits it (and hears of its failure).
        auto done = engine::WaitUntil([previous] { return previous.IsCompleted(); });
        co_await done;
        if (!self || ticket != requests_) co_return;
    }
    if (!pIsOpen()) co_return;
    pState_ = PanelState::Closing;
    if (pCanvasGroup_) {
        pCanvasGroup_->SetInteractable(false);
        pCanvasGroup_->SetBlocksRaycasts(true);
    }
    OnBeforeLostFocus();
    // An instant close leaves out the sound and the animation; both hooks still run.
    if (!instant) {
        if (pIsPopup()) Kestro::Audio::PresetAudios::PlayPopupOut();
        engine::Task<> transition = TransitionOutAsync(_cancellationToken);
        co_await transition;
        if (!self) co_return;
    }
    OnAfterLostFocus();
    if (pRaycaster_) pRaycaster_->SetEnabled(false);
    if (pCanvas_) pCanvas_->SetEnabled(false);
    if (pCanvasGroup_) pCanvasGroup_->SetBlocksRaycasts(false);
    if (_container) _container->gameObject()->SetActive(false);
    pState_ = PanelState::Closed;
}

void UIBasePanel::Show(std::shared_ptr<PanelArgs> args) { Core::UI().Show(pId_, std::move(args)); }

void UIBasePanel::Close() { Core::UI().Close(pId_); }

engine::GameObject* UIBasePanel::FindWidget(const std::string& name) const {
    std::deque<engine::GameObject*> open{gameObject()};
    while (!open.empty()) {
        engine::GameObject* next = open.front();
        open.pop_front();
        for (const auto& child : next->Children()) {
            // Not queued either, so the whole branch below an inactive child is skipped.
            if (!child->ActiveInHierarchy()) continue;
            if (child->Name() == name) return child.get();
            open.push_back(child.get());
        }
    }
    return nullptr;
}

std::optional<engine::Rect> WidgetScreenRect(const engine::GameObject* widget) {
    auto* rect = widget ? dynamic_cast<engine::RectTransform*>(widget->transform()) : nullptr;
    if (rect == nullptr) return std::nullopt;
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    engine::Vector3 low = corners[0], high = corners[2];
    // Overlay canvases (and camera ones without a camera) use screen pixels as world units.
    auto* canvas = widget->GetComponent<engine::Canvas>();
    // Climbs from the widget to the nearest canvas; the root canvas of that one decides how to
    // convert. With no canvas at all the corners are used as they are.
    for (const engine::GameObject* g = widget; canvas == nullptr && g != nullptr; g = g->Parent())
        canvas = g->GetComponent<engine::Canvas>();
    engine::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    if (root && root->GetRenderMode() != engine::RenderMode::ScreenSpaceOverlay) {
        engine::Camera* camera = root->WorldCamera();
        if (camera == nullptr && root->GetRenderMode() == engine::RenderMode::WorldSpace)
            camera = engine::Camera::Main();
        if (camera != nullptr) {
            low = camera->WorldToScreenPoint(low);
            high = camera->WorldToScreenPoint(high);
        }
    }
    // The two corners may come out swapped, as on a mirrored widget: (300, 200) and (100, 260)
    // give x 100, y 200, width 200 and height 60.
    return engine::Rect{std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                        std::abs(high.y - low.y)};
}

// A result of (0, 0) can also be a real centre; a caller that has to tell them apart needs
// WidgetScreenRect.
engine::Vector2 WidgetScreenCentre(const engine::GameObject* widget) {
    const std::optional<engine::Rect> r = WidgetScreenRect(widget);
    if (!r) return {};
    return {r->x + r->width * 0.5f, r->y + r->height * 0.5f};
}

engine::Button* UIBasePanel::FindButton(const std::string& name) const { return FindWidget<engine::Button>(name); }

}  // namespace Kestro::UI
