/*
 * Builds the row of home buildings from the saved record and keeps it in step while parts are
 * filled. The controller's Start creates buildings and placeholders, moves the view to the current
 * one and then subscribes to events. A BuildingFillData event reaches both the buildings and the
 * controller: a BuildingObject handles a part that is not the last, the controller handles the
 * last one by spawning the next building. MaterialBlockColor writes fill and colour to a part's
 * renderer, with materials taken from the shared cache at the end. The view index is kept apart
 * from the record's current building.
 */
#include "features/home/HomeBuildingView.h"

#include <algorithm>
#include <map>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"

using engine::Vector3;
using Kestro::Services::BehaviourEventBusExtensions;
using Kestro::Services::EventAction;

// Going by the property strings, Color1 is the fill amount, a float, and Color2 is the base
// colour.
const int MaterialBlockColor::Color1 = engine::Shader::PropertyToID("_FillPercent");
const int MaterialBlockColor::Color2 = engine::Shader::PropertyToID("_BaseColor");
const int MaterialBlockColor::MainTex = engine::Shader::PropertyToID("_MainTex");
const int MaterialBlockColor::EdgeWidth = engine::Shader::PropertyToID("_EdgeWidth");
const int MaterialBlockColor::EdgeColor = engine::Shader::PropertyToID("_EdgeColor");

namespace {

const Kestro::Building::HomeBuildingDefinition& HomeDefinition() { return Core::Definition().HomeBuilding(); }

// Entry i of a definition list, or an empty path.
std::string At(const std::vector<std::string>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : std::string{};
}

Vector3 ToVector(const Vector3Convert& v) { return {v.X, v.Y, v.Z}; }

// Returns a reference to the element or to the fallback itself, so a caller that keeps the
// reference must keep the fallback alive as long. SetupBuildingParts holds its empty PartFill in a
// local for this reason.
template <class T>
const T& Entry(const std::vector<T>& list, int i, const T& fallback) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : fallback;
}

}  // namespace

// ---- MaterialBlockColor ----

void MaterialBlockColor::Awake() { FindRenderers(); }

// Looks up just what is still null, so the setters can call it each time at little cost.
void MaterialBlockColor::FindRenderers() {
    // A hidden block is set up before it first wakes.
    if (_rend == nullptr) _rend = gameObject()->GetComponent<engine::Renderer>();
    if (_mPetals == nullptr) _mPetals = gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
}

void MaterialBlockColor::SetColor(const engine::Color& color) {
    FindRenderers();
    if (_rend == nullptr) return;
    // The colour goes through the property block and leaves the material alone, which matters
    // because HomeMaterials hands the same material to several parts.
    _mpb.SetColor(Color2, color);
    _rend->SetPropertyBlock(_mpb);
}

