#pragma once
// Pieces the meta-game popups share: their window, the look their animator states give while they
// play, and crediting that never drops a prize. The show and hide themselves are UIBasePopup's.
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestro::Popups {

// A bar of a value out of a maximum: its fill is as wide as the value's share.
class UIBar final : public engine::Behaviour {
public:
    engine::RectTransform* fill = nullptr;
    float Value() const { return value_; }
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    void SetValue(float value);
    // A bar of that name and size with a fill of that colour, empty.
    static UIBar* Make(engine::Transform* parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 size,
                       engine::Color fillColour);

private:
    void Refresh();
    float value_ = 0.0f;
    float maxValue_ = 1.0f;
};

struct Window {
    engine::RectTransform* frame = nullptr;
    engine::Animator* animator = nullptr;
};

// A dimmed, touch-taking backdrop and a framed window of that size with its title; the popup's
// animator (UIBasePopup::MakeAnimator, on the container) scales the window as its states play.
Window MakeWindow(Kestro::UI::UIBasePopup* popup, engine::RectTransform* container, engine::Vector2 size,
                  const std::string& title);

// While the animator plays a state, the group's alpha follows the state's progress (0 at its
// start, 1 at its end); the group's object shows only while the alpha is above 0.
void FadeWithPose(engine::Animator* animator, engine::CanvasGroup* group);

// Shows the sprite of that resource path on the object's image; empty paths show nothing.
void ShowSprite(engine::GameObject* imageObject, const std::string& path);

// The rewards popup "Rewards" in HISTORY mode with the list under "rewards", for the popup that
// opens it to come back when it closes. When no rewards popup is loaded the list is credited at
// once, so a prize is never lost.
void ShowRewardsPopup(std::vector<RewardData> rewards);

}  // namespace Kestro::Popups

namespace Kestro::Popups {

// Credits the rewards and flies them in towards the counters on the screen (RewardFlyIn::ToShownScreen).
void FlyToShownScreen(std::vector<RewardData> rewards);

}  // namespace Kestro::Popups
