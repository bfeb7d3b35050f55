#pragma once
// The kinds of clip a timeline holds: seven tweens of one UI or transform value, a particle
// emitter started and stopped with the clip, and a UI element moved along a spline.
#include "platform/core/Transform.h"
#include "platform/spline/Spline.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIParticle.h"
#include "ui/timeline/KSClip.h"

namespace Kestro::KSTimeline {

// The group's alpha.
class ClipCanvasGroup : public KSTweenClip<float, engine::CanvasGroup> {
protected:
    float GetCurrentValue() const override { return target->Alpha(); }
    void SetValue(float v) override { target->SetAlpha(v); }
};

// The alpha of a graphic's colour; red, green and blue stay.
class ClipGraphicAlpha : public KSTweenClip<float, engine::Graphic> {
protected:
    float GetCurrentValue() const override { return target->GetColor().a; }
    void SetValue(float v) override;
};

// x and y of the anchored position, z of the local position.
class ClipRectTransformAnchorPosition : public KSTweenClip<engine::Vector3, engine::RectTransform> {
protected:
    engine::Vector3 GetCurrentValue() const override { return target->AnchoredPosition3D(); }
    void SetValue(engine::Vector3 v) override;
};

class ClipRectTransformSizeDelta : public KSTweenClip<engine::Vector2, engine::RectTransform> {
protected:
    engine::Vector2 GetCurrentValue() const override { return target->SizeDelta(); }
    void SetValue(engine::Vector2 v) override { target->SetSizeDelta(v); }
};

class ClipTextColor : public KSTweenClip<engine::Color, engine::Text> {
protected:
    engine::Color GetCurrentValue() const override { return target->GetColor(); }
    void SetValue(engine::Color v) override { target->SetColor(v); }
};

// Euler angles in degrees, each read in 0 .. 360 and blended angle by angle, so 350 to 10 runs
// back through 180.
class ClipTransformRotation : public KSTweenClip<engine::Vector3, engine::Transform> {
public:
    bool local = false;  // the local rotation instead of the world one

protected:
    engine::Vector3 GetCurrentValue() const override;
    void SetValue(engine::Vector3 v) override;
};

class ClipTransformScale : public KSTweenClip<engine::Vector3, engine::Transform> {
protected:
    engine::Vector3 GetCurrentValue() const override { return target->LocalScale(); }
    void SetValue(engine::Vector3 v) override { target->SetLocalScale(v); }
};

// Plays a UI particle emitter when the clip enters and stops it when the clip exits (a looping
// one plays on), and clears it whenever the timeline starts or completes.
class ClipParticleGraphic : public KSClip {
public:
    engine::Ref<engine::UIParticle> _target;
    bool _stopWhenTimelineFinished = true;

    void OnTimelineStarted() override;
    void OnTimelineCompleted() override;
    void OnAnimatorCompletePlaying() override;
    bool IsValid() const override { return static_cast<bool>(_target); }

protected:
    void OnEnter() override;
    void OnUpdate(KSEvaluateState, float, float, float, bool) override {}
    void OnExit() override;
};

// Moves a UI element along a spline drawn in the path object's space, at the eased pace; the path
// object and the element's parent are taken to share one parent space.
class ClipSplineAnchorPosition : public KSClip {
public:
    engine::Ref<engine::SplineContainer> _path;
    engine::Ref<engine::RectTransform> _target;
    KSEase::EaseData _ease;
    KSClipInitializer<engine::Vector2> initializer;

    void OnTimelineStarted() override;
    bool IsValid() const override { return static_cast<bool>(_target); }

protected:
    void OnEnter() override;
    void OnUpdate(KSEvaluateState state, float, float, float normalizedClipTime, bool) override;

private:
    engine::RectTransform* pathRectTransform();
    engine::RectTransform* targetParentRectTransform();
    void RefreshCaches();
    engine::Vector2 GetSplinePosition(float normalizedClipTime);

    engine::Ref<engine::RectTransform> _pathRectTransform;
    engine::Ref<engine::RectTransform> _targetParentRectTransform;
    bool cached_ = false;
};

}  // namespace Kestro::KSTimeline
