/*
 * Builds one tween from the configured fields and starts it on the object's own rectangle, on
 * waking or on each enable. The first start looks the rectangle up and keeps it, and disabling
 * uses that same reference to stop the motion.
 */
#include "framework/tessara/tweenextra/TweenAutomatic.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/RectTransform.h"

namespace Tessara::TweenExtra {

void TweenAutomatic::Awake() {
    if (m_PlayType == PlayType::OnAwake) Execute();
}

void TweenAutomatic::OnEnable() {
    if (m_PlayType == PlayType::OnEnable) Execute();
}

void TweenAutomatic::OnDisable() {
    // Before the first Execute there is no rectangle and nothing to kill. A tween started by Awake
    // does not resume on the next enable, since OnEnable starts only the OnEnable type.
    if (m_Rect.WasSet()) engine::TweenRunner::Kill(m_Rect.Get());
}

engine::Tween TweenAutomatic::Execute() {
    if (!m_Rect.WasSet()) m_Rect = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* rect = m_Rect.Get();
    if (rect == nullptr) throw engine::InvalidOperationException("TweenAutomatic needs a UI rectangle");
    engine::Tween t;
    switch (m_Type) {
        case TweenType::UIAnchored:
            t = engine::Tweens::AnchorPos(rect, m_EndVector2, m_Duration).From(m_StartVector2);
            break;
        case TweenType::UIAnchoredX:
            t = engine::Tweens::AnchorPosX(rect, m_EndFloat, m_Duration).From(m_StartFloat);
            break;
        case TweenType::UIAnchoredY:
            t = engine::Tweens::AnchorPosY(rect, m_EndFloat, m_Duration).From(m_StartFloat);
            break;
        case TweenType::Scale:
            // One float fills all three axes, so a start of 0.5 begins at (0.5, 0.5, 0.5).
            t = engine::Tweens::Scale(rect, m_EndFloat, m_Duration)
                    .From(engine::Vector3{m_StartFloat, m_StartFloat, m_StartFloat});
            break;
        case TweenType::LocalRotation:
            t = engine::Tweens::LocalRotate(rect, m_EndVector3, m_Duration).From(m_StartVector3);
            break;
        default: throw engine::ArgumentOutOfRangeException("m_Type", "Unknown tween type.");
    }
    t.SetEase(m_Ease).SetLoops(m_Loop, m_CycleMode);
    return t;
}

}  // namespace Tessara::TweenExtra
