/*
 * Builds the board's objects in code. Each template builder receives a root object, hangs the
 * children, renderers and animators on it, and where the piece has a component of its own adds
 * that last, with pointers to the finished parts. RegisterTemplates ties the builders to their
 * paths. BuildGridController and BuildItemController load templates by those paths, so
 * registration has to come first. Animator controllers are function statics, made on a builder's
 * first run and shared by every object it builds later.
 */
#include "gameplay/board/BoardContent.h"

#include <memory>
#include <string>

#include "gameplay/board/GridController.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/Item.h"
#include "gameplay/board/ItemCollected.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/board/ItemPin.h"
#include "gameplay/board/ItemStack.h"
#include "gameplay/levels/Const.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/anim/SpringBones.h"
#include "platform/core/Transform.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/Tilemap.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Graphic.h"

namespace Main::Scripts::Gameplay {

using engine::GameObject;
using engine::Transform;
namespace Hash = Definitions;

namespace {

// Makes one state per name and length pair, each with a new clip that carries the state's name.
// The clip holds just a name and a length here, so the length is what sets how long the state
// lasts.
std::shared_ptr<engine::AnimatorController> Controller(
    std::initializer_list<std::pair<std::string_view, float>> states) {
    auto controller = std::make_shared<engine::AnimatorController>();
    for (const auto& [name, length] : states) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = std::string(name);
        clip->length = length;
        controller->AddState(std::string(name), clip);
    }
    return controller;
}

// The position is set after parenting, so it is an offset from the parent; left out, the child
// sits at the parent's origin.
GameObject* Child(GameObject& parent, const std::string& name, engine::Vector3 localPosition = {}) {
    GameObject* child = GameObject::Create(name);
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition(localPosition);
    return child;
}

// What the renderer on the object shows, drawn from the meshes made in code.
void Mesh(GameObject& object, const char* path) { object.AddComponent<engine::MeshFilter>()->SetMesh(path); }

// The collider is a flat slab, 1 by 1 across the board and 0.2 high, and starts disabled, so a new
// cell has no active collider until something enables it.
void BuildGridItem(GameObject& root) {
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetSize({1.0f, 0.2f, 1.0f});
    collider->SetEnabled(false);
    GameObject* tile = Child(root, "Tile");
    // A sprite lies in its X-Y plane; a quarter turn about X lays it flat on the board's X-Z
    // plane.
    tile->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* sprite = tile->AddComponent<engine::SpriteRenderer>();
    root.AddComponent<GridItem>()->SetParts(collider, sprite);
}

// The flower has a body that holds the petals, and beside it under the root a lock, a value label
// and an outline. Petals, stem and centre hang under PetalContainer, which also carries the
// animator, so the petal poses can move them without moving the body or the label.
void BuildItem(GameObject& root) {
    static const auto petals = Controller({{Hash::AnimationHash::petalOn, BoardContent::PetalPoseLength},
                                           {Hash::AnimationHash::petalOff, BoardContent::PetalPoseLength}});
    GameObject* body = Child(root, "Body");
    body->AddComponent<engine::MeshRenderer>();
    Mesh(*body, "Meshes/FlowerBase");
    GameObject* container = Child(*body, "PetalContainer", {0.0f, 0.3f, 0.0f});
    auto* animator = container->AddComponent<engine::Animator>();
    animator->SetController(petals);
    for (int k = 0; k < 6; ++k) {
        GameObject* petal = Child(*container, "Petal_" + std::to_string(k));
        // Six petals at 60 degree steps fill the circle: k = 0 gives 0, k = 2 gives 120 and k = 5
        // gives 300.
        petal->transform()->SetLocalEulerAngles({0.0f, 60.0f * static_cast<float>(k), 0.0f});
        petal->AddComponent<engine::SpringBones>()->SetEnabled(false);
        GameObject* moving = Child(*petal, "SkinnedRender");
        // Each petal has three renderers and starts with just the open one, PetalFlorel, enabled.
        // The skinned one uses the same mesh and stays off together with the spring bones, and the
        // closed one is off too. Code that changes the look has to switch them as a set, or two
        // shapes overlap.
        moving->AddComponent<engine::SkinnedMeshRenderer>()->SetEnabled(false);
        Mesh(*moving, "Meshes/Petal");
        GameObject* open = Child(*petal, "PetalFlorel");
        open->AddComponent<engine::MeshRenderer>();
        Mesh(*open, "Meshes/Petal");
        GameObject* closed = Child(*petal, "PetalClose");
        closed->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
        Mesh(*closed, "Meshes/PetalClosed");
    }
    Child(*container, "Stem")->AddComponent<engine::MeshRenderer>();
    GameObject* centre = Child(*container, "Center");
    centre->AddComponent<engine::MeshRenderer>();
    Mesh(*centre, "Meshes/FlowerCenter");
    GameObject* lock = Child(root, "Lock", {0.0f, 0.3f, 0.0f});
    lock->AddComponent<engine::MeshRenderer>();
    Mesh(*lock, "Meshes/Lock");
    // The whole object is switched off here, not just its renderer, so showing the lock takes
    // SetActive on it. The outline below starts the same way.
    lock->SetActive(false);
    auto* label = Child(root, "Value", {0.0f, 0.5f, 0.0f})->AddComponent<engine::Text>();
    // The label is display only: as no raycast target, it does not catch pointer hits meant for
    // what lies behind it.
    label->SetRaycastTarget(false);
    GameObject* outline = Child(root, "Outline");
    auto* outlineSprite = outline->AddComponent<engine::SpriteRenderer>();
    outline->SetActive(false);
    // The parts are matched by position, so this order has to follow the order of the fields in
    // the parts type.
    root.AddComponent<Item>()->SetParts(
        {body->transform(), container->transform(), animator, lock, label, outlineSprite});
}

// Unlike the flower, the tube has its animator and renderer on the root itself; only the quantity
// label is a child, 0.6 above it.
void BuildItemStack(GameObject& root) {
    static const auto spawning = Controller({{"TubeSpawning", BoardContent::TubeSpawningLength}});
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(spawning);
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    Mesh(root, "Meshes/Tube");
    auto* label = Child(root, "Quantity", {0.0f, 0.6f, 0.0f})->AddComponent<engine::Text>();
    label->SetRaycastTarget(false);
    root.AddComponent<ItemStack>()->SetParts(animator, renderer, label);
}

// Serves both pin paths, so a change here alters the wall pin and the control pin alike.
void BuildPin(GameObject& root) {
    static const auto dissipation = Controller({{Hash::AnimationHash::dissipation, BoardContent::DissipationLength}});
    root.AddComponent<engine::MeshRenderer>();
    Mesh(root, "Meshes/Pin");
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(dissipation);
    root.AddComponent<ItemPin>()->SetAnimator(animator);
}

// The pot's petals and the Original object are siblings at the same RestPosition, so they occupy
// the same spot above the pot until something moves them.
void BuildItemCollected(GameObject& root) {
    static const auto pot = Controller({{Hash::AnimationHash::potAppear, BoardContent::PotClipLength},
                                        {Hash::AnimationHash::potHide, BoardContent::PotClipLength},
                                        {Hash::AnimationHash::potMerge, BoardContent::PotClipLength}});
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(pot);
    root.AddComponent<engine::MeshRenderer>();
    Mesh(root, "Meshes/Pot");
    GameObject* container = Child(root, "PetalContainer", ItemCollected::RestPosition);
    for (int k = 0; k < ItemCollected::PetalCount; ++k) {
        GameObject* petal = Child(*container, "Petal_" + std::to_string(k));
        // The step is fixed at 60 degrees while the count comes from ItemCollected::PetalCount, so
        // a change to that count needs a matching step to keep the petals evenly spread.
        petal->transform()->SetLocalEulerAngles({0.0f, 60.0f * static_cast<float>(k), 0.0f});
        petal->AddComponent<engine::SpringBones>()->SetEnabled(false);
        GameObject* skinned = Child(*petal, "SkinnedRender");
        // Left enabled, unlike the flower's skinned renderer: a pot petal has no open or closed
        // mesh to show instead.
        skinned->AddComponent<engine::SkinnedMeshRenderer>();
        Mesh(*skinned, "Meshes/Petal");
    }
    GameObject* original = Child(root, "Original", ItemCollected::RestPosition);
    original->AddComponent<engine::MeshRenderer>();
    root.AddComponent<ItemCollected>()->SetParts({animator, container->transform(), original->transform()});
}

// The dummy pot gets no component of its own, just an animator whose single state is the hide
// clip, so whoever spawns it must also play it and return it.
void BuildDummyPot(GameObject& root) {
    static const auto hide = Controller({{Hash::AnimationHash::potHide, BoardContent::PotClipLength}});
    root.AddComponent<engine::Animator>()->SetController(hide);
    // One material is shared by every dummy pot, so a change to it shows on all of them at once.
    static const auto material = std::make_shared<engine::Material>("DummyPot");
    GameObject* pot = Child(root, "Pot");
    pot->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    Mesh(*pot, "Meshes/Pot");
}

}  // namespace

