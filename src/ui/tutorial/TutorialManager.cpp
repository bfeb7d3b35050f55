/*
 * Shows one guide step on the shared overlay and saves it as passed when the overlay reports it
 * closed. Every check comes first, so a refused step leaves the overlay's callback alone.
 */
#include "ui/tutorial/TutorialManager.h"

#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/tessara/tutorial/BaseTutorial.h"

namespace Kestro::UI {

bool TutorialManager::ShowStep(TutorialData::TutorialStep step, engine::Button* target, std::string detail) {
    if (target == nullptr) {
        QLogger::Log("[Tutorial] No button to guide to; the step is not shown");
        return false;
    }
    if (DataShortcut::Tutorial().IsPassed(step)) return false;
    auto* overlay = Tessara::Tutorial::BaseTutorial::instanceSafe();
    if (overlay == nullptr) {
        QLogger::Log("[Tutorial] No guide overlay; the step is not shown");
        return false;
    }
    // Set before the guide is activated, so it is in place by the time the step can close.
    overlay->SetOnStepClosed([overlay, step] {
        overlay->SetOnStepClosed(nullptr);
        DataShortcut::Tutorial().Save(step);
    });
    overlay->ActiveGuide(target, std::move(detail));
    return true;
}

}  // namespace Kestro::UI
