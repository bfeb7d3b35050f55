#pragma once
// Frame-rate overlays for debugging: the smoothed frame time and rate in the top-left corner,
// refreshed every 60 frames. Nothing in the game shows them; the immediate-mode pass (OnGUI)
// is run by whatever draws debug overlays.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace Kestro::Utilities {

struct FpsLabelStyle {
    bool upperLeft = true;
    int fontSize = 0;
    engine::Color textColor = engine::Color::green();
};

// The counting both overlays share.
class FpsCounter {
public:
    // Every frame: the smoothed frame time moves a tenth of the way to the frame's real time.
    void Tick(float unscaledDeltaTime) { deltaTime_ += (unscaledDeltaTime - deltaTime_) * 0.1f; }
    // On a pass in a frame whose number is a multiple of 60: "16.7 ms (60 fps)". With no frame
    // timed yet the rate reads 0.
    void Refresh(int frameCount);
    static std::string Format(float smoothedDeltaTime);
    float DeltaTime() const { return deltaTime_; }
    const std::string& Text() const { return text_; }

private:
    float deltaTime_ = 0.0f;
    std::string text_;
};

class ShowFPS : public engine::Behaviour {
public:
    // The last one awoken; null once it is destroyed. A second one replaces the first, which stays.
    static ShowFPS* Instance() { return instance_.Get(); }

    // Becomes the instance, keeps its object across scene loads and hides it.
    void Awake() override;
    void Start() override;
    void Update() override;
    using Behaviour::Update;
    void OnGUI();

    const FpsCounter& Counter() const { return counter_; }
    const FpsLabelStyle& Style() const { return style_; }
    const engine::Rect& LabelRect() const { return rect_; }

private:
    static inline engine::Ref<ShowFPS> instance_;
    FpsCounter counter_;
    FpsLabelStyle style_;
    engine::Rect rect_;
};

}  // namespace Kestro::Utilities

namespace Tessara::Utilities {

class ShowFPS : public engine::Behaviour {
public:
    // The overlay, made on an object "[FPS]" kept across scene loads when there is none.
    static ShowFPS* instanceSafe();
    // Destroys the overlay's object; the next instanceSafe makes a new one.
    static void Dispose();

    void Start() override;
    void Update() override;
    using Behaviour::Update;
    void OnGUI();

    const Kestro::Utilities::FpsCounter& Counter() const { return counter_; }
    const Kestro::Utilities::FpsLabelStyle& Style() const { return style_; }
    const engine::Rect& LabelRect() const { return rect_; }
    const engine::Rect& InfoRect() const { return infoRect_; }
    // The seven device lines, as the last pass filled them.
    const std::string& InfoText() const { return infoText_; }

private:
    static inline engine::Ref<ShowFPS> instance;
    Kestro::Utilities::FpsCounter counter_;
    Kestro::Utilities::FpsLabelStyle style_;
    engine::Rect rect_;
    engine::Rect infoRect_;
    bool infoBuilt_ = false;
    std::string infoText_;
};

}  // namespace Tessara::Utilities
