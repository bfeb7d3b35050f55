#pragma once
// The game's three start-up hooks, run once each in this order by the launcher.
class Bootstrap {
public:
    // Puts the async task runner into every phase of the frame loop.
    static void InitTaskLoop();
    // Registers, and so creates and loads, every service in its fixed order.
    static void Init();
    // Sets the first game state from the scene the application started in.
    static void AfterSceneLoaded();
};