void MaterialBlockColor::SetMaterialForBuilding(int buildingIndex, bool isComplete, float filledValue) {
    FindRenderers();
    if (_rend == nullptr) return;
    const auto& definition = HomeDefinition();
    if (isComplete) {
        // The material is swapped before the fill is written; the other way round, the value would
        // land on the material being replaced.
        _rend->SetSharedMaterial(Kestro::Building::HomeMaterials::Load(At(definition.material, buildingIndex)));
        _rend->GetMaterial().SetFloat(Color1, CompleteFill);
        return;
    }
    _rend->SetSharedMaterial(Kestro::Building::HomeMaterials::Load(At(definition.fillMaterial, buildingIndex)));
    engine::Material& material = _rend->GetMaterial();
    material.SetFloat(Color1, filledValue);
    material.SetFloat(EdgeWidth, 0.1f);
    material.SetColor(EdgeColor, engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
}

void MaterialBlockColor::DirectUpdateFillViaMaterial(float offset, bool force, int petalUpdate) {
    // Saved before the renderer is looked up, so progress reaches the record even when there is
    // nothing to draw.
    DataShortcut::HomeBuilding().UpdateFillStatus(offset, force, petalUpdate);
    FindRenderers();
    if (_rend == nullptr) return;
    // Starts from what the material holds now, or 0 if it has no such property. With 0.4 in the
    // material and an offset of 0.1, the tween runs from 0.4 to 0.5, while _currentFill is 0.5 at
    // once.
    const float start = _rend->GetMaterial().GetFloat(Color1).value_or(0.0f);
    _currentFill = start + offset;
    // The callback holds a Ref and tests it, because the renderer may be destroyed while the tween
    // still runs.
    engine::Ref<engine::Renderer> renderer(_rend);
    engine::Tweens::Float(start, start + offset, FillDuration, [renderer](float v) {
        if (renderer) renderer->GetMaterial().SetFloat(Color1, v);
    }).SetTarget(static_cast<const engine::Object*>(this));
}

void MaterialBlockColor::UpDateFill(float offset) {
    FindRenderers();
    if (_rend == nullptr) return;
    // _currentFill is read but not changed, so calls do not add up: at 0.5, an offset of 0.1 shows
    // 0.6 however often it is repeated.
    _mpb.SetFloat(Color1, _currentFill + offset);
    _rend->SetPropertyBlock(_mpb);
}

namespace Kestro::Building {

const int BuildingObject::Idle = engine::Animator::StringToHash("Idle");
const int HomeBuildingController::Idle = engine::Animator::StringToHash("Idle");

// ---- BuildingObject ----

void BuildingObject::Start() {
    BehaviourEventBusExtensions::EventSubscribe<BuildingFillData>(
        this, EventAction<BuildingFillData>::Bind<&BuildingObject::OnPartFillComplete>(this));
}

// Parts without a block keep their place as null, so entry i belongs to part i; dropping them
// would shift the later entries.
std::vector<engine::Transform*> BuildingObject::FillPositions() const {
    std::vector<engine::Transform*> positions;
    for (const auto& part : mPartData)
        positions.push_back(part.materialBlockColor ? part.materialBlockColor->transform() : nullptr);
    return positions;
}

void BuildingObject::OnPartFillComplete(BuildingFillData e) {
    // The last part shows revealed from the next set-up of the scene.
    if (e.IsLastPart) return;
    if (e.PartIndex < 0 || static_cast<std::size_t>(e.PartIndex) >= mPartData.size()) return;
    const auto& part = mPartData[static_cast<std::size_t>(e.PartIndex)];
    // Without an animator there is no model to reveal, and the method ends before it touches any
    // fill block.
    if (part.animator == nullptr) return;
    engine::GameObject* model = part.animator->gameObject();
    model->SetActive(true);
    if (part.materialBlockColor) part.materialBlockColor->gameObject()->SetActive(false);

    engine::Transform* t = model->transform();
    // The present scale is kept as the value to return to. A model of height 2 scaled along Y
    // grows to 2.5 and comes back to 2, each way taking 0.25 seconds; the other axes stay as they
    // were.
    const Vector3 s = t->LocalScale();
    Vector3 punched = s;
    switch (part.scaleDirection) {
        case ScaleOnFillCompleteDirection::X: punched.x = s.x * PunchScale; break;
        case ScaleOnFillCompleteDirection::Y: punched.y = s.y * PunchScale; break;
        case ScaleOnFillCompleteDirection::Z: punched.z = s.z * PunchScale; break;
    }
    // The animator is off while the tweens drive the scale, so that the two do not both write it;
    // OnComplete turns it on again and starts Idle.
    part.animator->SetEnabled(false);
    if (part.fillCompleteParticle) part.fillCompleteParticle->Play();
    engine::Ref<engine::Animator> animator(part.animator);
    engine::Sequence::Create()
        .Append(engine::Tweens::Scale(t, punched, PunchDuration))
        .Append(engine::Tweens::Scale(t, s, PunchDuration))
        .OnComplete([animator] {
            if (!animator) return;
            animator->SetEnabled(true);
            animator->Play(Idle);
        })
        .SetTarget(static_cast<const engine::Object*>(t));

    // The else branch is reached when this building's list ends here although the event is not
    // marked as the last part, for example when it came from a building with more parts.
    const std::size_t next = static_cast<std::size_t>(e.PartIndex) + 1;
    if (next < mPartData.size()) {
        if (mPartData[next].materialBlockColor) mPartData[next].materialBlockColor->gameObject()->SetActive(true);
    } else {
        engine::Console::LogWarning("Next part index out of range in OnPartFillComplete.");
    }
}

// ---- HomeBuildingController ----

void HomeBuildingController::Start() {
    // The order matters: the buildings must exist before the view moves to one, and the zero time
    // places the container without a visible slide. Events are subscribed last, so the handlers
    // find the lists already filled.
    CreateHomeBuilding();
    // Clamped to 0..2 because the container and sky positions are tables of three entries.
    _currentBuildingIndex = std::clamp(DataShortcut::HomeBuilding().CurrentBuildingIndex, 0, 2);
    MoveToBuilding(_currentBuildingIndex, 0.0f);
    CheckToShowPetal();
    BehaviourEventBusExtensions::EventSubscribe<Kestro::Services::GameStateChangedEvent>(
        this,
        EventAction<Kestro::Services::GameStateChangedEvent>::Bind<&HomeBuildingController::OnGameStateChanged>(this));
    BehaviourEventBusExtensions::EventSubscribe<BuildingFillData>(
        this, EventAction<BuildingFillData>::Bind<&HomeBuildingController::OnPartFillComplete>(this));
    BehaviourEventBusExtensions::EventSubscribe<SwitchBuildingEvent>(
        this, EventAction<SwitchBuildingEvent>::Bind<&HomeBuildingController::SwitchBuildingEventHandler>(this));
}

void HomeBuildingController::CreateHomeBuilding() {
    HomeBuildingData& data = DataShortcut::HomeBuilding();
    // Comes before the loop, since SetupBuildingParts reads FillStatus for each building made
    // there.
    data.InitializeFillStatus();
    const auto& definition = HomeDefinition();
    for (int i = 0; i < static_cast<int>(definition.data.size()); ++i) {
        // With current index 1 and three definitions, buildings 0 and 1 are real and 2 is a
        // placeholder. Placeholders are appended in index order, so the front one is the next to
        // be replaced.
        if (i > data.CurrentBuildingIndex) {
            const engine::Template* placeholder = engine::Resources::LoadTemplate(definition.constructionPrefab);
            if (placeholder == nullptr) {
                engine::Console::LogError("Missing construction template '" + definition.constructionPrefab + "'");
                continue;
            }
            constructionObjects.push_back(InstantiateBuilding(*placeholder, i, false, data));
            continue;
        }
        const std::string& path = definition.data[static_cast<std::size_t>(i)].prefab;
        const engine::Template* prefab = engine::Resources::LoadTemplate(path);
        engine::GameObject* copy = prefab ? InstantiateBuilding(*prefab, i, true, data) : nullptr;
        // A template that does not load and a copy without a BuildingObject end in the same error,
        // and neither enters mBuildingObjects.
        auto* building = copy ? copy->GetComponent<BuildingObject>() : nullptr;
        if (building == nullptr) {
            engine::Console::LogError("Missing building template '" + path + "'");
            continue;
        }
        mBuildingObjects.push_back(building);
        SetupBuildingParts(building, i, data);
    }
}

engine::GameObject* HomeBuildingController::InstantiateBuilding(const engine::Template& prefab, int index,
                                                                bool isUnlocked, HomeBuildingData& data) {
    engine::GameObject* copy =
        engine::Instantiate(prefab, mBuildingContainer ? mBuildingContainer->gameObject() : nullptr);
    engine::Transform* t = copy->transform();
    const Vector3Convert origin{};
    const Vector3Convert unit{1.0f, 1.0f, 1.0f};
    Vector3 position =
        ToVector(isUnlocked ? Entry(data.BuildingLocalPosition, index, origin) : data.ConstructionLocalPosition);
    // The saved x is relative to the building's own slot. Index 2 with a saved x of 1.5 stands at
    // 61.5 in the container, and the container's stop of -60 for that index brings it back to 1.5.
    // A change of BuildingSpacing therefore needs the same change in _containerPositions.
    position.x += BuildingSpacing * static_cast<float>(index);
    t->SetLocalPosition(position);
    t->SetRotation(engine::Quaternion::Euler(
        ToVector(isUnlocked ? Entry(data.BuildingLocalRotation, index, origin) : data.ConstructionLocalRotation)));
    t->SetLocalScale(ToVector(isUnlocked ? Entry(data.BuildingLocalScale, index, unit) : data.ConstructionLocalScale));
    return copy;
}

// Shows at most one of model and block for each part. With 3 parts built, parts 0 to 2 saved at
// 1.15 and part 3 at 0.4, the first three show their models, part 3 shows its block filled to 0.4,
// and part 4 onwards shows neither.
void HomeBuildingController::SetupBuildingParts(BuildingObject* building, int index, HomeBuildingData& data) {
    const int built = Entry(data.TotalBuildingBuilt, index, 0);
    const HomeBuildingData::PartFill empty;
    const HomeBuildingData::PartFill& fills = Entry(data.FillStatus, index, empty);
    for (int k = 0; k < static_cast<int>(building->mPartData.size()); ++k) {
        const auto& part = building->mPartData[static_cast<std::size_t>(k)];
        const auto* saved = fills.Find(k);
        // A part with no saved entry counts as unfilled.
        const float fill = saved ? saved->second : 0.0f;
        const bool complete = fill >= MaterialBlockColor::CompleteFill;
        if (part.materialBlockColor) part.materialBlockColor->gameObject()->SetActive(!complete && k <= built);
        if (part.animator) {
            part.animator->gameObject()->SetActive(complete && k <= built);
            part.animator->Play(Idle);
        }
        if (part.materialBlockColor)
            part.materialBlockColor->SetMaterialForBuilding(index, complete,
                                                            std::min(fill, MaterialBlockColor::CompleteFill));
    }
}

void HomeBuildingController::MoveToBuilding(int index, float time) {
    index = std::clamp(index, 0, 2);
    if (mBuildingContainer) engine::Tweens::MoveX(mBuildingContainer, _containerPositions[index], time);
    // The sky moves 3 units per building while the container moves 30, so the background drifts
    // more slowly than the buildings.
    if (mSkyBoxObject) engine::Tweens::MoveX(mSkyBoxObject, _skyBoxPositions[index], time);
}

void HomeBuildingController::SwitchBuildingEventHandler(SwitchBuildingEvent e) { MoveToNextBuilding(e.Direction); }

// Only the sign of direction counts: 5 moves one building on, just as 1 does. At either end the
// index stays and the move goes to the place already held.
void HomeBuildingController::MoveToNextBuilding(int direction) {
    if (direction == 0) return;
    if (direction > 0) {
        if (_currentBuildingIndex < 2) ++_currentBuildingIndex;
    } else if (_currentBuildingIndex > 0) {
        --_currentBuildingIndex;
    }
    MoveToBuilding(_currentBuildingIndex, SwitchDuration);
}

void HomeBuildingController::CheckToShowPetal() {
    if (DataShortcut::HomeBuilding().TotalCollectedPeta > 0) SpawnPetals();
}

void HomeBuildingController::SpawnPetals() {
    const std::string& path = HomeDefinition().petalPrefab;
    const engine::Template* prefab = engine::Resources::LoadTemplate(path);
    // Returns before "Home" is closed, so a missing flower does not leave the player without the
    // home screen.
    if (prefab == nullptr) {
        engine::Console::LogError("Missing petal flower template '" + path + "'");
        return;
    }
    engine::GameObject* flower = engine::Instantiate(*prefab);
    flower->SetName("HomePetal");
    engine::Transform* t = flower->transform();
    t->SetPosition(PetalPosition);
    // Grows from the template's own scale to PetalScale; OutBack overshoots the target a little
    // before settling.
    engine::Tweens::Scale(t, PetalScale, PetalAppear)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(static_cast<const engine::Object*>(t));
    t->SetRotation(engine::Quaternion::Euler(300.0f, 0.0f, 0.0f));
    Core::ClosePanel("Home");
}

void HomeBuildingController::OnPartFillComplete(BuildingFillData e) {
    // With three totals in the record, a finished last part spawns a building while two exist and
    // does nothing once there are three.
    if (e.IsLastPart && mBuildingObjects.size() < DataShortcut::HomeBuilding().TotalBuilding.size())
        SpawnedNewBuilding();
}

// Expects the record to still point at the building just finished, because the new one is taken
// from the index after it. If the index had already moved from 0 to 1, building 2 would be made
// instead of building 1.
void HomeBuildingController::SpawnedNewBuilding() {
    if (!constructionObjects.empty()) {
        if (constructionObjects.front()) engine::Object::Destroy(constructionObjects.front());
        constructionObjects.erase(constructionObjects.begin());
    }
    HomeBuildingData& data = DataShortcut::HomeBuilding();
    const int next = data.CurrentBuildingIndex + 1;
    const auto& definition = HomeDefinition();
    if (next < 0 || static_cast<std::size_t>(next) >= definition.data.size()) return;
    const engine::Template* prefab =
        engine::Resources::LoadTemplate(definition.data[static_cast<std::size_t>(next)].prefab);
    if (prefab == nullptr) return;
    auto* building = InstantiateBuilding(*prefab, next, true, data)->GetComponent<BuildingObject>();
    if (building == nullptr) return;
    mBuildingObjects.push_back(building);
    // The new building gets the same set-up as at start, so its parts follow whatever the record
    // holds for that index.
    SetupBuildingParts(building, next, data);
}

void HomeBuildingController::OnGameStateChanged(Kestro::Services::GameStateChangedEvent e) {
    engine::Console::LogError(std::string("HomeController ") + Kestro::Services::ToString(e.previousState) + " " +
                              Kestro::Services::ToString(e.currentState));
}

// ---- Materials ----

std::shared_ptr<engine::Material> HomeMaterials::Load(const std::string& path) {
    // The map keeps a shared_ptr to each material, so a material stays alive after the last part
    // using it is gone.
    static std::map<std::string, std::shared_ptr<engine::Material>> loaded;
    if (path.empty()) return nullptr;
    // Indexing creates an empty slot for a new path, and the reference lets the material made
    // below be stored without a second lookup.
    auto& slot = loaded[path];
    if (slot) return slot;
    slot = std::make_shared<engine::Material>(path);
    // Each building has its own colour; a part being filled shows it paler.
    engine::Color colour{0.85f, 0.55f, 0.4f, 1.0f};
    if (path.find("Greenhouse") != std::string::npos) colour = {0.45f, 0.75f, 0.55f, 1.0f};
    if (path.find("Windmill") != std::string::npos) colour = {0.55f, 0.6f, 0.85f, 1.0f};
    // Tested last because it only lowers the alpha of the colour chosen above: a path with both
    // "Windmill" and "Fill" gives 0.55, 0.6, 0.85 at alpha 0.45.
    if (path.find("Fill") != std::string::npos) colour = {colour.r, colour.g, colour.b, 0.45f};
    slot->SetMainColor(colour);
    return slot;
}

}  // namespace Kestro::Building
