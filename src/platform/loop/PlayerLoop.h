#pragma once
// The frame loop as data: a root step whose sub-steps are the phases of a frame, each phase a
// list of steps. Code that wants a place in the frame copies the loop, inserts its own steps
// and hands the copy back; the default loop can be restored at any time.
#include <functional>
#include <typeindex>
#include <vector>

namespace engine {

// Asked before each run of a step; the step runs again and again while it answers true.
// A plain function so that two steps can be told to share one.
using LoopCondition = bool (*)();

struct LoopStep {
    // Identity of the step: an empty marker type.
    std::type_index type = typeid(void);
    std::vector<LoopStep> subSteps;
    std::function<void()> update;
    LoopCondition loopCondition = nullptr;

    template <class Marker>
    static LoopStep Of(std::function<void()> update = {}, LoopCondition condition = nullptr) {
        LoopStep step;
        step.type = typeid(Marker);
        step.update = std::move(update);
        step.loopCondition = condition;
        return step;
    }
    template <class Marker>
    bool Is() const {
        return type == typeid(Marker);
    }
};

// The engine's own phases and steps, in the order the default loop runs them.
namespace Loop {
// Phases.
struct StartOfFrame {};  // DrainMainThread
struct EarlyFrame {};    // SceneLoading
struct FixedFrame {};    // once per due fixed step: ScriptsFixedUpdate, FixedSystems, PhysicsSimulation,
                         // CollisionCallbacks, EndOfFixedStep
struct BeforeFrame {};   // no engine step of its own; room for input and other early work
struct Frame {};         // ScriptsUpdate, FrameSystems
struct LateFrame {};     // ScriptsLateUpdate, LateFrameSystems
struct EndOfFrame {};    // ApplicationQuit, DestroyObjects

// Steps.
struct DrainMainThread {};     // callbacks posted from other threads
struct SceneLoading {};        // advances asynchronous scene loads
struct ScriptsFixedUpdate {};  // Start where due, then FixedUpdate of enabled behaviours
struct FixedSystems {};        // engine systems added at the fixed timing
struct PhysicsSimulation {};   // there is no physics; the step marks where it would run
struct CollisionCallbacks {};  // likewise for contact callbacks
struct EndOfFixedStep {};      // the last engine step of a fixed step
struct ScriptsUpdate {};       // Start where due, then Update of enabled behaviours
struct FrameSystems {};        // engine systems added at the frame timing
struct ScriptsLateUpdate {};   // LateUpdate of enabled behaviours
struct LateFrameSystems {};    // engine systems added at the late timing
struct ApplicationQuit {};     // carries out a quit asked for during the frame
struct DestroyObjects {};      // destructions asked for with Object::Destroy
}  // namespace Loop

class PlayerLoop {
public:
    // A copy of the loop the engine runs now.
    static LoopStep Current();
    // Replaces the loop from the next step on; the frame being run finishes on the loop it began with.
    static void SetCurrent(LoopStep loop);
    // The engine's own loop, without anything inserted by the game.
    static LoopStep Default();
    static void RestoreDefault() { SetCurrent(Default()); }

    // Index of the first direct sub-step of the given type, or -1.
    static int IndexOf(const LoopStep& parent, std::type_index type);
    template <class Marker>
    static int IndexOf(const LoopStep& parent) {
        return IndexOf(parent, typeid(Marker));
    }
    // The phase of the given type in a root loop, or null.
    static LoopStep* FindPhase(LoopStep& root, std::type_index type);
    template <class Marker>
    static LoopStep* FindPhase(LoopStep& root) {
        return FindPhase(root, typeid(Marker));
    }
    // Inserts a step before the given index (clamped to the list); the others shift by one.
    static void InsertAt(LoopStep& parent, int index, LoopStep step);

    // Runs one step: its callback, then its sub-steps, repeated while its loop condition holds.
    static void Run(const LoopStep& step);
};

}  // namespace engine