// Registers builders and creates no objects itself. Both pin paths lead to the same builder but
// stay separate templates, so each can be loaded under its own path.
void BoardContent::RegisterTemplates() {
    engine::Resources::RegisterTemplate(GridItemPath, BuildGridItem);
    engine::Resources::RegisterTemplate(ItemPath, BuildItem);
    engine::Resources::RegisterTemplate(ItemStackPath, BuildItemStack);
    engine::Resources::RegisterTemplate(PinWallPath, BuildPin);
    engine::Resources::RegisterTemplate(PinControlPath, BuildPin);
    engine::Resources::RegisterTemplate(ItemCollectedPath, BuildItemCollected);
    engine::Resources::RegisterTemplate(DummyPotPath, BuildDummyPot);
}

GridController* BoardContent::BuildGridController(GameObject* parent, IBoardHost& host) {
    GameObject* grid = GameObject::Create("Grid");
    // Without a parent the grid stays unparented; the other two scene builders treat null the same
    // way.
    if (parent) grid->transform()->SetParent(parent->transform(), false);
    GameObject* cells = Child(*grid, "Cells");
    auto* walls = Child(*grid, "Walls")->AddComponent<engine::Tilemap>();
    // The shadow map sits 0.05 below the walls and cells, which keeps the layers from lying in one
    // plane.
    auto* shadows = Child(*grid, "Shadows", {0.0f, -0.05f, 0.0f})->AddComponent<engine::Tilemap>();
    auto* controller = grid->AddComponent<GridController>();
    // Setup comes after the holder and both tilemaps exist, since it is handed pointers to them.
    controller->Setup(host, cells->transform(), engine::Resources::LoadTemplate(GridItemPath), walls, shadows);
    return controller;
}

