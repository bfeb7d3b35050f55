#pragma once
// The guide overlay: dims the screen, cuts a hole round one target (a UI button, a point in the
// world, or anything that reports a position and a click), pops up a text box, types the guide
// text into it, then waits for the player to use the target ("Try it out...") or to tap the
// explanation away ("Tap to skip..."). A tap during the intro or the typing plays the rest of
// the step five times faster.
//
//   BaseTutorial::RegisterTemplate();
//   auto* overlay = BaseTutorial::instanceSafe();           // the one in the scene, found by name
//   overlay->ActiveGuide(shopButton, "Buy <b>boosters</b> here");
#include <optional>
#include <string>

#include "framework/extensions/TransformExtensions.h"
#include "framework/tessara/ui/runtime/BaseButton.h"
#include "platform/anim/Animator.h"
#include "platform/async/Task.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Delegate.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Unmask.h"

namespace Tessara::Tutorial {

namespace Structures {

// Three floats for optional sizes and offsets.
struct WrapperVector {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    WrapperVector() = default;
    WrapperVector(engine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT(google-explicit-constructor)
    WrapperVector(float v) : x(v), y(v), z(v) {}                  // NOLINT(google-explicit-constructor)
    operator engine::Vector2() const { return {x, y}; }           // NOLINT(google-explicit-constructor)
    friend WrapperVector operator+(WrapperVector a, WrapperVector b) {
        return engine::Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
    }
    void Dispose() {}
};

}  // namespace Structures

// What a guided object offers: a click event and its place in the world.
template <class T>
class IGuideHandler {
public:
    using OnClickEvent = engine::Delegate<void(T*)>;
    virtual ~IGuideHandler() = default;
    virtual void AddOnGuidingClick(OnClickEvent handler) = 0;
    virtual void RemoveOnGuidingClick(const OnClickEvent& handler) = 0;
    virtual engine::Vector3 GetWorldPosition() const = 0;
};

class BaseTutorial : public engine::Behaviour {
public:
    using MarginConfig = Kestro::Extensions::TransformExtensions::MarginConfig;
    using WrapperVector = Structures::WrapperVector;
    using Callback = std::function<void()>;

    static constexpr float DEFAULT_UNMASK_SIZE = 256.0f;
    static constexpr float DEFAULT_SCREEN_ALPHA = 0.5f;
    static constexpr float DEFAULT_CONTENT_HEIGHT = 320.0f;
    static constexpr const char* ObjectName = "__BaseTutorial";
    static constexpr const char* TemplatePath = "Tutorial/__BaseTutorial";
    static constexpr const char* TapToSkip = "Tap to skip...";
    static constexpr const char* TryItOut = "Try it out...";

    // The overlay in the scene; when it is gone, the root object named "__BaseTutorial" of the
    // active scene, if there is one.
    static BaseTutorial* instanceSafe();

    // The overlay's template (canvas, dimming, hole, text box, finger, skip area); the copy is
    // named "__BaseTutorial" so that instanceSafe finds it.
    static void RegisterTemplate();
    // A new copy of the template (registered first when it is not), which becomes the instance as it wakes.
    static BaseTutorial* Instantiate();

    // Starts a step on the target, which must not be null: the step running before is dropped (its
    // target no longer closes it, its close is not told). justExplain waits for a tap anywhere instead
    // of the target; hideOnDone hides the overlay when the step closes. Main thread only.
    BaseTutorial& ActiveGuide(engine::Button* targetButton, std::string detail,
                              std::optional<engine::Vector3> offset = std::nullopt,
                              std::optional<MarginConfig> marginConfig = std::nullopt,
                              float contentHeight = DEFAULT_CONTENT_HEIGHT, float screenAlpha = DEFAULT_SCREEN_ALPHA,
                              bool justExplain = false, bool hideOnDone = true, bool enableAreaSurrounded = false);

    template <class T>
    BaseTutorial& ActiveGuide(IGuideHandler<T>* guideHandler, std::string detail,
                              std::optional<WrapperVector> unmaskSize = std::nullopt,
                              std::optional<engine::Vector3> offset = std::nullopt,
                              std::optional<MarginConfig> marginConfig = std::nullopt,
                              float contentHeight = DEFAULT_CONTENT_HEIGHT, float screenAlpha = DEFAULT_SCREEN_ALPHA,
                              bool justExplain = false, bool hideOnDone = true, bool enableAreaSurrounded = false) {
        Refresh(std::move(detail), contentHeight, screenAlpha, justExplain, enableAreaSurrounded, hideOnDone);
        PlaceHoleAt(guideHandler->GetWorldPosition(), unmaskSize);
        FadeInUI(offset, marginConfig);
        const auto closer = IGuideHandler<T>::OnClickEvent::template Bind<&BaseTutorial::OnGuidedClick<T>>(this);
        guideHandler->AddOnGuidingClick(closer);
        detachStep_ = [guideHandler, closer] { guideHandler->RemoveOnGuidingClick(closer); };
        return *this;
    }

