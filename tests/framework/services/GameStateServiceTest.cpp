/*
 * Checks that a state change gives one log line and one event on the bus, and what happens when a
 * handler changes the state itself. The fixture registers the real service, Listen subscribes
 * lambdas, and ChangeState drives both, so each test compares what the handlers recorded with the
 * expected order.
 */
#include "framework/services/gamestate/GameStateService.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "support/ServiceWorld.h"

using namespace Kestro::Services;

namespace {
struct Owner : IService {};
using Pair = std::pair<GameState, GameState>;

class GameStateServiceTest : public testing_support::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        state = &ServiceContainer::RegisterService<IGameStateService, GameStateService>();
        owner = std::make_shared<Owner>();
    }
    void Listen(std::function<void(GameStateChangedEvent)> f) {
        ServiceContainer::Get<IEventBusService>().Subscribe<GameStateChangedEvent>(
            ObjectLinkHandler<Owner>(owner.get()), EventAction<GameStateChangedEvent>(std::move(f)));
    }
    IGameStateService* state = nullptr;
    // Subscriptions are linked to this object by raw pointer, so the fixture keeps it alive for
    // the whole test.
    std::shared_ptr<Owner> owner;
};
}  // namespace

TEST_F(GameStateServiceTest, AChangeIsLoggedAndAnnouncedOnceAndRepeatsAreIgnored) {
    std::vector<Pair> seen;
    Listen([&](GameStateChangedEvent e) { seen.emplace_back(e.previousState, e.currentState); });
    state->ChangeState(GameState::LOADING);
    // Asking for the state that is already current adds neither an event nor a log line.
    state->ChangeState(GameState::LOADING);
    EXPECT_EQ(seen, (std::vector<Pair>{{GameState::STARTUP, GameState::LOADING}}));
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Log),
              std::vector<std::string>{"Change state from STARTUP to LOADING"});
    state->ChangeState(GameState::GAME);
    state->ChangeState(GameState::PLAYING);
    state->ChangeState(GameState::WIN);
    EXPECT_EQ(seen.back(), Pair(GameState::PLAYING, GameState::WIN));
}

TEST_F(GameStateServiceTest, AChangeFromAHandlerNestsInsideTheOuterOne) {
    std::vector<std::string> trace;
    Listen([&](GameStateChangedEvent e) {
        trace.push_back(std::string("a:") + ToString(e.currentState));
        // The condition ends the recursion: the nested event carries PLAYING, so this handler does
        // not change the state again.
        if (e.currentState == GameState::GAME) state->ChangeState(GameState::PLAYING);
    });
    Listen([&](GameStateChangedEvent e) {
        trace.push_back(std::string("b:") + ToString(e.previousState) + ">" + ToString(e.currentState));
    });
    state->ChangeState(GameState::GAME);
    // The nested change runs to its end before b hears of GAME, so b gets the newer event first
    // and the older one last.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:GAME", "a:PLAYING", "b:GAME>PLAYING", "b:STARTUP>GAME"}));
    EXPECT_EQ(state->CurrentState(), GameState::PLAYING);
}
