#pragma once
// A kept-alive component that loads a scene between a fade-in and a fade-out. The fades and the
// "SceneOperator" template belong to derived classes and content.
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"

namespace Tessara::Utilities {

class SceneOperator : public engine::Behaviour {
public:
    using SceneEvent = engine::Delegate<void(engine::Scene&)>;

    // Creates the one instance from the "SceneOperator" template when there is none; a missing template
    // throws engine::Exception.
    static void Awakening();
    // Runs the load on the instance: fade in, the unload subscribers, the scene, delayFadeOut seconds,
    // fade out, the load subscribers. Without an instance it throws InvalidOperationException; a load
    // already running is not waited for, so two may overlap.
    static void Load(const std::string& sceneName, float delayFadeOut = 0.5f);
    static SceneOperator* Instance() { return m_Instance.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual engine::Task<> FadeIn() = 0;
    virtual engine::Task<> FadeOut() = 0;

    // Each set of subscribers is for one load only.
    void SubscribeSceneUnload(SceneEvent e) { m_OnSceneUnload.push_back(std::move(e)); }
    void SubscribeSceneLoad(SceneEvent e) { m_OnSceneLoad.push_back(std::move(e)); }

private:
    engine::Task<> LoadRoutine(std::string sceneName, float delayFadeOut);

    static inline engine::Ref<SceneOperator> m_Instance;
    std::vector<SceneEvent> m_OnSceneUnload;
    std::vector<SceneEvent> m_OnSceneLoad;
};

}  // namespace Tessara::Utilities
