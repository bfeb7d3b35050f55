/*
 * Keeps one instance across scene changes and runs scene loads on it as coroutines. Awakening
 * creates the instance, whose Awake claims m_Instance, and Load then starts LoadRoutine without
 * waiting for it to finish. The routine empties each subscriber list as it raises it.
 */
#include "framework/tessara/utilities/SceneOperator.h"

#include "platform/async/Awaitables.h"
#include "platform/async/Cancellation.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Exceptions.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace Tessara::Utilities {

void SceneOperator::Awakening() {
    if (m_Instance) return;
    const engine::Template* source = engine::Resources::LoadTemplate("SceneOperator");
    if (source == nullptr) throw engine::Exception("Missing resource 'SceneOperator'");
    // The result is not stored here: the new component sets m_Instance in its own Awake.
    engine::Instantiate(*source);
}

void SceneOperator::Load(const std::string& sceneName, float delayFadeOut) {
    if (!m_Instance)
        throw engine::InvalidOperationException("SceneOperator.Load needs an instance; call Awakening first");
    m_Instance->LoadRoutine(sceneName, delayFadeOut).Forget();
}

void SceneOperator::Awake() {
    if (m_Instance && m_Instance.Get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    m_Instance = this;
    engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void SceneOperator::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the reference to the live instance.
    if (m_Instance.Get() == this) m_Instance = nullptr;
}

// The name is taken by value because the coroutine can outlive the caller's string.
engine::Task<> SceneOperator::LoadRoutine(std::string sceneName, float delayFadeOut) {
    engine::Ref<SceneOperator> self(this);
    auto token = engine::GetCancellationTokenOnDestroy(this);
    co_await FadeIn();
    if (!self) co_return;
    if (!m_OnSceneUnload.empty()) {
        // The list is emptied before the calls, so a listener that subscribes again waits for the
        // next load and does not disturb this loop.
        auto listeners = std::move(m_OnSceneUnload);
        m_OnSceneUnload.clear();
        for (auto& l : listeners) l(engine::SceneManager::GetActiveScene());
    }
    co_await engine::NextFrame(engine::LoopTiming::Frame, token);
    engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(sceneName);
    load.SetAllowSceneActivation(false);
    while (!load.IsDone()) {
        // Activation is held back until progress reaches 0.9: at 0.85 the loop just waits another
        // frame, at 0.9 it allows activation and goes on until IsDone.
        if (load.Progress() >= 0.9f) load.SetAllowSceneActivation(true);
        co_await engine::NextFrame(engine::LoopTiming::Frame, token);
    }
    if (delayFadeOut > 0.0f)
        co_await engine::Delay(delayFadeOut, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    if (!self) co_return;
    co_await FadeOut();
    if (!m_OnSceneLoad.empty()) {
        auto listeners = std::move(m_OnSceneLoad);
        m_OnSceneLoad.clear();
        for (auto& l : listeners) l(engine::SceneManager::GetActiveScene());
    }
}

}  // namespace Tessara::Utilities
