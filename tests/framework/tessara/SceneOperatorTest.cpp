/*
 * Checks that a scene change runs between a fade in and a fade out, and that a tween wrapped as a
 * task follows the tween's end or its own cancellation. SetUp registers two scenes and an operator
 * template, then enters Menu. Awakening must create the operator before Load may be called, and
 * stepping frames carries the load through its fades.
 */
#include "framework/tessara/utilities/SceneOperator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/extensions/TweenExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineWorld.h"

using Tessara::Utilities::SceneOperator;

namespace {
std::vector<std::string> g_trace;

class FadingOperator : public SceneOperator {
public:
    // These subscriptions serve one load only, so a test has to call this again for each load it
    // wants traced.
    void WatchNextLoad() {
        SubscribeSceneUnload([](engine::Scene& s) { g_trace.push_back("unload:" + s.Name()); });
        SubscribeSceneLoad([](engine::Scene& s) { g_trace.push_back("load:" + s.Name()); });
    }

protected:
    // Suspends for a frame, so the trace also shows that the unload waits for the fade to finish
    // rather than just to start.
    engine::Task<> FadeIn() override {
        g_trace.push_back("fade-in");
        co_await engine::NextFrame();
    }
    engine::Task<> FadeOut() override {
        g_trace.push_back("fade-out");
        co_return;
    }
};

class SceneOperatorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        g_trace.clear();
        engine::SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("Level", [](engine::Scene&) {});
        engine::Resources::RegisterTemplate("SceneOperator",
                                            [](engine::GameObject& root) { root.AddComponent<FadingOperator>(); });
        engine::SceneManager::LoadScene("Menu");
    }
};
}  // namespace

TEST_F(SceneOperatorTest, LoadsBetweenTheFadesAndTellsEachListenerOnce) {
    EXPECT_THROW(SceneOperator::Load("Level"), engine::InvalidOperationException);
    SceneOperator::Awakening();
    SceneOperator::Awakening();  // still one instance
    ASSERT_NE(SceneOperator::Instance(), nullptr);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<SceneOperator>().size(), 1u);
    // The cast holds because the template registered in SetUp adds a FadingOperator.
    static_cast<FadingOperator*>(SceneOperator::Instance())->WatchNextLoad();

    SceneOperator::Load("Level", 0.1f);
    StepFrames(30);
    // The unload listener runs between the two fades, while the load listener is told only after
    // FadeOut has ended.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"fade-in", "unload:Menu", "fade-out", "load:Level"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Level");

    SceneOperator::Load("Menu", 0.0f);
    StepFrames(30);
    // Four entries from the first load plus "fade-in" and "fade-out" from the second make six.
    EXPECT_EQ(g_trace.size(), 6u);  // no listeners the second time
}

TEST_F(SceneOperatorTest, ATweenAsATaskEndsWithTheTweenOrLeavesItRunningWhenCancelled) {
    auto tween = engine::Tweens::DelayedCall(0.1f, [] {});
    auto task = Kestro::Extensions::TweenExtensions::ToTask(tween);
    // The tween ends in its fifth frame; the wait sees it at the next frame's look.
    int frames = RunUntilDone(task);
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);
    EXPECT_TRUE(task.IsCompletedSuccessfully());

    // One second is far longer than the single frame stepped before the cancel, so the tween is
    // still under way. Cancelling ends the wait alone and does not kill the tween.
    auto longer = engine::Tweens::DelayedCall(1.0f, [] {});
    engine::CancellationTokenSource source;
    auto cancelled = Kestro::Extensions::TweenExtensions::ToTask(longer, source.Token());
    StepFrame();
    source.Cancel();
    RunUntilDone(cancelled);
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_TRUE(longer.IsActive());
}
