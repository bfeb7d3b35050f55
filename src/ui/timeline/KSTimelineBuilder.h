#pragma once
// Timelines are authored in code beside the templates that own them, one line per clip:
//
//   KSTimelineBuilder(*player).FullDuration(0.6f)
//       .Add<ClipCanvasGroup>(group).At(0.0f, 0.3f).From(0.0f).To(1.0f)
//       .Add<ClipTransformScale>(icon).At(0.1f, 0.4f).From({0, 0, 1}).To({1, 1, 1}).Ease(EaseType::OutBack)
//       .Particles(sparkles).At(0.3f, 0.3f);
//
// A tween without From starts from the target's value when the clip enters; Initial is put on the
// target each time the timeline starts.
#include <memory>
#include <string>

#include "ui/timeline/KSAnimator.h"
#include "ui/timeline/KSClipKinds.h"

namespace Kestro::KSTimeline {

class KSTimelineBuilder;

// The clip being authored; the builder's own calls go on to the next clip.
template <class Kind>
class KSClipAuthor {
public:
    KSClipAuthor(KSTimelineBuilder& builder, Kind& clip) : builder_(builder), clip_(clip) {}

    // Seconds of the timeline: where the clip starts and how long it runs.
    KSClipAuthor& At(float startAt, float duration) {
        clip_.startAt = startAt;
        clip_.duration = duration;
        return *this;
    }
    KSClipAuthor& Named(std::string name) {
        clip_.name = std::move(name);
        return *this;
    }
    // Tweens only.
    template <class K = Kind>
    KSClipAuthor& From(typename K::Value value) {
        clip_.fromType = KSFromType::CustomFrom;
        clip_.from = value;
        return *this;
    }
    template <class K = Kind>
    KSClipAuthor& To(typename K::Value value) {
        clip_.to = value;
        return *this;
    }
    // The pace of a tween or of a spline move; without one the clip runs linear.
    KSClipAuthor& Ease(KSEase::EaseData ease) {
        if constexpr (requires { clip_.ease; }) {
            clip_.ease = std::move(ease);
        } else {
            clip_._ease = std::move(ease);
        }
        return *this;
    }
    // Put on the target each time the timeline starts (Play, Restart, Reset).
    template <class V>
    KSClipAuthor& Initial(V value) {
        clip_.initializer = {value, true};
        return *this;
    }
    // The clip itself, for what only its kind has.
    Kind& Clip() { return clip_; }

    // The next clip, as the builder's own calls.
    template <class Next>
    KSClipAuthor<Next> Add(typename Next::Target* target);
    KSClipAuthor<ClipParticleGraphic> Particles(engine::UIParticle* emitter, bool stopWhenTimelineFinished = true);
    KSClipAuthor<ClipSplineAnchorPosition> AlongSpline(engine::SplineContainer* path, engine::RectTransform* target);

private:
    KSTimelineBuilder& builder_;
    Kind& clip_;
};

// Adds to the timeline's clips (never replaces them); the builder must not outlive the timeline.
// A clip given a null target is kept but never evaluated.
class KSTimelineBuilder {
public:
    explicit KSTimelineBuilder(KSAnimator& timeline) : timeline_(timeline) {}

    // Never shorter than 0.1 s; clips past the end are cut off there.
    KSTimelineBuilder& FullDuration(float seconds) {
        timeline_.SetFullDuration(seconds);
        return *this;
    }

    // A tween of the kind's property on the target, from the target's value unless given.
    template <class Kind>
    KSClipAuthor<Kind> Add(typename Kind::Target* target) {
        auto& clip = timeline_.AddClip(std::make_unique<Kind>());
        clip.target = target;
        clip.fromType = KSFromType::CurrentValue;
        return {*this, clip};
    }
    // An emitter played over the clip's span; stopWhenTimelineFinished also clears it at the end.
    KSClipAuthor<ClipParticleGraphic> Particles(engine::UIParticle* emitter, bool stopWhenTimelineFinished = true) {
        auto& clip = timeline_.AddClip(std::make_unique<ClipParticleGraphic>());
        clip._target = emitter;
        clip._stopWhenTimelineFinished = stopWhenTimelineFinished;
        return {*this, clip};
    }
    // The target moved along the path over the clip's span.
    KSClipAuthor<ClipSplineAnchorPosition> AlongSpline(engine::SplineContainer* path, engine::RectTransform* target) {
        auto& clip = timeline_.AddClip(std::make_unique<ClipSplineAnchorPosition>());
        clip._path = path;
        clip._target = target;
        return {*this, clip};
    }

private:
    KSAnimator& timeline_;
};

template <class Kind>
template <class Next>
KSClipAuthor<Next> KSClipAuthor<Kind>::Add(typename Next::Target* target) {
    return builder_.template Add<Next>(target);
}

template <class Kind>
KSClipAuthor<ClipParticleGraphic> KSClipAuthor<Kind>::Particles(engine::UIParticle* emitter,
                                                                bool stopWhenTimelineFinished) {
    return builder_.Particles(emitter, stopWhenTimelineFinished);
}

template <class Kind>
KSClipAuthor<ClipSplineAnchorPosition> KSClipAuthor<Kind>::AlongSpline(engine::SplineContainer* path,
                                                                       engine::RectTransform* target) {
    return builder_.AlongSpline(path, target);
}

}  // namespace Kestro::KSTimeline
