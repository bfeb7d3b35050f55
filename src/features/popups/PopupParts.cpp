/*
 * Builds the shared look of the meta-game popups and hands their prizes on. MakeWindow and
 * FadeWithPose hang listeners on an animator's onPose; both turn the pose time into a 0 to 1 share
 * through Progress, then drive a scale or an alpha with it. UIBar keeps a clamped value and
 * redraws its fill after each change. ShowRewardsPopup either opens the rewards popup with the
 * list or credits it on the spot, while FlyToShownScreen passes its list straight to RewardFlyIn.
 */
#include "features/popups/PopupParts.h"

#include <memory>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/RewardFlyIn.h"
#include "ui/reward/IRewardTarget.h"
#include "ui/reward/UIObtainRewardPanel.h"

namespace Kestro::Popups {

namespace T = Kestro::UI::PanelTemplate;

namespace {

// How far through its clip the animator's current state is, 0 to 1.
float Progress(const engine::Animator* animator, float poseTime) {
    const float length = animator->GetCurrentAnimatorStateInfo(0).length;
    // A clip without length counts as finished, which also keeps the division below away from
    // zero.
    if (length <= 0.0f) return 1.0f;
    // A pose time of 0.1 in a clip of 0.4 gives 0.25; times outside the clip are held at its ends.
    const float t = poseTime / length;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

}  // namespace

void UIBar::SetMaxValue(float value) {
    // Refresh divides by the maximum, so zero or less becomes 1. Set the maximum before the value:
    // on a fresh bar SetValue(5) is cut to 1, and a later SetMaxValue(10) then shows a tenth, not
    // a half.
    maxValue_ = value > 0.0f ? value : 1.0f;
    Refresh();
}

void UIBar::SetValue(float value) {
    value_ = value < 0.0f ? 0.0f : (value > maxValue_ ? maxValue_ : value);
    Refresh();
}

void UIBar::Refresh() {
    // Only the right-hand anchor moves: 3 out of 4 puts it at 0.75 of the back's width.
    if (fill) fill->SetAnchorMax({value_ / maxValue_, 1.0f});
}

UIBar* UIBar::Make(engine::Transform* parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 size,
                   engine::Color fillColour) {
    engine::RectTransform* back = T::Rect(parent, name, anchor, size);
    T::Sliced(back, "UI/Bar/Back", {0.35f, 0.25f, 0.2f, 1.0f})->SetRaycastTarget(false);
    auto* bar = back->gameObject()->AddComponent<UIBar>();
    bar->fill = T::Stretched(back, "Fill");
    T::Sliced(bar->fill, "UI/Bar/Fill", fillColour)->SetRaycastTarget(false);
    // The stretched fill starts as wide as its back; this brings it down to the starting value of
    // 0.
    bar->Refresh();
    return bar;
}

Window MakeWindow(Kestro::UI::UIBasePopup* popup, engine::RectTransform* container, engine::Vector2 size,
                  const std::string& title) {
    Window window;
    T::Backdrop(container, 0.0f);
    window.frame = T::Rect(container, "Window", {0.5f, 0.5f}, size);
    T::Sliced(window.frame, "UI/Popup/Frame", {0.98f, 0.95f, 0.88f, 1.0f});
    engine::RectTransform* titleRect = T::Rect(window.frame, "Title", {0.5f, 1.0f}, {size.x - 200.0f, 110.0f});
    titleRect->SetAnchoredPosition({0.0f, -70.0f});
    engine::Text* heading = T::Text(titleRect, title);
    heading->SetFontSize(56.0f);
    heading->SetColor({0.35f, 0.22f, 0.12f, 1.0f});
    window.animator = popup->MakeAnimator(container);
    const int show = popup->_showAnimation;
    // The listener may be called after the window is gone, so it holds a Ref that it can test. The
    // animator is held as a plain pointer because it is the one making the call.
    engine::Ref<engine::RectTransform> frame(window.frame);
    engine::Animator* animator = window.animator;
    // Grows into place as it shows, shrinks away as it hides.
    animator->onPose.Add(engine::Delegate<void(int, float)>([frame, animator, show](int state, float time) {
        if (!frame) return;
        const float t = Progress(animator, time);
        // The show state runs from 0.8 to 1.0, passing 0.9 halfway; any other state runs from 1.0
        // down to 0.8.
        const float scale = state == show ? 0.8f + 0.2f * t : 1.0f - 0.2f * t;
        frame->SetLocalScale({scale, scale, 1.0f});
    }));
    return window;
}

void FadeWithPose(engine::Animator* animator, engine::CanvasGroup* group) {
    engine::Ref<engine::CanvasGroup> target(group);
    animator->onPose.Add(engine::Delegate<void(int, float)>([target, animator](int, float time) {
        if (!target) return;
        target->SetAlpha(Progress(animator, time));
    }));
}

void ShowSprite(engine::GameObject* imageObject, const std::string& path) {
    auto* image = imageObject ? imageObject->GetComponent<engine::Image>() : nullptr;
    // Without an object, an Image or a path, the picture already there is left as it was.
    if (image == nullptr || path.empty()) return;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = path;
    image->SetSprite(std::move(sprite));
    image->SetPreserveAspect(true);
}

void ShowRewardsPopup(std::vector<RewardData> rewards) {
    if (Core::UI().FindPanel("Rewards") == nullptr) {
        QLogger::LogError("No rewards popup to show the prize: credited at once");
        DataShortcut::ClaimRewards(rewards, true);
        return;
    }
    // From here on the list is moved into the args, so the credit-at-once branch above has to
    // return first.
    auto args = Kestro::UI::PanelArgs::Popup();
    // These prizes are won over the home screen: they fly to its counters.
    args->WithMode(Kestro::UI::ShowMode::HISTORY)
        .AddData("rewards", std::move(rewards))
        .AddData("screen", std::string("Home"));
    Core::ShowPopup("Rewards", args);
}

}  // namespace Kestro::Popups

namespace Kestro::Popups {

void FlyToShownScreen(std::vector<RewardData> rewards) { Kestro::UI::RewardFlyIn::ToShownScreen(std::move(rewards)); }

}  // namespace Kestro::Popups
