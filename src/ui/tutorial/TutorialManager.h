#pragma once
// Guide steps over the overlay, each shown until the player has used its target once: a passed
// step is kept in TutorialData and never guided again.
//
//   if (TutorialManager::ShowStep(TutorialData::TutorialStep::GUIDE_UNDO, undoButton, "Tap to undo"))
//       ...  // the overlay waits for the tap on the button
#include <string>

#include "framework/data/records/TutorialData.h"
#include "platform/ui/Button.h"

namespace Kestro::UI {

class TutorialManager {
public:
    // Guides to the button unless the step is passed or there is no overlay (false then); the
    // player's tap on the button closes the step and saves it as passed. A null button or a
    // missing overlay is logged. One step at a time: a second call while one shows takes over
    // the overlay's close callback, so the first step is never saved as passed.
    static bool ShowStep(TutorialData::TutorialStep step, engine::Button* target, std::string detail);
};

}  // namespace Kestro::UI
