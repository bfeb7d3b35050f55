/*
 * Runs a tutorial overlay that dims the screen round a hole, pops up a text box and types a
 * message into it. ActiveGuide resets the overlay through Refresh, places the hole and starts the
 * intro; its completion opens the text box, then typing starts, and TypingCompleted sets up how
 * the step ends. A step closes by a tap on the target, on the hole, or, for a pure explanation,
 * anywhere. These stages run over many frames and share the step's settings, the time scale that a
 * skip raises, and a run number that retires older typing.
 */
#include "framework/tessara/tutorial/BaseTutorial.h"

#include <cmath>

#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/CommonExtension.h"
#include "framework/extensions/VectorExtension.h"
#include "platform/async/Awaitables.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Resources.h"

namespace Tessara::Tutorial {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using Kestro::Extensions::ColorExtension;
using Kestro::Extensions::TransformExtensions;
using Kestro::Extensions::VectorExtension;

// Set by Awake and cleared by OnDestroy; instanceSafe fills it by a search when it is empty.
engine::Ref<BaseTutorial> BaseTutorial::m_Instance;

namespace {

constexpr float IntroSeconds = 0.65f;
constexpr float PopSeconds = 0.5f;
constexpr float LetterSeconds = 0.01f;
// Added to the full width and height of the hole: a 200 by 100 hole gets a 500 by 400 area.
constexpr float AreaMargin = 300.0f;
constexpr float SkipTimeScale = 5.0f;
constexpr int SortingOrder = 900;  // above every screen

// The skip area: a plain in-house button.
class SkipAreaButton : public UI::Runtime::BaseButton {
protected:
    // Both hooks stay empty because the reaction to a tap is the delegate given through
    // SetSkipClick, which changes during a step.
    void OnAnyClick() override {}
    void OnClickResolved() override {}
};

void Show(engine::Component* c, bool shown) {
    if (c != nullptr) c->gameObject()->SetActive(shown);
}

RectTransform* Child(GameObject& parent, const char* name, bool stretch) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    go->SetParent(&parent);
    // Anchors on the parent's corners with a zero size delta make the child follow the parent's
    // rectangle exactly.
    if (stretch) {
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({1.0f, 1.0f});
        rt->SetSizeDelta({0.0f, 0.0f});
    }
    return rt;
}

// A black image over the whole parent, fully transparent at first; the step's fades bring up the
// darkness.
engine::Image* Dimming(GameObject& parent, const char* name, bool catchesTouches) {
    auto* image = Child(parent, name, true)->gameObject()->AddComponent<engine::Image>();
    image->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    image->SetRaycastTarget(catchesTouches);
    return image;
}

void SetAlpha(engine::Graphic* g, float a) {
    engine::Color c = g->GetColor();
    c.a = a;
    g->SetColor(c);
}

// Bytes of the UTF-8 character starting at i.
size_t CharLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 0xE,
    // so 3. A byte that fits no pattern counts as 1, which keeps the typing loop moving.
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut off by the end of the text is shortened to the bytes left.
    return i + n <= s.size() ? n : s.size() - i;
}

