// 10,000 live tweens advanced by one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Transform.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"

namespace {

void BM_TenThousandFloatTweensOneFrame(benchmark::State& state) {
    engine::TweenRunner::Reset();
    // Each tween's callback keeps a reference to its element, so the vector must not be resized
    // while the tweens live.
    std::vector<float> values(10000, 0.0f);
    for (auto& v : values) {
        // One pass lasts 1,000,000 seconds, or 60 million updates of 1/60 s, so no tween finishes
        // during the run and every update advances all 10,000.
        engine::Tweens::Float(0.0f, 1.0f, 1.0e6f, [&v](float x) { v = x; }).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        engine::TweenRunner::Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // Drops the tweens before the values they write to are destroyed.
    engine::TweenRunner::Reset();
}
BENCHMARK(BM_TenThousandFloatTweensOneFrame);

void BM_TenThousandTransformTweensOneFrame(benchmark::State& state) {
    engine::TweenRunner::Reset();
    engine::GameObject* root = engine::GameObject::Create("root");
    for (int i = 0; i < 10000; ++i) {
        engine::GameObject* go = engine::GameObject::Create("flower");
        go->SetParent(root);
        engine::Tweens::LocalMove(go->transform(), {1.0f, 2.0f, 3.0f}, 1.0e6f).SetLoops(-1);
    }
    for (auto _ : state) engine::TweenRunner::Update(1.0f / 60.0f, 1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
    // The tweens go before the objects whose transforms they move.
    engine::TweenRunner::Reset();
    engine::SceneManager::ResetAll();
}
BENCHMARK(BM_TenThousandTransformTweensOneFrame);

}  // namespace

BENCHMARK_MAIN();
