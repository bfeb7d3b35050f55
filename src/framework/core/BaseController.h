#pragma once
// The one controller component of a scene; the game flow drives it through these four steps.
#include "platform/async/Task.h"
#include "platform/core/Object.h"

class BaseController : public engine::Behaviour {
public:
    // Kept by the game flow: false while LoadAsync runs, true once it has ended.
    bool IsInitialized() const { return isInitialized_; }
    void SetIsInitialized(bool value) { isInitialized_ = value; }

    // Told once the scene is loaded, before its panels load: work the controller can spread over
    // those frames, ahead of LoadAsync.
    virtual void PrepareLoad() {}
    // Prepares the scene after it has loaded.
    virtual engine::Task<> LoadAsync() = 0;
    // Runs before the scene is left.
    virtual engine::Task<> UnloadAsync() = 0;
    // Back to the start of the scene's content (a replay, the next level).
    virtual engine::Task<> ResetAsync() = 0;
    // Starts the scene's interaction once loading or resetting is done.
    virtual void Activate() = 0;

private:
    bool isInitialized_ = false;
};
