/*
 * Keeps a list of updaters on one engine object and drives them from its frame callback. Adding
 * appends to the list, while erasing happens only in the frame walk, after an updater's tick, so a
 * stopped updater stays listed until then. The scene-load handler is bound only while the
 * component is enabled.
 */
#include "framework/pools/KTUpdaterRuntime.h"

namespace Kestro {

void KTUpdaterRuntime::AddUpdater(std::shared_ptr<IKTUpdater> updater) {
    if (!instance_) {
        engine::GameObject* object = engine::GameObject::Create(GameObjectName);
        instance_ = object->AddComponent<KTUpdaterRuntime>();
    }
    instance_->_updaters.push_back(std::move(updater));
}

void KTUpdaterRuntime::RemoveUpdater(const std::shared_ptr<IKTUpdater>& updater) {
    if (instance_ && updater) updater->Stop();
}

void KTUpdaterRuntime::Awake() {
    if (instance_ && instance_.Get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    instance_ = this;
    engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void KTUpdaterRuntime::OnEnable() {
    engine::SceneManager::SceneLoaded().Add(
        engine::Delegate<void(engine::Scene&, engine::LoadSceneMode)>::Bind<&KTUpdaterRuntime::OnSceneLoaded>(this));
}

void KTUpdaterRuntime::OnDisable() {
    engine::SceneManager::SceneLoaded().Remove(
        engine::Delegate<void(engine::Scene&, engine::LoadSceneMode)>::Bind<&KTUpdaterRuntime::OnSceneLoaded>(this));
}

void KTUpdaterRuntime::Update() {
    // Backwards, so that completed updaters can leave during the walk; ones added meanwhile
    // wait for the next frame.
    for (size_t i = _updaters.size(); i-- > 0;) {
        // A nested Update may shrink the list: if three entries become one while i is 2, index 1
        // is skipped and 0 still runs.
        if (i >= _updaters.size()) continue;
        // A copy, not a reference: OnUpdate may add updaters, and the vector's growth would move
        // its elements.
        std::shared_ptr<IKTUpdater> updater = _updaters[i];
        updater->OnUpdate();
        if (updater->IsUpdaterCompleted()) {
            auto it = _updaters.begin() + static_cast<std::ptrdiff_t>(i);
            if (it < _updaters.end() && *it == updater) _updaters.erase(it);
        }
    }
}

void KTUpdaterRuntime::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    // Walks a copy, since Stop may register updaters and so reallocate the list.
    auto snapshot = _updaters;
    for (const auto& updater : snapshot)
        if (!updater->IsDontDestroyOnLoad()) updater->Stop();
}

}  // namespace Kestro