// Creation order matters here, since later siblings are drawn over earlier ones and get touches
// first.
void BuildTemplate(GameObject& root) {
    root.AddComponent<RectTransform>();
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(SortingOrder);
    canvas->SetEnabled(false);
    auto* overlay = root.AddComponent<BaseTutorial>();
    overlay->m_Canvas = canvas;
    overlay->m_AudioTyping = root.AddComponent<engine::AudioSource>();
    overlay->m_AudioTyping->SetClip(std::make_shared<engine::AudioClip>("Typing", 0.25f));
    overlay->m_AudioTyping->SetLoop(true);

    overlay->m_BlockRaycast = Dimming(root, "BlockRaycast", true);

    RectTransform* hole = Child(root, "Unmask", false);
    overlay->m_Unmask = hole->gameObject()->AddComponent<engine::Unmask>();
    overlay->m_UnmaskImage = hole->gameObject()->AddComponent<engine::Image>();
    overlay->m_UnmaskImage->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    overlay->m_UnmaskButton = hole->gameObject()->AddComponent<engine::Button>();
    // Only steps aimed at a world position use this button; ActiveGuide enables it for them.
    overlay->m_UnmaskButton->SetEnabled(false);
    overlay->m_BlockRaycast->gameObject()->AddComponent<engine::UnmaskRaycastFilter>()->SetTargetUnmask(
        overlay->m_Unmask);

    overlay->m_UnmaskArea = Child(*hole->gameObject(), "UnmaskArea", false);
    GameObject& area = *overlay->m_UnmaskArea->gameObject();
    engine::Image* surround = Dimming(area, "UnmaskAreaSurrounded", false);
    overlay->m_UnmaskAreaSurrounded = surround->gameObject()->AddComponent<engine::CanvasGroup>();
    // The image is made opaque and the group transparent, so the group's alpha alone decides how
    // dark the surround looks.
    SetAlpha(surround, 1.0f);
    overlay->m_UnmaskAreaSurrounded->SetAlpha(0.0f);
    surround->gameObject()->SetActive(false);
    overlay->m_UnmaskHighlight = Dimming(area, "UnmaskHighlight", false);
    overlay->m_UnmaskHighlight->SetColor({1.0f, 1.0f, 1.0f, 0.0f});

    RectTransform* popup = Child(root, "GuidingPopup", true);
    overlay->m_GuidingPopup = popup;
    overlay->m_ContentGuide = Child(*popup->gameObject(), "ContentGuide", false);
    overlay->m_ContentGuide->SetSizeDelta({900.0f, BaseTutorial::DEFAULT_CONTENT_HEIGHT});
    overlay->m_ContentGuide->gameObject()->AddComponent<engine::Image>()->SetRaycastTarget(false);
    overlay->m_TextGuide =
        Child(*overlay->m_ContentGuide->gameObject(), "TextGuide", true)->gameObject()->AddComponent<engine::Text>();
    overlay->m_TextGuide->SetRaycastTarget(false);
    overlay->m_TextSkip =
        Child(*overlay->m_ContentGuide->gameObject(), "TextSkip", false)->gameObject()->AddComponent<engine::Text>();
    overlay->m_TextSkip->SetRaycastTarget(false);
    overlay->m_TextSkip->gameObject()->SetActive(false);
    // Starts inactive because SetupContentAndTyping takes an active box to mean that it is already
    // open.
    overlay->m_ContentGuide->gameObject()->SetActive(false);
    RectTransform* finger = Child(*popup->gameObject(), "Finger", false);
    overlay->m_Finger = finger->gameObject()->AddComponent<engine::Animator>();
    finger->gameObject()->AddComponent<engine::Image>()->SetRaycastTarget(false);
    finger->gameObject()->SetActive(false);

    // Drawn last: it takes every tap while it shows.
    RectTransform* skip = Child(root, "SkipArea", true);
    skip->gameObject()->AddComponent<engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    overlay->m_SkipArea = skip->gameObject()->AddComponent<SkipAreaButton>();
}

}  // namespace

// Falls back to a root object named ObjectName when no instance is stored, and returns null when
// that finds none.
BaseTutorial* BaseTutorial::instanceSafe() {
    if (!m_Instance) {
        engine::Transform* root = nullptr;
        if (Kestro::Extensions::CommonExtension::TryGetRootTransform(nullptr, ObjectName, root))
            m_Instance = root->gameObject()->GetComponent<BaseTutorial>();
    }
    return m_Instance.Get();
}

void BaseTutorial::RegisterTemplate() { engine::Resources::RegisterTemplate(TemplatePath, BuildTemplate); }

BaseTutorial* BaseTutorial::Instantiate() {
    const engine::Template* t = engine::Resources::LoadTemplate(TemplatePath);
    // The template registers itself on first use, so callers need not call RegisterTemplate
    // beforehand.
    if (t == nullptr) {
        RegisterTemplate();
        t = engine::Resources::LoadTemplate(TemplatePath);
    }
    GameObject* copy = engine::Instantiate(*t);
    // instanceSafe searches for this name, so the copy must carry it.
    copy->SetName(ObjectName);
    return copy->GetComponent<BaseTutorial>();
}

void BaseTutorial::Awake() {
    m_Instance = this;
    m_DetailBuilder.clear();
}

