/*
 * Follows focus, pause, low memory and quit requests from the static application state to scripts,
 * handlers and signals. Scripts and handlers append to one shared trace, so a comparison of the
 * whole trace checks order and absence together. A quit is only a request until the end of a
 * frame, or a direct call, has it answered.
 */
#include "platform/loop/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/loop/Engine.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_trace;

// Records the application callbacks it receives under its object's name, and can ask for a quit
// from within a frame.
class Listener : public Behaviour {
public:
    void Update() override {
        if (quitInUpdate) Application::Quit();
    }
    void OnApplicationFocus(bool f) override { g_trace.push_back(gameObject()->Name() + ".Focus " + (f ? "1" : "0")); }
    void OnApplicationPause(bool p) override { g_trace.push_back(gameObject()->Name() + ".Pause " + (p ? "1" : "0")); }
    void OnApplicationQuit() override { g_trace.push_back(gameObject()->Name() + ".Quit"); }
    void OnDestroy() override { g_trace.push_back(gameObject()->Name() + ".Destroy"); }
    bool quitInUpdate = false;
};

class ApplicationTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        // Cleared after the base set-up, so nothing recorded before or during it can enter a
        // test's trace.
        g_trace.clear();
    }
    static Listener* Make(const std::string& name) { return GameObject::Create(name)->AddComponent<Listener>(); }
};
}  // namespace

TEST_F(ApplicationTest, FocusAndPauseChangesReachEnabledBehavioursThenTheSignal) {
    Make("on");
    Make("off")->SetEnabled(false);
    Application::FocusChanged().Add([](bool f) { g_trace.push_back(std::string("signal ") + (f ? "1" : "0")); });
    Application::SetFocus(true);  // already focused: nothing
    Application::SetFocus(false);
    Application::SetPaused(true);
    Application::SetPaused(true);
    Application::SetPaused(false);
    // The disabled object leaves no entry, and neither do the calls that repeat the current state.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"on.Focus 0", "signal 0", "on.Pause 1", "on.Pause 0"}));
    EXPECT_FALSE(Application::HasFocus());
    EXPECT_FALSE(Application::IsPaused());
}

TEST_F(ApplicationTest, AQuitAskedForInAFrameIsAnsweredAtItsEnd) {
    Listener* l = Make("l");
    l->quitInUpdate = true;
    Application::AddWantsToQuit([] {
        g_trace.push_back("asked");
        return true;
    });
    Application::Quitting().Add([] { g_trace.push_back("quitting"); });
    // Step returns false once the application has quit.
    EXPECT_FALSE(Engine::Step());
    // OnApplicationQuit comes before the destructions asked for in the same frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"asked", "l.Quit", "quitting"}));
    EXPECT_TRUE(Application::HasQuit());
    EXPECT_FALSE(Engine::Step());
    // The second Step ran no frame, so the count stays at 1.
    EXPECT_EQ(Time::FrameCount(), 1);
}

TEST_F(ApplicationTest, TheFirstRefusalKeepsTheApplicationRunning) {
    int later = 0;
    bool refuse = true;
    Application::AddWantsToQuit([&] { return !refuse; });
    Application::AddWantsToQuit([&] {
        ++later;
        return true;
    });
    Application::Quit();
    EXPECT_TRUE(Engine::Step());
    // The handlers are asked in the order they were added, and the first false ends the asking, so
    // the second is not reached.
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_TRUE(Engine::Step());  // a refused request is gone, not retried
    refuse = false;
    Application::Quit();
    EXPECT_FALSE(Engine::Step());
    EXPECT_EQ(later, 1);
}

TEST_F(ApplicationTest, AQuitAskedForWhileItIsAnsweredJoinsIt) {
    int asked = 0;
    Application::AddWantsToQuit([&] {
        ++asked;
        // Asking again from inside a handler must neither call the handlers a second time nor
        // leave a new request behind for the next frame.
        Application::Quit();
        return true;
    });
    Application::Quit();
    Application::ProcessQuitRequest();
    EXPECT_TRUE(Application::HasQuit());
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(asked, 1);
}

TEST_F(ApplicationTest, LowMemoryRaisesItsSignal) {
    int calls = 0;
    Application::LowMemory().Add([&] { ++calls; });
    Application::NotifyLowMemory();
    EXPECT_EQ(calls, 1);
}
