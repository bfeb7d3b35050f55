#include "startup/GameContent.h"

#include "features/popups/MetaPopups.h"
#include "framework/audio/AudioService.h"
#include "framework/data/DataService.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/effects/EffectTemplates.h"
#include "framework/services/container/ServiceContainer.h"
#include "gameplay/controller/GameScene.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "ui/panels/CommonPanels.h"

namespace startup {

void RegisterGameContent() {
    engine::SceneManager::RegisterScene("Bootstrap", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Home", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Game", [](engine::Scene&) {
        Main::Scripts::Gameplay::GameScene::Build();
    });

    engine::Resources::RegisterTemplate("Containers/DefinitionContainer", [](engine::GameObject& root) {
        root.AddComponent<Kestro::Services::DefinitionService>()->LoadDefinitions();
    });
    engine::Resources::RegisterTemplate("Containers/DataContainer", [](engine::GameObject& root) {
        root.AddComponent<DataService>();
    });
    Kestro::Audio::AudioService::RegisterTemplate();
    Kestro::Services::EffectTemplates::Register(Kestro::Services::EffectTemplates::TablePath);
    Main::Scripts::Gameplay::GameScene::RegisterTemplates();
    Kestro::UI::RegisterPanelTemplates();
    Kestro::Popups::RegisterMetaPopupTemplates();
}

}  // namespace startup
