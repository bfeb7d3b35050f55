/*
 * Puts clip values on their targets for the kinds too long to define inline. Tween kinds only read
 * and write one property; the base class does the blending and calls SetValue. The particle and
 * spline kinds act straight from the clip's events, and the spline one caches the two rects it
 * needs to turn a spline point into an anchored position.
 */
#include "ui/timeline/KSClipKinds.h"

#include "platform/core/Quaternion.h"

namespace Kestro::KSTimeline {

void ClipGraphicAlpha::SetValue(float v) {
    engine::Color c = target->GetColor();
    c.a = v;
    target->SetColor(c);
}

void ClipRectTransformAnchorPosition::SetValue(engine::Vector3 v) {
    target->SetAnchoredPosition({v.x, v.y});
    // Read back after the anchored position is set: writing a local position read earlier would
    // put the old x and y back.
    engine::Vector3 local = target->LocalPosition();
    local.z = v.z;
    target->SetLocalPosition(local);
}

engine::Vector3 ClipTransformRotation::GetCurrentValue() const {
    return local ? target->LocalEulerAngles() : target->EulerAngles();
}

void ClipTransformRotation::SetValue(engine::Vector3 v) {
    const engine::Quaternion rotation = engine::Quaternion::Euler(v);
    if (local) {
        target->SetLocalRotation(rotation);
    } else {
        target->SetRotation(rotation);
    }
}

// Restarts an emitter that is still playing, so particles of an earlier run do not mix with this
// one. The target is used unchecked because the timeline skips a clip whose IsValid is false.
void ClipParticleGraphic::OnEnter() {
    if (_target->IsPlaying()) _target->StopAndClear();
    _target->Play();
}

void ClipParticleGraphic::OnExit() {
    if (_target->IsPlaying() && !_target->IsLooping()) _target->StopAndClear();
}

void ClipParticleGraphic::OnTimelineStarted() {
    if (_target) _target->StopAndClear();
}

void ClipParticleGraphic::OnTimelineCompleted() {
    if (_target && _stopWhenTimelineFinished) _target->StopAndClear();
}

void ClipParticleGraphic::OnAnimatorCompletePlaying() {
    if (_target && _stopWhenTimelineFinished) _target->StopAndClear();
}

void ClipSplineAnchorPosition::RefreshCaches() {
    _pathRectTransform = _path ? dynamic_cast<engine::RectTransform*>(_path->transform()) : nullptr;
    engine::Transform* parent = _target ? _target->Parent() : nullptr;
    _targetParentRectTransform = dynamic_cast<engine::RectTransform*>(parent);
    cached_ = true;
}

engine::RectTransform* ClipSplineAnchorPosition::pathRectTransform() {
    if (!cached_) RefreshCaches();
    return _pathRectTransform.Get();
}

engine::RectTransform* ClipSplineAnchorPosition::targetParentRectTransform() {
    if (!cached_) RefreshCaches();
    return _targetParentRectTransform.Get();
}

// Looked up afresh on each entry, so a target moved to another parent between runs is followed.
void ClipSplineAnchorPosition::OnEnter() { RefreshCaches(); }

void ClipSplineAnchorPosition::OnTimelineStarted() {
    if (_target) initializer.Initialize([this] { _target->SetAnchoredPosition(initializer.Value()); });
}

void ClipSplineAnchorPosition::OnUpdate(KSEvaluateState state, float, float, float normalizedClipTime, bool) {
    if (state != KSEvaluateState::Running || !_path || !_target) return;
    _target->SetAnchoredPosition(GetSplinePosition(normalizedClipTime));
}

// A missing rect counts as (0, 0). With the path at (100, 50), the parent at (20, 10) and a spline
// point of (5, 0), the result is (85, 40).
engine::Vector2 ClipSplineAnchorPosition::GetSplinePosition(float normalizedClipTime) {
    engine::RectTransform* pathRect = pathRectTransform();
    engine::RectTransform* parentRect = targetParentRectTransform();
    const engine::Vector2 a = pathRect != nullptr ? pathRect->AnchoredPosition() : engine::Vector2{};
    const engine::Vector2 b = parentRect != nullptr ? parentRect->AnchoredPosition() : engine::Vector2{};
    const engine::Vector3 p = _path->GetSpline().EvaluatePosition(_ease.Lerp(normalizedClipTime));
    return {a.x - b.x + p.x, a.y - b.y + p.y};
}

}  // namespace Kestro::KSTimeline
