/*
 * Registers the templates the game scene is made of, then builds its objects in code and hands
 * them to the controller. Registration has to come first, because the build loads templates by
 * path and copies the tray slot from one at once. The build creates the controller before the
 * rest, since the picture and the grid are built against it, and gathers every other object in one
 * parts record. That record reaches the controller in a single call at the end.
 */
#include "gameplay/controller/GameScene.h"

#include <memory>
#include <string>

#include "framework/screen/MultipleResolutionCamera.h"
#include "gameplay/board/BoardContent.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/controller/AirBlowerController.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Main::Scripts::Gameplay {

using engine::GameObject;

namespace {

// The parent is set without keeping the world pose, so the position given is relative to the
// parent wherever that stands.
GameObject* Child(GameObject& parent, const std::string& name, engine::Vector3 localPosition = {}) {
    GameObject* child = GameObject::Create(name);
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(localPosition);
    return child;
}

void BuildCollectSlot(GameObject& root) {
    // Tipped a quarter turn about x, the sprite lies flat on the ground plane, facing the camera
    // that looks straight down.
    root.transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    root.AddComponent<engine::SpriteRenderer>();
}

void BuildAirBlower(GameObject& root) {
    // Built on the first copy only and shared by every later one, so the clips and states exist
    // once however many blowers are spawned.
    static const auto states = [] {
        auto controller = std::make_shared<engine::AnimatorController>();
        for (const auto& [name, length] :
             {std::pair<const char*, float>{"AirBlowerAppear", GameScene::BlowerAppearLength},
              std::pair<const char*, float>{"BlowAir", GameScene::BlowerBlowLength}}) {
            // The clips carry just a name and a length here, which is what gives each state its
            // duration.
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->name = name;
            clip->length = length;
            controller->AddState(name, clip);
        }
        return controller;
    }();
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(states);
    GameObject* blower = Child(root, "Blower");
    blower->AddComponent<engine::MeshRenderer>();
    blower->AddComponent<engine::MeshFilter>()->SetMesh("Meshes/AirBlower");
    root.AddComponent<AnimationHandler::AirBlowerController>()->SetAnimator(animator);
}

}  // namespace

void GameScene::RegisterTemplates() {
    BoardContent::RegisterTemplates();
    engine::Resources::RegisterTemplate(CollectSlotPath, BuildCollectSlot);
    engine::Resources::RegisterTemplate(AirBlowerPath, BuildAirBlower);
}

GameController* GameScene::Build() {
    GameController::SceneParts parts;
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();

    GameObject* view = GameObject::Create("View");
    parts.view = view->transform();

    GameObject* cameraObject = Child(*view, "Main Camera", {0.0f, CameraHeight, 0.0f});
    // The quarter turn about x points the camera straight down at the board; being orthographic,
    // it shows things at the same size whatever their height.
    cameraObject->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetMainCamera(true);
    // Takes the camera on its object and sizes it for the screen's shape as it wakes.
    cameraObject->AddComponent<Kestro::MultipleResolutionCamera>();
    cameraObject->AddComponent<engine::PhysicsRaycaster>();
    parts.mainCamera = camera;

    const engine::Template* slot = engine::Resources::LoadTemplate(CollectSlotPath);
    GameObject* slots = Child(*view, "CollectSlots", {0.0f, 0.0f, TrayZ});
    for (int i = 0; i < GameController::BaseSlots; ++i) {
        GameObject* marker = engine::Instantiate(*slot, slots);
        marker->SetName("Slot_" + std::to_string(i));
        // Centres the row on the view: with 7 slots the middle index is 3, so slot 0 stands at (0
        // - 3) * 1.2 = -3.6, slot 3 at 0 and slot 6 at 3.6. The order of the markers is the slot
        // order of the tray.
        marker->transform()->SetLocalPosition(
            {(static_cast<float>(i) - static_cast<float>(GameController::BaseSlots - 1) / 2.0f) * SlotSpacing, 0.0f,
             0.0f});
        parts.collectSlots.push_back(marker->transform());
    }

    GameObject* pictureHolder = Child(*view, "Picture", {0.0f, 0.0f, PictureZ});
    parts.picturePainter = BoardContent::BuildPicturePainter(pictureHolder, *controller);
    // The notches stand under the picture, in its plane.
    GameObject* shelf = Child(*parts.picturePainter->gameObject(), "PhotoShelf", {0.0f, -2.15f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        GameObject* notch = Child(*shelf, "notch_" + std::to_string(i));
        notch->AddComponent<engine::SpriteRenderer>();
        auto* light = Child(*notch, "notch_doing")->AddComponent<engine::SpriteRenderer>();
        // The width matches the 0.3 units that StageSymbol::ActiveSmooth grows the light to.
        light->SetSize({0.3f, 0.08f});
        parts.stageNotches.push_back(notch->transform());
    }

    GameObject* background = GameObject::Create("Background");
    auto* image = background->AddComponent<engine::Image>();
    // The background must not be a raycast target, or it could take taps meant for the board.
    image->SetRaycastTarget(false);
    parts.background = image;

    parts.gridController = BoardContent::BuildGridController(nullptr, *controller);
    parts.itemController = BoardContent::BuildItemController(nullptr);
    // Both holders are created without a parent, so the view's sideways slide leaves what hangs
    // under them in place.
    parts.animationHolder = GameObject::Create("AnimationHolder")->transform();
    parts.fxHolder = GameObject::Create("FxHolder")->transform();
    parts.itemCollected = engine::Resources::LoadTemplate(BoardContent::ItemCollectedPath);
    parts.dummyPot = engine::Resources::LoadTemplate(BoardContent::DummyPotPath);
    parts.airBlower = engine::Resources::LoadTemplate(AirBlowerPath);
    // The same template the 7 markers came from, so a slot bought later looks like the first ones.
    parts.collectSlot = slot;

    // Comes last because the parts are passed as they stand now; a field filled in afterwards
    // would not be part of this call.
    controller->Setup(parts);
    return controller;
}

}  // namespace Main::Scripts::Gameplay