void BaseTutorial::OnDestroy() {
    // An older overlay being destroyed must not clear the reference to a newer one that has taken
    // over in Awake.
    if (m_Instance.Get() == this) m_Instance = nullptr;
}

engine::Sequence BaseTutorial::IndividualTasks::FingerClick(float) {
    // -1 loops without end, so the sequence has to be killed; HandleStepClosed and CloseExplain do
    // so.
    return engine::Sequence::Create().SetLoops(-1, engine::LoopType::Restart).SetEase(engine::Ease::Linear);
}

// The skip area has two roles in turn: it speeds the step up while the text is on its way, and
// closes an explanation once typed.
void BaseTutorial::SetSkipClick(engine::Delegate<void(BaseTutorial*)> action) {
    UI::Runtime::BaseButtonExtension::SetOnClick<BaseTutorial>(m_SkipArea, this, std::move(action));
}

// Has to run before the hole is placed and the intro starts: it clears what the last step left and
// stores the settings that the later animation callbacks read.
void BaseTutorial::Refresh(std::string detail, float contentHeight, float screenAlpha, bool justExplain,
                           bool enableAreaSurrounded, bool hideOnDone) {
    // The step before no longer closes on its target.
    DetachStep();

    m_DummyDetail = std::move(detail);
    m_ContentHeight = contentHeight;
    m_ScreenAlpha = screenAlpha;
    m_JustExplain = justExplain;
    m_EnableAreaSurrounded = enableAreaSurrounded;
    hideOnDone_ = hideOnDone;
    // Undoes the speed-up of a skipped step; the pitch below goes back with it.
    m_TimeScale = 1.0f;
    m_AudioTyping->SetPitch(1.2f);
    m_TextGuide->SetText("");

    Show(m_TextSkip, false);
    SetSkipClick(engine::Delegate<void(BaseTutorial*)>::Bind<&BaseTutorial::SkipOnClick>());
    Show(m_SkipArea, true);

    m_UnmaskButton->SetEnabled(false);
    // The hole takes touches itself until TypingCompleted decides whether they may go through to
    // what lies beneath.
    m_UnmaskImage->SetRaycastTarget(true);
    Show(m_Unmask, true);
    m_Unmask->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});

    VectorExtension::SetLocalPosition(m_BlockRaycast->transform(), {0.0f, 0.0f, 0.0f},
                                      VectorExtension::InfluenceAxis::Z);
    m_BlockRaycast->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    // A step closed with hiding left the popup hidden; every step shows it again.
    Show(m_GuidingPopup, true);
    m_Canvas->SetEnabled(true);
}

void BaseTutorial::PlaceHoleAt(Vector3 worldPosition, const std::optional<WrapperVector>& unmaskSize) {
    // The button form of ActiveGuide may have left a sprite, pivot and scale from its target, so
    // all three are reset for a plain centred hole.
    m_UnmaskImage->SetSprite(nullptr);
    RectTransform* hole = m_Unmask->Rect();
    hole->SetPivot({0.5f, 0.5f});
    hole->SetLocalScale({1.0f, 1.0f, 1.0f});
    auto* canvasRect = dynamic_cast<RectTransform*>(m_Canvas->transform());
    hole->SetAnchoredPosition(
        TransformExtensions::ConvertWorldToAnchored(worldPosition, m_Canvas->WorldCamera(), canvasRect));
    const Vector2 size = unmaskSize ? Vector2(*unmaskSize) : Vector2{DEFAULT_UNMASK_SIZE, DEFAULT_UNMASK_SIZE};
    hole->SetSizeDelta(size);
    m_UnmaskArea->SetSizeDelta(size + Vector2{AreaMargin, AreaMargin});
}

