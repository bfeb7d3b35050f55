#pragma once
// Bringing a point or an item of a scroll view into view, at once or in an eased glide.
#include "platform/core/Object.h"
#include "platform/core/Vector.h"

namespace engine {
class ScrollRect;
class RectTransform;
}  // namespace engine

namespace Kestro::Extensions {

// A frame-stepped glide: each MoveNext is one frame; false once it has ended. It cannot restart.
class ScrollGlide {
public:
    ScrollGlide(engine::ScrollRect* scrollView, engine::Vector2 target, float speed);
    // Focuses on an item: its target is computed at the first step.
    ScrollGlide(engine::ScrollRect* scrollView, engine::RectTransform* item, float offset, float speed);

    // A destroyed scroll view ends the glide at once; a destroyed item keeps the scroll position as
    // the target.
    bool MoveNext();
    // Nothing to hand to the runner but "wait a frame".
    const void* Current() const { return nullptr; }
    // Throws NotSupportedException.
    [[noreturn]] void Reset();
    engine::Vector2 Target() const { return target_; }

private:
    engine::Ref<engine::ScrollRect> scrollView_;
    engine::Ref<engine::RectTransform> item_;
    bool fromItem_ = false;
    float offset_ = 0.5f;
    engine::Vector2 target_;
    float speed_ = 2.0f;
    engine::Vector2 start_;
    float t_ = 0.0f;
    int step_ = 0;
    bool ended_ = false;
};

class ScrollViewExtensions {
public:
    // The normalised position that puts the content point focusPoint (from the content's lower-left
    // corner) at fraction offset of the viewport; axes that cannot scroll keep their value.
    static engine::Vector2 CalculateFocusedScrollPosition(engine::ScrollRect* scrollView, engine::Vector2 focusPoint,
                                                          float offset);
    // The current position when the view has no content or the item is null. The view must not be null.
    static engine::Vector2 CalculateFocusedScrollPosition(engine::ScrollRect* scrollView, engine::RectTransform* item,
                                                          float offset = 0.5f);
    // At once; the Coroutine forms glide there, eased, at speed (1/s) in unscaled time.
    static void FocusOnItem(engine::ScrollRect* scrollView, engine::RectTransform* item, float offset = 0.5f);
    static ScrollGlide FocusOnItemCoroutine(engine::ScrollRect* scrollView, engine::RectTransform* item,
                                            float offset = 0.5f, float speed = 2.0f);
    static ScrollGlide FocusAtNormalizedPositionCoroutine(engine::ScrollRect* scrollView,
                                                          engine::Vector2 normalizedPosition, float speed = 2.0f);
    static ScrollGlide LerpToScrollPositionCoroutine(engine::ScrollRect* scrollView,
                                                     engine::Vector2 targetNormalizedPos, float speed);
};

}  // namespace Kestro::Extensions
