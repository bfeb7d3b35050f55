#pragma once
// A pooled piece that says what work it holds for a level attempt: when the attempt ends, the
// level controller asks every piece under its roots to end that work, with no list of classes.

namespace Main::Scripts::Gameplay::Interfaces {

// What ending a piece's work did.
struct EndedWork {
    bool tweensChanged = false;  // tweens were killed or started: the caller looks them up again
    bool wasShowing = false;     // the piece was on show in place of the in-game panel
};

class IAttemptWork {
public:
    virtual ~IAttemptWork() = default;
    // Stops what the piece does for the attempt without letting it carry on (no completion runs);
    // the caller then kills, rather than completes, the piece's remaining tweens.
    virtual EndedWork EndAttemptWork() = 0;
};

}  // namespace Main::Scripts::Gameplay::Interfaces
