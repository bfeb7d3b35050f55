#pragma once
// The home buildings side by side: every building up to the current one with its parts in their
// saved state, later ones as construction placeholders, and the container sliding from one
// building to the next. A completed part is revealed with a punch and particles.
#include <memory>
#include <string>
#include <vector>

#include "framework/data/features/HomeBuildingData.h"
#include "framework/services/gamestate/GameState.h"
#include "platform/anim/Animator.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"

namespace engine {
class ParticleSystem;
class Transform;
class Template;
}  // namespace engine

// Colour and fill of one renderer: a part's fill block or one petal of the home flower.
class MaterialBlockColor final : public engine::Behaviour {
public:
    static constexpr float FillDuration = 0.0025f;
    static constexpr float CompleteFill = 1.15f;
    static const int Color1;     // "_FillPercent"
    static const int Color2;     // "_BaseColor"
    static const int MainTex;    // "_MainTex"
    static const int EdgeWidth;  // "_EdgeWidth"
    static const int EdgeColor;  // "_EdgeColor"

    // Each setter below finds the object's renderer first, so it works before Awake; on an object
    // without a renderer it does nothing (DirectUpdateFillViaMaterial still saves).
    void Awake() override;
    void SetColor(const engine::Color& color);
    // The built material when complete, else the fill material at filledValue with a green edge;
    // a building index the definition does not list gets no material.
    void SetMaterialForBuilding(int buildingIndex, bool isComplete, float filledValue);
    // Saves the fill of the part being filled in the record (force: set it, petalUpdate: petals
    // added, -1 for a completed part), then moves the material's fill by offset.
    void DirectUpdateFillViaMaterial(float offset, bool force, int petalUpdate);
    // The fill of the last DirectUpdateFillViaMaterial plus offset, shown through the block only.
    void UpDateFill(float offset);
    float CurrentFill() const { return _currentFill; }
    engine::Renderer* Renderer() {
        FindRenderers();
        return _rend;
    }

private:
    void FindRenderers();
    float _currentFill = 0.0f;
    engine::Renderer* _rend = nullptr;
    engine::MaterialPropertyBlock _mpb;
    engine::SkinnedMeshRenderer* _mPetals = nullptr;
};

namespace Kestro::Building {

enum class ScaleOnFillCompleteDirection { X = 0, Y = 1, Z = 2 };

struct PartData {
    int partID = 0;
    int totalPetalRequired = 1;
    float shaderFillThreshold = 0.0f;
    ScaleOnFillCompleteDirection scaleDirection = ScaleOnFillCompleteDirection::Y;
    engine::Vector3 scaleRoot = engine::Vector3::one();
    engine::Animator* animator = nullptr;
    engine::Transform* fillTransform = nullptr;
    MaterialBlockColor* materialBlockColor = nullptr;
    engine::ParticleSystem* fillCompleteParticle = nullptr;
};

class BuildingObject final : public engine::Behaviour {
public:
    static const int Idle;
    static constexpr float PunchScale = 1.25f;
    static constexpr float PunchDuration = 0.25f;

    int folderBuildingIndex = 0;
    std::vector<::Kestro::Building::PartData> mPartData;
    const std::vector<::Kestro::Building::PartData>& PartData() const { return mPartData; }

    // Listens for completed parts from then on.
    void Start() override;
    // Each part's fill block, in part order; null for a part without one.
    std::vector<engine::Transform*> FillPositions() const;
    // Reveals the part with a punch and its particles and shows the next part's fill block.
    // Ignores the building's last part (it shows built from the next set-up of the scene) and a
    // part index out of range. Every building hears every completion, whichever building the
    // part was in.
    void OnPartFillComplete(BuildingFillData e);
};

// The buildings, their placement and the flower: HomeScene::Build sets the container and sky.

class HomeBuildingController final : public engine::Behaviour {
public:
    static const int Idle;
    static constexpr float BuildingSpacing = 30.0f;
    static constexpr float SwitchDuration = 1.0f;
    static constexpr engine::Vector3 PetalPosition{0.0f, -4.7f, -7.15f};
    static constexpr float PetalScale = 4.0f;
    static constexpr float PetalAppear = 0.25f;

    engine::Transform* mBuildingContainer = nullptr;
    engine::Transform* mSkyBoxObject = nullptr;

    const std::vector<BuildingObject*>& BuildingObjects() const { return mBuildingObjects; }
    const std::vector<engine::GameObject*>& ConstructionObjects() const { return constructionObjects; }
    int ViewIndex() const { return _currentBuildingIndex; }

    // Builds the buildings, looks at the current one, brings the flower when petals are left and
    // listens for state changes, completed parts and switch requests.
    void Start() override;
    // Every building up to the record's current one built to its saved state, the rest as
    // placeholders; a missing template is logged and its building left out. Call once.
    void CreateHomeBuilding();
    // The copy under the container at its saved place, one BuildingSpacing apart per index;
    // unlocked buildings take their own saved pose, placeholders the shared one.
    engine::GameObject* InstantiateBuilding(const engine::Template& prefab, int index, bool isUnlocked,
                                            HomeBuildingData& data);
    // Parts completed show built, the part being filled its fill block, later parts nothing.
    void SetupBuildingParts(BuildingObject* building, int index, HomeBuildingData& data);
    // Slides the container and the sky to the building (clamped to 0..2) over time seconds.
    void MoveToBuilding(int index, float time);
    void SwitchBuildingEventHandler(SwitchBuildingEvent e);
    // One building on in the direction's sign (0 stays), never past the first or the third. The
    // view only: the record's current building does not change.
    void MoveToNextBuilding(int direction);
    // Brings the flower when the record has petals to spend.
    void CheckToShowPetal();
    // A new flower in front of the building, and "Home" closed; a missing template is logged.
    void SpawnPetals();
    // After a building's last part, the next building replaces the first placeholder.
    void OnPartFillComplete(BuildingFillData e);
    void SpawnedNewBuilding();
    // Logs every state change (as an error line, though nothing is wrong).
    void OnGameStateChanged(Kestro::Services::GameStateChangedEvent e);

private:
    std::vector<BuildingObject*> mBuildingObjects;
    std::vector<engine::GameObject*> constructionObjects;
    float _skyBoxPositions[3] = {3.0f, 0.0f, -3.0f};
    float _containerPositions[3] = {0.0f, -30.0f, -60.0f};
    int _currentBuildingIndex = 0;
};

}  // namespace Kestro::Building

// The building materials by resource path, made on first ask: a built and a fill colour per
// building, which the drawing shows. One material per path for the whole process (shared by every
// part that uses it); null for an empty path.
namespace Kestro::Building::HomeMaterials {
std::shared_ptr<engine::Material> Load(const std::string& path);
}