// Guides to an existing button. The hole copies the button's graphic, and the button's own click
// closes the step.
BaseTutorial& BaseTutorial::ActiveGuide(engine::Button* targetButton, std::string detail, std::optional<Vector3> offset,
                                        std::optional<MarginConfig> marginConfig, float contentHeight,
                                        float screenAlpha, bool justExplain, bool hideOnDone,
                                        bool enableAreaSurrounded) {
    Refresh(std::move(detail), contentHeight, screenAlpha, justExplain, enableAreaSurrounded, hideOnDone);
    engine::Graphic* graphic = targetButton->TargetGraphic();
    // Falls back to the button's own rectangle when it has no target graphic.
    auto* shape = dynamic_cast<RectTransform*>(graphic != nullptr ? graphic->transform() : targetButton->transform());
    m_Unmask->FitTo(shape);
    auto* image = dynamic_cast<engine::Image*>(graphic);
    m_UnmaskImage->SetSprite(image != nullptr ? image->GetSprite() : nullptr);
    // Without a rectangle the size is zero, and the area is just the 300 by 300 margin.
    const Vector2 size = shape != nullptr ? shape->LocalRect().size() : Vector2{};
    m_UnmaskArea->SetSizeDelta(size + Vector2{AreaMargin, AreaMargin});
    FadeInUI(offset, marginConfig);

    const auto closer = engine::Delegate<void()>::Bind<&BaseTutorial::OnTargetButtonClicked>(this);
    targetButton->onClick().AddListener(closer);
    // Holds a checked reference instead of the raw pointer, so that detaching after the button was
    // destroyed does nothing. The same delegate value is used to add and to remove.
    detachStep_ = [button = engine::Ref<engine::Button>(targetButton), closer] {
        if (button) button->onClick().RemoveListener(closer);
    };
    return *this;
}

// Guides to a point in the world, where there is no button to listen to, so the hole's own button
// closes the step.
BaseTutorial& BaseTutorial::ActiveGuide(Vector3 worldPosition, std::string detail,
                                        std::optional<WrapperVector> unmaskSize, std::optional<Vector3> offset,
                                        std::optional<MarginConfig> marginConfig, float contentHeight,
                                        float screenAlpha, bool justExplain, bool hideOnDone,
                                        bool enableAreaSurrounded) {
    Refresh(std::move(detail), contentHeight, screenAlpha, justExplain, enableAreaSurrounded, hideOnDone);
    PlaceHoleAt(worldPosition, unmaskSize);
    FadeInUI(offset, marginConfig);
    Kestro::Extensions::UIExtensions::SetOnClick(m_UnmaskButton,
                                                 engine::Delegate<void()>::Bind<&BaseTutorial::OnHoleClicked>(this));
    // Must follow Refresh, which switches the button off. The skip area still covers it until
    // typing is done.
    m_UnmaskButton->SetEnabled(true);
    return *this;
}

void BaseTutorial::OnTargetButtonClicked() {
    // Detach before closing: the closing callback may start the next step at once, and detaching
    // afterwards would remove that step's listener.
    DetachStep();
    HandleStepClosed(hideOnDone_);
}

void BaseTutorial::OnHoleClicked() {
    // Cleared first for the same reason, so that listeners added by a step started in the callback
    // survive.
    m_UnmaskButton->onClick().RemoveAllListeners();
    HandleStepClosed(hideOnDone_);
}

void BaseTutorial::FadeInUI(std::optional<Vector3> offset, std::optional<MarginConfig> marginConfig) {
    engine::Sequence seq = engine::Sequence::Create();
    // The area shrinks from 30 times its size onto the target while the darkness fades in.
    seq.Append(
        engine::Tweens::Scale(m_UnmaskArea, Vector3{1.0f, 1.0f, 1.0f}, IntroSeconds).From(Vector3{30.0f, 30.0f, 1.0f}));
    seq.Join(engine::Tweens::Fade(m_UnmaskHighlight, m_ScreenAlpha, IntroSeconds).From(0.0f));
    // Only one layer dims during the intro: either the surround, which scales with the shrinking
    // area, or the full-screen blocker.
    if (m_EnableAreaSurrounded) {
        Show(m_BlockRaycast, false);
        Show(m_UnmaskAreaSurrounded, true);
        seq.Join(engine::Tweens::Fade(m_UnmaskAreaSurrounded, m_ScreenAlpha, IntroSeconds).From(0.0f));
    } else {
        Show(m_BlockRaycast, true);
        Show(m_UnmaskAreaSurrounded, false);
        seq.Join(engine::Tweens::Fade(m_BlockRaycast, m_ScreenAlpha, IntroSeconds).From(0.0f));
    }
    // The offset and margin are captured by value, as this function has returned long before the
    // intro ends.
    seq.SetTarget(this).OnComplete([this, offset, marginConfig] { SetupContentAndTyping(offset, marginConfig); });
    seq.SetTimeScale(m_TimeScale);
    // Kept so that SkipOnClick can speed up the sequence while it runs.
    m_Sequencer = seq;
}

