/*
 * Turns frame times into a smoothed rate text for two overlay components that share one counter
 * type. Update feeds the counter each frame's unscaled time, and OnGUI only rebuilds text from
 * what has been gathered. Nothing is drawn here: texts, style and rectangles stay in fields for a
 * reader to fetch.
 */
#include "framework/performance/ShowFPS.h"

#include <fmt/format.h>

#include "platform/device/SystemInfo.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Screen.h"

namespace Kestro::Utilities {

std::string FpsCounter::Format(float smoothedDeltaTime) {
    const float ms = smoothedDeltaTime * 1000.0f;
    // 0.02 seconds gives "20.0 ms (50 fps)"; the test avoids dividing by the initial zero.
    const float fps = smoothedDeltaTime > 0.0f ? 1.0f / smoothedDeltaTime : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
}

void FpsCounter::Refresh(int frameCount) {
    // In other frames the previous text stands, and several passes within one frame rebuild the
    // same text.
    if (frameCount % 60 == 0) text_ = Format(deltaTime_);
}

namespace {
FpsLabelStyle MakeStyle() {
    FpsLabelStyle style;
    style.upperLeft = true;
    // Integer division: a height of 1080 gives 18. Both overlays call this once, in Start, so a
    // later resolution change does not resize the label.
    style.fontSize = engine::Screen::Height() / 60;
    style.textColor = engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    return style;
}
engine::Rect LabelAt(float y) {
    return {0.0f, y, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()) * 0.02f};
}
}  // namespace

void ShowFPS::Awake() {
    instance_ = this;
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    gameObject()->SetActive(false);
}

void ShowFPS::Start() {
    style_ = MakeStyle();
    rect_ = LabelAt(0.0f);
}

void ShowFPS::Update() { counter_.Tick(engine::Time::UnscaledDeltaTime()); }

void ShowFPS::OnGUI() { counter_.Refresh(engine::Time::FrameCount()); }

}  // namespace Kestro::Utilities

namespace Tessara::Utilities {

ShowFPS* ShowFPS::instanceSafe() {
    if (!instance) {
        engine::GameObject* object = engine::GameObject::Create("[FPS]");
        instance = object->AddComponent<ShowFPS>();
        engine::SceneManager::DontDestroyOnLoad(object);
    }
    return instance.Get();
}

void ShowFPS::Dispose() {
    // The object is fetched before the reference is cleared, since the reference is the only way
    // to it from here.
    engine::GameObject* object = instance ? instance->gameObject() : nullptr;
    instance = nullptr;
    if (object != nullptr) engine::Object::Destroy(object);
}

void ShowFPS::Start() {
    style_ = Kestro::Utilities::MakeStyle();
    rect_ = Kestro::Utilities::LabelAt(0.0f);
    infoRect_ = Kestro::Utilities::LabelAt(40.0f);
    infoBuilt_ = true;
}

void ShowFPS::Update() { counter_.Tick(engine::Time::UnscaledDeltaTime()); }

void ShowFPS::OnGUI() {
    counter_.Refresh(engine::Time::FrameCount());
    // Start sets this flag, so an earlier pass refreshes the counter but leaves the device text
    // empty.
    if (!infoBuilt_) return;
    const engine::SystemInfoValues info = engine::SystemInfo::Current();
    infoText_ = fmt::format(
        "graphicsShaderLevel:{}\ngraphicsMemorySize:{}\nprocessorCount:{}\nprocessorFrequency:{}\n"
        "graphicsMultiThreaded:{}\nsupportsGraphicsFence:{}\nsystemMemorySize:{}\n",
        info.graphicsShaderLevel, info.graphicsMemorySize, info.processorCount, info.processorFrequency,
        info.graphicsMultiThreaded ? "True" : "False", info.supportsGraphicsFence ? "True" : "False",
        info.systemMemorySize);
}

}  // namespace Tessara::Utilities
