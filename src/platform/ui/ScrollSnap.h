#pragma once
// A paged scroll view: its content holds full-width pages side by side; the view jumps or glides
// to a page and says which page has become centred (and which was before), also after a jump.
//
//   snap->GoToPanel(2);       // at once; onPanelCentered(2, previous) now
//   snap->GlideToPanel(0);    // onPanelCentered(0, 2) once the glide has ended
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class ScrollSnap : public Behaviour {
public:
    static constexpr float GlideSeconds = 0.3f;

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The width of one page; the view's own width when not set.
    float PageWidth() const;
    void SetPageWidth(float width) { pageWidth_ = width; }
    // The content's children are the pages.
    int PageCount() const;
    int CurrentPage() const { return current_; }
    // The page being glided to, else the current one.
    int TargetPage() const { return target_; }

    void GoToPanel(int index);
    void GlideToPanel(int index);

    // (current page, previous page).
    Signal<int, int> onPanelCentered;

    void OnDestroy() override;

private:
    int Clamp(int index) const;
    float PageX(int index) const { return -PageWidth() * static_cast<float>(index); }
    void Centred(int index);

    Ref<RectTransform> content_;
    float pageWidth_ = 0.0f;
    int current_ = 0;
    int target_ = 0;
    Tween glide_;
};

}  // namespace engine