ItemController* BoardContent::BuildItemController(GameObject* parent) {
    GameObject* spawner = GameObject::Create("ItemController");
    if (parent) spawner->transform()->SetParent(parent->transform(), false);
    GameObject* pieces = Child(*spawner, "Pieces");
    auto* controller = spawner->AddComponent<ItemController>();
    // The templates go in by position as flower, tube, control pin, wall pin. The two pins stand
    // in the opposite order to their registration, and as both have the same type, swapping them
    // would still compile.
    controller->Setup(pieces->transform(),
                      {engine::Resources::LoadTemplate(ItemPath), engine::Resources::LoadTemplate(ItemStackPath),
                       engine::Resources::LoadTemplate(PinControlPath), engine::Resources::LoadTemplate(PinWallPath)});
    return controller;
}

Kestro::Picture::PicturePainter* BoardContent::BuildPicturePainter(GameObject* parent, IBoardHost& host) {
    GameObject* painterObject = GameObject::Create("PicturePainter");
    if (parent) painterObject->transform()->SetParent(parent->transform(), false);
    // Lying flat: the picture's X-Y plane is the board's X-Z plane.
    painterObject->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    GameObject* picture = Child(*painterObject, "Picture");
    auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
    auto* paintable = picture->AddComponent<engine::PaintableSpriteTexture>();
    // The paint surface is square, BoardSize on both sides, and is set up before the painter is
    // handed a pointer to it.
    paintable->Setup(Kestro::Picture::PicturePainter::BoardSize, Kestro::Picture::PicturePainter::BoardSize,
                     {-2.0f, -2.0f, 4.0f, 4.0f});
    auto* painter = painterObject->AddComponent<Kestro::Picture::PicturePainter>();
    Kestro::Picture::PicturePainter::Settings settings;
    // The painter sits on the turned parent, while the sprite and the paint surface share the
    // child, so the picture takes its flat pose from the parent.
    settings.renderer = sprite;
    settings.paintable = paintable;
    // The dot is the only base texture given; settings not assigned here keep their defaults.
    settings.baseTextures = {engine::PaintDecal2D::Dot()};
    painter->Setup(host, settings);
    return painter;
}

}  // namespace Main::Scripts::Gameplay
