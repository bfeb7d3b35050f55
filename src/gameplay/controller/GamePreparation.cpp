// Builds made light. While the scene's panels load, the level is read and coloured and its first
// stage's copies are made, a slice per frame, so the first build only places and starts them;
// while a reset waits, the level its build will load is read and coloured.
#include "framework/core/Core.h"
#include "framework/data/DataService.h"
#include "framework/data/DataShortcut.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/container/ServiceContainer.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/controller/GameController.h"
#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Random.h"

void GameController::PrepareLoad() { PrepareFirstBuildAsync().Forget(); }

engine::Task<> GameController::PrepareNextBuildAsync(engine::CancellationToken token) {
    // Without the save there is no level to read ahead; the build reads its own.
    if (levels_.HasOwnContent() || !Kestro::Services::ServiceContainer::IsLoaded<DataService>()) co_return;
    // Not in the reset's own frame, which ends the attempt.
    engine::Task<> frame = engine::ToTask(engine::NextFrame(engine::LoopTiming::Frame, token));
    co_await frame;
    co_await levels_.ReadAheadAsync(token);
}

engine::Task<> GameController::PrepareFirstBuildAsync() {
    using Kestro::Services::ServiceContainer;
    // Nothing to make ahead without the save's level or a pool to keep the copies in.
    if (levels_.HasLevels() || loaded_ || !ServiceContainer::IsLoaded<Kestro::Services::ScenePrefabPoolService>() ||
        !ServiceContainer::IsLoaded<DataService>() || m_GridController == nullptr || m_ItemController == nullptr)
        co_return;
    auto token = engine::GetCancellationTokenOnDestroy(this);
    const std::shared_ptr<const LevelAsset> asset = co_await levels_.ReadAheadAsync(token);
    if (!asset || loaded_) co_return;

    std::vector<std::pair<const engine::Template*, int>> plan{m_GridController->CopiesFor(asset->Stages.front())};
    for (const auto& copies : m_ItemController->CopiesFor(asset->Stages.front())) plan.push_back(copies);
    auto& pool = Core::ScenePool();
    size_t next = 0;  // the plan's entry being made
    while (next < plan.size()) {
        engine::Task<> frame = engine::ToTask(engine::NextFrame(engine::LoopTiming::Frame, token));
        co_await frame;
        if (loaded_) co_return;
        // One slice: copies, in the plan's order, until this frame has made its share of objects.
        const int start = engine::Object::NextInstanceId();
        while (next < plan.size() && engine::Object::NextInstanceId() - start < ObjectsAheadPerFrame) {
            const auto& [prefab, count] = plan[next];
            const int made = prefab != nullptr ? pool.AheadCount(prefab) : count;
            if (made >= count) {
                ++next;
                continue;
            }
            pool.MakeAhead(prefab, made + 1);
            if (pool.AheadCount(prefab) == made) co_return;  // the pool cannot keep copies
        }
    }
}
