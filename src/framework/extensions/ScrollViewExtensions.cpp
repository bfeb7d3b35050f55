/*
 * Works out the normalised scroll position that brings a content point or an item to a chosen
 * place in the viewport, then either sets it at once or returns a ScrollGlide that eases there.
 * The item form converts the item's centre to a content point and passes it to the point form. A
 * glide made for an item runs the same calculation, but only on its first MoveNext.
 */
#include "framework/extensions/ScrollViewExtensions.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Mathf.h"
#include "platform/loop/Console.h"
#include "platform/loop/FrameStamp.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace Kestro::Extensions {

using engine::Mathf;
using engine::Vector2;

Vector2 ScrollViewExtensions::CalculateFocusedScrollPosition(engine::ScrollRect* scrollView, Vector2 focusPoint,
                                                             float offset) {
    Vector2 pos = scrollView->NormalizedPosition();
    engine::RectTransform* content = scrollView->Content();
    if (content == nullptr) return pos;
    auto* parent = dynamic_cast<engine::RectTransform*>(content->Parent());
    // Without a RectTransform parent the viewport counts as zero in size, so the offset term drops
    // out below.
    Vector2 viewport = parent ? parent->LocalRect().size() : Vector2::zero();
    Vector2 size = content->LocalRect().size();
    engine::Vector3 s = content->LocalScale();
    float o = Mathf::Clamp01(offset);
    // The size test also keeps the divisor positive. With width 500 at scale 2, viewport 200,
    // focus 250 and offset 0.5, this gives (500 - 100) / (1000 - 200) = 0.5; a focus of 25 gives a
    // negative value, clamped to 0.
    if (scrollView->Horizontal() && size.x * s.x > viewport.x)
        pos.x = Mathf::Clamp01((focusPoint.x * s.x - o * viewport.x) / (size.x * s.x - viewport.x));
    if (scrollView->Vertical() && size.y * s.y > viewport.y)
        pos.y = Mathf::Clamp01((focusPoint.y * s.y - o * viewport.y) / (size.y * s.y - viewport.y));
    return pos;
}

Vector2 ScrollViewExtensions::CalculateFocusedScrollPosition(engine::ScrollRect* scrollView,
                                                             engine::RectTransform* item, float offset) {
    if (item == nullptr) {
        engine::Console::LogError(
            "ScrollViewExtensions.CalculateFocusedScrollPosition: no item given; the scroll "
            "position stays");
        return scrollView->NormalizedPosition();
    }
    engine::RectTransform* content = scrollView->Content();
    if (content == nullptr) return scrollView->NormalizedPosition();
    engine::Vector3 world = item->TransformPoint(item->LocalRect().center());
    Vector2 local = content->InverseTransformPoint(world);
    // The local point is measured from the pivot, so the pivot's own distance from the lower-left
    // corner is added: at width 400 and pivot 0.5, a local x of -50 becomes 150. The content's
    // scale is left for the point form to apply.
    Vector2 fromCorner = local + Vector2::Scale(content->LocalRect().size(), content->Pivot());
    return CalculateFocusedScrollPosition(scrollView, fromCorner, offset);
}

void ScrollViewExtensions::FocusOnItem(engine::ScrollRect* scrollView, engine::RectTransform* item, float offset) {
    scrollView->SetNormalizedPosition(CalculateFocusedScrollPosition(scrollView, item, offset));
}

ScrollGlide ScrollViewExtensions::FocusOnItemCoroutine(engine::ScrollRect* scrollView, engine::RectTransform* item,
                                                       float offset, float speed) {
    return ScrollGlide(scrollView, item, offset, speed);
}

ScrollGlide ScrollViewExtensions::FocusAtNormalizedPositionCoroutine(engine::ScrollRect* scrollView,
                                                                     Vector2 normalizedPosition, float speed) {
    return ScrollGlide(scrollView, normalizedPosition, speed);
}

ScrollGlide ScrollViewExtensions::LerpToScrollPositionCoroutine(engine::ScrollRect* scrollView,
                                                                Vector2 targetNormalizedPos, float speed) {
    return ScrollGlide(scrollView, targetNormalizedPos, speed);
}

ScrollGlide::ScrollGlide(engine::ScrollRect* scrollView, Vector2 target, float speed)
    : scrollView_(scrollView), target_(target), speed_(speed) {}

ScrollGlide::ScrollGlide(engine::ScrollRect* scrollView, engine::RectTransform* item, float offset, float speed)
    : scrollView_(scrollView), item_(item), fromItem_(true), offset_(offset), speed_(speed) {}

bool ScrollGlide::MoveNext() {
    engine::ScrollRect* view = scrollView_.Get();
    // The end is latched, so later calls keep returning false.
    if (ended_ || view == nullptr) {
        ended_ = true;
        return false;
    }
    // The first step only fixes the start and, for an item, the target; the view does not move
    // yet. An item that moves afterwards does not change where the glide ends.
    if (step_++ == 0) {
        if (fromItem_) target_ = ScrollViewExtensions::CalculateFocusedScrollPosition(view, item_.Get(), offset_);
        start_ = view->NormalizedPosition();
        t_ = 0.0f;
        view->SetNormalizedPosition(start_);
        return true;
    }
    t_ += speed_ * engine::FrameStamp::UnscaledDeltaTime();
    // The last step sets the target itself rather than an eased value, so no rounding is left
    // over. It returns false in the same call that arrives; at speed 2 that takes about half a
    // second.
    if (t_ >= 1.0f) {
        view->SetNormalizedPosition(target_);
        ended_ = true;
        return false;
    }
    // Fast at first, slowing towards the end: t of 0.25 covers 0.4375 of the way, 0.5 covers 0.75.
    float eased = 1.0f - (1.0f - t_) * (1.0f - t_);
    view->SetNormalizedPosition(start_ + (target_ - start_) * eased);
    return true;
}

void ScrollGlide::Reset() { throw engine::NotSupportedException("A scroll glide cannot restart."); }

}  // namespace Kestro::Extensions
