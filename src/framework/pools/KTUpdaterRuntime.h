#pragma once
// Ticks registered updaters once per frame, newest first, and drops each once it reports that
// it has completed. Its object is made on the first registration and survives scene loads; a
// scene load asks every updater that does not survive loads to stop.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/SceneManager.h"

namespace Kestro {

// A frame updater: ticked until it reports completion, which Stop must bring about soon.
class IKTUpdater {
public:
    virtual ~IKTUpdater() = default;
    virtual bool IsDontDestroyOnLoad() { return false; }
    virtual bool IsUpdaterCompleted() = 0;
    virtual void OnUpdate() = 0;
    virtual void Stop() = 0;
};

class KTUpdaterRuntime : public engine::Behaviour {
public:
    static constexpr const char* GameObjectName = "QRVUpdaterRuntime";

    static KTUpdaterRuntime* Instance() { return instance_.Get(); }
    // Makes the runtime on first use. The same updater may be added twice; it must not be null.
    static void AddUpdater(std::shared_ptr<IKTUpdater> updater);
    // Asks the updater to stop; it leaves the list once it reports completion.
    static void RemoveUpdater(const std::shared_ptr<IKTUpdater>& updater);

    size_t UpdaterCount() const { return _updaters.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    using Behaviour::Update;

private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    static inline engine::Ref<KTUpdaterRuntime> instance_;
    std::vector<std::shared_ptr<IKTUpdater>> _updaters;
};

}  // namespace Kestro
