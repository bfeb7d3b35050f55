/*
 * Checks how cancellation travels from a source to its tokens, callbacks and linked sources, and
 * how work posted from another thread reaches the main thread. The cancellation cases need no
 * frames, since cancelling acts within the call. The queue cases use the engine fixture, because
 * posted work runs when a frame is stepped.
 */
#include "platform/async/Cancellation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/async/MainThreadQueue.h"
#include "platform/loop/Engine.h"
#include "support/EngineWorld.h"

using namespace engine;

// The trace shows the order: "second" was registered after "first" and runs before it, the
// disposed registration is skipped, and the repeated Cancel adds nothing. "late" runs inside
// Register, as the token is already cancelled.
TEST(CancellationTest, CallbacksRunOnceNewestFirstAndLateOnesAtOnce) {
    CancellationTokenSource source;
    std::vector<std::string> trace;
    CancellationToken token = source.Token();
    token.Register([&] { trace.push_back("first"); });
    auto removed = token.Register([&] { trace.push_back("removed"); });
    token.Register([&] { trace.push_back("second"); });
    removed.Dispose();
    source.Cancel();
    source.Cancel();
    token.Register([&] { trace.push_back("late"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"second", "first", "late"}));
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
}

TEST(CancellationTest, ALinkedSourceFollowsAnyParentButNotTheOtherWay) {
    CancellationTokenSource a, b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    linked->Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());
    auto second = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    b.Cancel();
    EXPECT_TRUE(second->IsCancellationRequested());
    // The parent b is cancelled by now, so the new source is cancelled from birth and no callback
    // is needed.
    auto born = CancellationTokenSource::CreateLinkedTokenSource({b.Token()});
    EXPECT_TRUE(born->IsCancellationRequested());
    // A disposed child no longer hears its parent.
    auto disposed = CancellationTokenSource::CreateLinkedTokenSource({a.Token()});
    // Taken before Dispose, because a disposed source throws when asked for its token.
    CancellationToken kept = disposed->Token();
    disposed->Dispose();
    a.Cancel();
    EXPECT_FALSE(kept.IsCancellationRequested());
}

TEST(CancellationTest, ADisposedSourceRefusesUse) {
    CancellationTokenSource source;
    CancellationToken token = source.Token();
    source.Dispose();
    EXPECT_TRUE(source.IsDisposed());
    EXPECT_THROW(source.Cancel(), ObjectDisposedException);
    EXPECT_THROW((void)source.Token(), ObjectDisposedException);
    // A token handed out earlier may still be asked after its source is disposed, and the refused
    // Cancel has left it uncancelled.
    EXPECT_FALSE(token.IsCancellationRequested());
}

namespace {
class MainThreadQueueTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(MainThreadQueueTest, PostsFromOtherThreadsRunAtTheStartOfTheNextFrame) {
    std::vector<std::string> trace;
    std::thread worker([&] {
        MainThreadQueue::Post([&] {
            trace.push_back("posted");
            // Posted while the queue is being drained, so it waits for the following frame.
            // Otherwise a callback that reposts itself could hold a frame for ever.
            MainThreadQueue::Post([&] { trace.push_back("posted while draining"); });
        });
        // The failure goes to the console instead of out of StepFrame, and the callback queued
        // behind it still runs.
        MainThreadQueue::Post([] { throw std::runtime_error("callback failed"); });
        MainThreadQueue::Post([&] { trace.push_back("after the failure"); });
    });
    // Joining first makes sure all posts are queued before the frame starts, and lets the test
    // read the trace without a lock.
    worker.join();
    EXPECT_TRUE(trace.empty());
    StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"posted", "after the failure"}));
    EXPECT_TRUE(console->Contains("callback failed"));
    StepFrame();
    EXPECT_EQ(trace.back(), "posted while draining");
}
