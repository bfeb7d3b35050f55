/*
 * Builds the home scene's objects in code and registers the builders for the prefabs it uses.
 * RegisterTemplates ties each resource path to a function that fills a root object with children
 * and components, while Build makes the camera, sky, building container and controller directly.
 * The builders share two small helpers for child objects and meshes, and they store pointers to
 * what they create in the component on the root, so game code reaches the parts through
 * BuildingObject or HomePetal. Tuning values for the flower and the petals per part come from the
 * constants in HomeScene.
 */
#include "features/home/HomeScene.h"

#include <string>

#include "features/home/HomeBuildingPanel.h"
#include "features/home/HomeBuildingView.h"
#include "features/home/HomeController.h"
#include "features/home/HomeCurrencyBar.h"
#include "features/home/HomePetal.h"
#include "features/lives/LivesViews.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/SpringBones.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "ui/home/UIPanelHome.h"
#include "ui/panels/PanelTemplate.h"

namespace Kestro::Home {

using engine::GameObject;
using engine::Vector3;
using Kestro::Building::BuildingObject;

namespace {

// The child is parented before its position is set, so the offset is measured from the parent and
// not from the world origin.
GameObject* Child(GameObject& parent, const std::string& name, Vector3 localPosition = {}) {
    GameObject* child = GameObject::Create(name);
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(localPosition);
    return child;
}

// A mesh standing up, facing the camera (meshes lie in their object's XZ plane).
engine::MeshRenderer* Mesh(GameObject& object, const std::string& mesh) {
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    object.AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    return renderer;
}

// The parts fill a grid row by row, so 12 parts in 3 columns make 4 rows. The column count must be
// above zero, because BuildBuilding divides by it.
struct BuildingLook {
    const char* path;
    const char* built;
    int parts;
    int columns;
};

// The order matters: a building's folder number is its index here plus one. RegisterTemplates
// counts to 3, so a further row also needs that bound raised.
constexpr BuildingLook Buildings[] = {
    {"Home/Buildings/Cottage", "Materials/Buildings/CottageBuilt", 12, 3},
    {"Home/Buildings/Greenhouse", "Materials/Buildings/GreenhouseBuilt", 12, 4},
    {"Home/Buildings/Windmill", "Materials/Buildings/WindmillBuilt", 8, 2},
};

// Lays the parts out from the bottom row upwards. Each part gets a model in the built material, a
// separate fill mesh and a particle system, and a PartData entry that points at them.
void BuildBuilding(GameObject& root, const BuildingLook& look, int folder) {
    auto* building = root.AddComponent<BuildingObject>();
    building->folderBuildingIndex = folder;
    constexpr float spacing = 1.1f;
    // Centres the columns on the root: 3 columns start at -1.1 and end at 1.1, while 4 columns
    // start at -1.65.
    const float left = -0.5f * spacing * static_cast<float>(look.columns - 1);
    for (int k = 0; k < look.parts; ++k) {
        // The remainder picks the column and the whole quotient picks the row. In a 3-column
        // building, part 7 is in column 1 of row 2, which puts it at x 0 and y 2.2.
        const Vector3 at{left + spacing * static_cast<float>(k % look.columns),
                         spacing * static_cast<float>(k / look.columns), 0.0f};
        GameObject* part = Child(root, "Part" + std::to_string(k), at);
        GameObject* model = Child(*part, "Model");
        // The tilt is put on the mesh's own object and not on the part, so the part and its other
        // children keep upright axes.
        model->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        Mesh(*model, "Meshes/Tube")->SetSharedMaterial(Kestro::Building::HomeMaterials::Load(look.built));
        engine::Animator* animator = Kestro::UI::PanelTemplate::Animator(model, {{"Idle", 1.0f}});
        GameObject* fill = Child(*part, "Fill");
        fill->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        Mesh(*fill, "Meshes/Tube");
        auto* block = fill->AddComponent<MaterialBlockColor>();
        auto* particles = Child(*part, "FillCompleteParticle")->AddComponent<engine::ParticleSystem>();
        // A short puff when the part fills, not a stream from the start.
        particles->main.playOnAwake = false;
        particles->main.loop = false;
        particles->main.duration = 0.5f;
        particles->main.startLifetime = 0.6f;
        particles->main.startSize = 0.3f;
        // With the steady rate at zero, the burst entry on the next line is the only emission set
        // up here.
        particles->emission.rateOverTime = 0.0f;
        particles->emission.bursts = {{0.0f, 12}};
        Kestro::Building::PartData data;
        data.partID = k;
        // The total for a building follows from its part count: 12 parts take 120 petals, and the
        // Windmill's 8 take 80.
        data.totalPetalRequired = HomeScene::PetalsPerPart;
        data.scaleDirection = Kestro::Building::ScaleOnFillCompleteDirection::Y;
        // Read while the fill still has the scale it was created with.
        data.scaleRoot = fill->transform()->LocalScale();
        data.animator = animator;
        data.fillTransform = fill->transform();
        data.materialBlockColor = block;
        data.fillCompleteParticle = particles;
        // The entry is copied into the list, so every field has to be set before this. Entries are
        // added in part order, so an entry's index equals its partID.
        building->mPartData.push_back(data);
    }
}

void BuildConstruction(GameObject& root) {
    GameObject* block = Child(root, "Construction");
    block->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    block->transform()->SetLocalScale({3.0f, 3.0f, 3.0f});
    auto* renderer = Mesh(*block, "Meshes/Lock");
    // A new material is made on each call, so the grey set below belongs to this placeholder's own
    // instance.
    auto material = std::make_shared<engine::Material>("Materials/Buildings/Construction");
    material->SetMainColor({0.7f, 0.7f, 0.72f, 1.0f});
    renderer->SetSharedMaterial(material);
}

// One petal: its spring bones on the root, a bone and the coloured leaf as its two children.
void BuildSinglePetal(GameObject& root) {
    // BuildFlower uses this builder for its petals too, so a change here alters both the flower
    // and the separate "Home/SinglePetal" template.
    root.AddComponent<engine::SpringBones>();
    Child(root, "Bone");
    GameObject* leaf = Child(root, "Leaf", {0.0f, 0.0f, 0.0f});
    Mesh(*leaf, "Meshes/Petal");
    leaf->AddComponent<MaterialBlockColor>();
}

// The petals and the pistil hang under the spin object and turn with it. The count and the prompt
// hang on the root, so they stay still while the flower spins.
void BuildFlower(GameObject& root) {
    auto* flower = root.AddComponent<HomePetal>();
    // The box sits on the same object as HomePetal and gives the camera's raycaster something to
    // hit.
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetSize({1.4f, 0.6f, 1.4f});
    GameObject* spin = Child(root, "mRotateTransform");
    flower->mRotateTransform = spin->transform();
    GameObject* petals = Child(*spin, "petalAnimator");
    flower->petalAnimator = Kestro::UI::PanelTemplate::Animator(
        petals, {{"PetalOn", HomeScene::PetalOnLength}, {"PetalOff", HomeScene::PetalOffLength}});
    for (int i = 0; i < HomePetal::ColourCount; ++i) {
        GameObject* petal = Child(*petals, "Petal" + std::to_string(i));
        // Steps of 60 degrees leave six places on the circle: petal 2 stands at 120 degrees, and
        // an index of 6 would land on petal 0 again.
        petal->transform()->SetLocalEulerAngles({0.0f, 60.0f * static_cast<float>(i), 0.0f});
        BuildSinglePetal(*petal);
    }
    GameObject* pistil = Child(*spin, "pistil", {0.0f, 0.02f, 0.0f});
    Mesh(*pistil, "Meshes/FlowerCenter");
    flower->pistil = pistil;
    GameObject* count = Child(root, "textPetal", {0.0f, 0.05f, 0.0f});
    flower->textPetal = count->AddComponent<engine::Text>();
    flower->textPetal->SetFontSize(60.0f);
    // "PanelBuilding" draws the count and the prompt; the flower's own labels only keep its state.
    flower->textPetal->SetEnabled(false);
    GameObject* prompt = Child(root, "title", {0.0f, 0.0f, -0.45f});
    auto* promptText = prompt->AddComponent<engine::Text>();
    promptText->SetText(UIPanelBuilding::Prompt);
    promptText->SetEnabled(false);
    flower->title = prompt;
    // Only the Y component is set, so the turn is about the flower's upright axis.
    flower->targetRotation = {0.0f, HomeScene::SpinStrength, 0.0f};
    flower->frequency = HomeScene::SpinFrequency;
    flower->petalDelayBeforeFill = HomeScene::LeanSeconds;
    flower->spawnPetalCycle = HomeScene::ThrowCycle;
}

}  // namespace

void HomeScene::RegisterTemplates() {
    // The index is captured by value, so each builder keeps its own number after the loop has
    // ended. Index 2, for example, builds the Windmill as folder 3.
    for (int i = 0; i < 3; ++i)
        engine::Resources::RegisterTemplate(Buildings[i].path,
                                            [i](GameObject& root) { BuildBuilding(root, Buildings[i], i + 1); });
    engine::Resources::RegisterTemplate("Home/Construction", BuildConstruction);
    engine::Resources::RegisterTemplate("Home/SinglePetal", BuildSinglePetal);
    engine::Resources::RegisterTemplate("Home/HomePetal", BuildFlower);
    Kestro::Live::RegisterLivesTemplates();
    engine::Resources::RegisterTemplate(UICurrencyHome::TemplatePath, &UICurrencyHome::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelBuilding::TemplatePath, &UIPanelBuilding::BuildTemplate);
    Kestro::UI::RegisterHomePanelTemplates();
}

// The sky and the container are made before the controller, because the view on the controller
// object needs their transforms.
void HomeScene::Build() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0.0f, 1.0f, -16.0f});
    cameraObject->transform()->SetEulerAngles({15.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(false);
    camera->SetFieldOfView(60.0f);
    camera->SetMainCamera(true);
    // The flower takes taps through this camera.
    cameraObject->AddComponent<engine::PhysicsRaycaster>();

    GameObject* sky = GameObject::Create("mSkyBoxObject");
    // This is 56 units in front of the camera along Z, behind the buildings' side of the scene.
    sky->transform()->SetPosition({3.0f, 0.0f, 40.0f});
    sky->transform()->SetLocalScale({120.0f, 80.0f, 1.0f});
    auto* skyRenderer = sky->AddComponent<engine::SpriteRenderer>();
    auto skySprite = std::make_shared<engine::Sprite>();
    skySprite->name = "Home/SkyBackground";
    skySprite->textureRect = {0.0f, 0.0f, 100.0f, 100.0f};
    skyRenderer->SetSprite(skySprite);
    // Lower orders draw first, which keeps the sky behind sprites that have a higher order.
    skyRenderer->SetSortingOrder(-10);

    GameObject* container = GameObject::Create("mBuildingContainer");
    GameObject* controllerObject = GameObject::Create("HomeController");
    auto* view = controllerObject->AddComponent<Kestro::Building::HomeBuildingController>();
    // These references are filled in after AddComponent has returned, so the component's
    // constructor cannot use them.
    view->mBuildingContainer = container->transform();
    view->mSkyBoxObject = sky->transform();
    controllerObject->AddComponent<Kestro::Controller::HomeController>()->homeBuildingController = view;
}

}  // namespace Kestro::Home
