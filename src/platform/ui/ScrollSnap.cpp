/*
 * Brings a page of the content into place, at once or by a tween, and both ways finish in Centred,
 * which records the page and tells the listeners. During a glide the target is already the new
 * page while the current one stays the old until arrival.
 */
#include "platform/ui/ScrollSnap.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace engine {

float ScrollSnap::PageWidth() const {
    if (pageWidth_ > 0.0f) return pageWidth_;
    auto* own = dynamic_cast<RectTransform*>(transform());
    return own ? own->LocalRect().width : 0.0f;
}

int ScrollSnap::PageCount() const {
    RectTransform* content = content_.Get();
    return content ? content->ChildCount() : 0;
}

// The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs bounds in
// order.
int ScrollSnap::Clamp(int index) const { return std::clamp(index, 0, std::max(0, PageCount() - 1)); }

void ScrollSnap::GoToPanel(int index) {
    index = Clamp(index);
    glide_.Kill();
    if (RectTransform* content = content_.Get()) {
        Vector2 at = content->AnchoredPosition();
        at.x = PageX(index);
        content->SetAnchoredPosition(at);
    }
    Centred(index);
}

void ScrollSnap::GlideToPanel(int index) {
    index = Clamp(index);
    RectTransform* content = content_.Get();
    if (content == nullptr) {
        Centred(index);
        return;
    }
    glide_.Kill();
    target_ = index;
    // The tween may finish after this component is gone, so the callback checks the reference
    // first.
    Ref<ScrollSnap> self(this);
    glide_ = Tweens::AnchorPosX(content, PageX(index), GlideSeconds)
                 .SetTarget(static_cast<const Object*>(this))
                 .OnComplete([self, index] {
                     if (self) self->Centred(index);
                 });
}

void ScrollSnap::Centred(int index) {
    const int previous = current_;
    current_ = index;
    target_ = index;
    // Invoked last, once both fields hold the new page; centring the same page again also reports,
    // with both arguments equal.
    onPanelCentered.Invoke(index, previous);
}

void ScrollSnap::OnDestroy() { glide_.Kill(); }

}  // namespace engine