    BaseTutorial& ActiveGuide(engine::Vector3 worldPosition, std::string detail,
                              std::optional<WrapperVector> unmaskSize = std::nullopt,
                              std::optional<engine::Vector3> offset = std::nullopt,
                              std::optional<MarginConfig> marginConfig = std::nullopt,
                              float contentHeight = DEFAULT_CONTENT_HEIGHT, float screenAlpha = DEFAULT_SCREEN_ALPHA,
                              bool justExplain = false, bool hideOnDone = true, bool enableAreaSurrounded = false);

    // Told once each time a step closes, and once each time its text is typed out; how a user
    // chains steps is theirs.
    void SetOnStepClosed(Callback callback) { m_OnStepClosed = std::move(callback); }
    void SetOnTypingCompleted(Callback callback) { m_OnTypingCompleted = std::move(callback); }

    struct IndividualTasks {
        // An empty sequence repeating without end; the finger's own animator does the moving.
        static engine::Sequence FingerClick(float duration);
    };

    // Set by the template.
    engine::Canvas* m_Canvas = nullptr;
    engine::Unmask* m_Unmask = nullptr;
    engine::Image* m_UnmaskImage = nullptr;
    engine::Button* m_UnmaskButton = nullptr;
    engine::RectTransform* m_UnmaskArea = nullptr;
    engine::Image* m_UnmaskHighlight = nullptr;
    engine::CanvasGroup* m_UnmaskAreaSurrounded = nullptr;
    engine::Image* m_BlockRaycast = nullptr;
    engine::Transform* m_GuidingPopup = nullptr;
    engine::Animator* m_Finger = nullptr;
    engine::RectTransform* m_ContentGuide = nullptr;
    engine::Text* m_TextGuide = nullptr;
    UI::Runtime::BaseButton* m_SkipArea = nullptr;
    engine::Text* m_TextSkip = nullptr;
    engine::AudioSource* m_AudioTyping = nullptr;

    // 1, or 5 while a tap has sped the step up.
    float TimeScale() const { return m_TimeScale; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Refresh(std::string detail, float contentHeight, float screenAlpha, bool justExplain,
                 bool enableAreaSurrounded, bool hideOnDone);
    void PlaceHoleAt(engine::Vector3 worldPosition, const std::optional<WrapperVector>& unmaskSize);
    void FadeInUI(std::optional<engine::Vector3> offset, std::optional<MarginConfig> marginConfig);
    void SetupContentAndTyping(std::optional<engine::Vector3> offset, std::optional<MarginConfig> marginConfig);
    void StartTyping();
    engine::Task<void> Typing(std::string text, int run);
    void TypingCompleted();
    void HidePopup();
    void HandleStepClosed(bool hideOnDone);
    void OnTargetButtonClicked();
    void OnHoleClicked();
    template <class T>
    void OnGuidedClick(T*) {
        DetachStep();
        HandleStepClosed(hideOnDone_);
    }
    static void SkipOnClick(BaseTutorial* self);
    static void CloseExplain(BaseTutorial* self);
    void SetSkipClick(engine::Delegate<void(BaseTutorial*)> action);

    static engine::Ref<BaseTutorial> m_Instance;

    std::string m_DummyDetail;
    std::string m_DetailBuilder;
    float m_ScreenAlpha = DEFAULT_SCREEN_ALPHA;
    float m_ContentHeight = DEFAULT_CONTENT_HEIGHT;
    bool m_JustExplain = false;
    bool m_EnableAreaSurrounded = false;
    bool hideOnDone_ = true;
    engine::Sequence m_Sequencer;
    engine::Sequence m_FingerClickSequencer;
    float m_TimeScale = 1.0f;
    Callback m_OnStepClosed;
    Callback m_OnTypingCompleted;
    // Takes the closing listener of the step off its target.
    std::function<void()> detachStep_;
    void DetachStep() {
        if (detachStep_) detachStep_();
        detachStep_ = nullptr;
    }
    int typingRun_ = 0;
};

}  // namespace Tessara::Tutorial