void BaseTutorial::SetupContentAndTyping(std::optional<Vector3> offset, std::optional<MarginConfig> marginConfig) {
    // The box is still open when the last step closed without hiding. It then keeps its place and
    // height, and only the text is typed anew.
    if (m_ContentGuide->gameObject()->ActiveSelf()) {
        StartTyping();
        return;
    }
    Show(m_ContentGuide, true);
    m_ContentGuide->SetSizeDelta({m_ContentGuide->SizeDelta().x, m_ContentHeight});
    // An anchorConfig of 0 counts as no margin. The offset applies only in the other branch, where
    // the box is centred across and level with the hole.
    if (marginConfig && marginConfig->anchorConfig != 0) {
        TransformExtensions::Margin(m_ContentGuide, *marginConfig);
    } else {
        m_ContentGuide->SetLocalPosition({0.0f, m_Unmask->transform()->LocalPosition().y, 0.0f});
        if (offset)
            m_ContentGuide->SetAnchoredPosition(m_ContentGuide->AnchoredPosition() + Vector2{offset->x, offset->y});
    }
    engine::Sequence seq = engine::Sequence::Create();
    seq.Append(engine::Tweens::Scale(m_ContentGuide, Vector3{1.0f, 1.0f, 1.0f}, PopSeconds)
                   .From(Vector3{0.0f, 0.0f, 0.0f})
                   .SetEase(engine::Ease::OutBack));
    if (m_EnableAreaSurrounded) {
        Show(m_BlockRaycast, true);
        // The whole-screen dimming grows while the area's own fades, keeping the darkness round the
        // hole at the screen alpha.
        engine::Image* block = m_BlockRaycast;
        engine::CanvasGroup* surround = m_UnmaskAreaSurrounded;
        // Copied so that the callback keeps this step's alpha even if a later step changes the
        // member.
        const float alpha = m_ScreenAlpha;
        seq.Join(engine::Tweens::Fade(block, alpha, PopSeconds).From(0.0f).OnUpdate([block, surround, alpha] {
            surround->SetAlpha(ColorExtension::GetInverseAlpha(block->GetColor().a, alpha));
        }));
    }
    seq.SetTarget(this).OnComplete([this] { StartTyping(); });
    // A skip during the intro carries over to this sequence: at a time scale of 5 the 0.5 second
    // pop takes 0.1 seconds.
    seq.SetTimeScale(m_TimeScale);
    m_Sequencer = seq;
}

// Raising the run number before the call makes any typing still waiting stop at its next check.
// Nothing awaits the new task.
void BaseTutorial::StartTyping() { Typing(m_DummyDetail, ++typingRun_).Forget(); }

// Takes the text by value, because Refresh may replace m_DummyDetail while this coroutine is
// suspended.
engine::Task<void> BaseTutorial::Typing(std::string text, int run) {
    engine::Ref<BaseTutorial> self(this);
    engine::Ref<engine::Text> label(m_TextGuide);
    // Stops like a routine of the label when the label is switched off, and gives way to a newer run.
    auto going = [&] { return self && label && label->IsActiveAndEnabled() && self->typingRun_ == run; };
    // The underscore is a cursor kept at the end; characters go in just before it, so "Hi" shows
    // as "H_", then "Hi_", and finally "Hi".
    m_DetailBuilder = "_";
    m_AudioTyping->Play();
    bool inTag = false;
    size_t index = 0;  // in characters
    for (size_t i = 0; i < text.size(); ++index) {
        const size_t n = CharLength(text, i);
        const std::string ch = text.substr(i, n);
        i += n;
        if (ch == "<") inTag = true;
        // Markup goes in without a wait or a label update, so no half-written tag is shown:
        // "a<b>c" displays "a_" and then "a<b>c_".
        if (inTag) {
            if (ch == ">") inTag = false;
            self->m_DetailBuilder.insert(self->m_DetailBuilder.size() - 1, ch);
            continue;
        }
        // At normal speed each visible character waits; after a skip only those at a multiple of 5
        // do. Twenty characters without tags take 20 waits, or 4 if skipped from the start. Tag
        // characters count in the index too.
        if (std::fabs(self->m_TimeScale - 1.0f) <= 0.000001f || index % 5 == 0) {
            auto wait = engine::Delay(LetterSeconds);
            co_await wait;
            // Overlay, label or run may have changed during the wait, so nothing of them is
            // touched before this check.
            if (!going()) co_return;
        }
        self->m_DetailBuilder.insert(self->m_DetailBuilder.size() - 1, ch);
        label->SetText(self->m_DetailBuilder);
    }
    // Covers text that never waited, such as an empty one, for which no check has been made yet.
    if (!going()) co_return;
    label->SetText(text);
    self->TypingCompleted();
}

