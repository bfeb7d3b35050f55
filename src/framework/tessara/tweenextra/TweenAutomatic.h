#pragma once
// Starts one configured tween on its own UI rectangle, when created or each time it is enabled.
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace Tessara::TweenExtra {

class TweenAutomatic : public engine::Behaviour {
public:
    enum class PlayType { OnAwake = 0, OnEnable = 1 };
    enum class TweenType { UIAnchored = 0, UIAnchoredX = 1, UIAnchoredY = 2, Scale = 3, LocalRotation = 4 };

    PlayType m_PlayType = PlayType::OnAwake;
    TweenType m_Type = TweenType::UIAnchored;
    engine::Vector3 m_StartVector3{};
    engine::Vector3 m_EndVector3{};
    engine::Vector2 m_StartVector2{};
    engine::Vector2 m_EndVector2{};
    float m_StartFloat = 0.0f;
    float m_EndFloat = 0.0f;
    engine::Ease m_Ease = engine::DefaultEase;
    engine::LoopType m_CycleMode = engine::LoopType::Restart;
    int m_Loop = 1;
    float m_Duration = 1.0f;

    // The fields are read at each start; an object without a UI rectangle throws InvalidOperationException
    // there. Disabling kills every tween on the rectangle, not only this one's.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween Execute();
    engine::Ref<engine::RectTransform> m_Rect;
};

}  // namespace Tessara::TweenExtra
