/*
 * Forwards the level controller's requests to the UI, toast and audio services. It keeps no state,
 * so the panel is looked up afresh for each request.
 */
#include "gameplay/controller/GameHooks.h"

#include "framework/audio/AudioKey.h"
#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/screen/BlockIndicator.h"
#include "gameplay/controller/IGamePanel.h"

namespace Main::Scripts::Gameplay {

IGamePanel* GameHooks::GamePanel() { return Core::UI().Get<IGamePanel>(); }

void GameHooks::ReportTrayFull(bool slotForSale) {
    // Without a panel the report is dropped, and nothing keeps it for a panel that comes later.
    if (IGamePanel* panel = GamePanel()) panel->OnTrayFull(slotForSale);
}

void GameHooks::Toast(const std::string& text) { Main::Scripts::Common::BlockIndicator::Toast(text); }

void GameHooks::PlayFlowerMerge() { Kestro::Audio::PresetAudios::PlayFlowerMerge(); }

void GameHooks::PlayWind() { Core::Audio().PlaySound(Kestro::Audio::AudioKey::Wind, 1.0f, 0.9f, 1.1f); }

}  // namespace Main::Scripts::Gameplay