void BaseTutorial::TypingCompleted() {
    m_AudioTyping->Stop();
    // With the hole's button enabled the hole keeps taking taps; otherwise it lets them through to
    // the real target button.
    m_UnmaskImage->SetRaycastTarget(m_UnmaskButton->Enabled());
    if (m_JustExplain) {
        // The skip area stays up for an explanation, and a tap on it now closes the step.
        SetSkipClick(engine::Delegate<void(BaseTutorial*)>::Bind<&BaseTutorial::CloseExplain>());
        Show(m_Finger, false);
        m_TextSkip->SetText(TapToSkip);
    } else {
        // The step waits for its target, so the layer that takes every tap has to go.
        Show(m_SkipArea, false);
        VectorExtension::SetLocalPosition(m_Finger->transform(), m_Unmask->transform()->LocalPosition(),
                                          VectorExtension::InfluenceAxis::XY);
        m_FingerClickSequencer = IndividualTasks::FingerClick(0.0f);
        // Every waiting step points at its target.
        Show(m_Finger, true);
        m_TextSkip->SetText(TryItOut);
    }
    Show(m_TextSkip, true);
    if (m_OnTypingCompleted) {
        // Moved out and cleared before the call, so it fires once and a new callback set from
        // inside it is not lost.
        Callback callback = std::move(m_OnTypingCompleted);
        m_OnTypingCompleted = nullptr;
        callback();
    }
}

void BaseTutorial::HidePopup() {
    // The text box goes with the popup, so that the next step pops it again.
    Show(m_ContentGuide, false);
    Show(m_GuidingPopup, false);
    m_Canvas->SetEnabled(false);
}

void BaseTutorial::HandleStepClosed(bool hideOnDone) {
    // Without hiding, canvas and text box stay up, and the next step types into the open box.
    if (hideOnDone) HidePopup();
    Show(m_Finger, false);
    m_FingerClickSequencer.Kill();
    // Comes last, since the callback may start the next step and the cleanup above would then hit
    // that one.
    if (m_OnStepClosed) m_OnStepClosed();
}

// Shortens the step without ending it: the current sequence speeds up at once, while later
// sequences and the typing loop read m_TimeScale.
void BaseTutorial::SkipOnClick(BaseTutorial* self) {
    if (self == nullptr) return;
    self->m_TimeScale = SkipTimeScale;
    self->m_AudioTyping->SetPitch(2.0f);
    // Between sequences or during typing there may be no active one to speed up.
    if (self->m_Sequencer.IsActive()) self->m_Sequencer.SetTimeScale(SkipTimeScale);
}

void BaseTutorial::CloseExplain(BaseTutorial* self) {
    if (self == nullptr) return;
    // A closed explanation no longer closes on its target.
    self->DetachStep();
    Show(self->m_SkipArea, false);
    Show(self->m_Finger, false);
    // An explanation hides the popup whatever hideOnDone_ says, unlike HandleStepClosed.
    self->HidePopup();
    self->m_FingerClickSequencer.Kill();
    if (self->m_OnStepClosed) self->m_OnStepClosed();
}

}  // namespace Tessara::Tutorial
