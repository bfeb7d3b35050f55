#pragma once
// The home flower: it shows the petals left to spend; a tap makes it spin, and while it spins it
// throws one petal at a time along a curve into the part of the building being filled. A part
// that holds its petals is completed by the next arrival; the flower then waits for a tap, or
// leaves when the part was its building's last or the petals run out.
#include <functional>
#include <utility>
#include <vector>

#include "framework/data/features/HomeBuildingData.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SpringBones.h"
#include "platform/async/Task.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace engine {
class Template;
class Text;
class Transform;
}  // namespace engine
class MaterialBlockColor;

class HomePetal final : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    // Petals made ahead in the scene pool; the flower's own petals, each a child with spring bones.
    static constexpr int PoolWarmup = 20;
    // Seconds to close the petals and to shrink away; how far a petal leans out before its throw;
    // a flight lasts FlightStretch times timeMovePetalToTarget.
    static constexpr float CloseDuration = 0.5f;
    static constexpr float LeaveDuration = 0.5f;
    static constexpr float LeanDistance = 0.25f;
    static constexpr float FlightStretch = 4.0f;
    // Petals on the flower, each its own colour.
    static constexpr int ColourCount = 6;

    engine::Animator* petalAnimator = nullptr;
    engine::Transform* mRotateTransform = nullptr;
    engine::Text* textPetal = nullptr;
    engine::GameObject* title = nullptr;
    engine::GameObject* pistil = nullptr;
    // Each petal's bones and leaf colour, in the order found; a thrown petal's entry is replaced
    // by the one grown in its place.
    std::vector<std::pair<engine::SpringBones*, MaterialBlockColor*>> _petalData;
    // Seconds: a petal's growth, a flight's base, one shake of the spin.
    float scaleDuration = 0.25f;
    float timeMovePetalToTarget = 0.15f;
    float petalRotateDuration = 1.25f;
    // The spin's shake (degrees per axis) and its vibrato (shakes per second).
    engine::Vector3 targetRotation{};
    float frequency = 0.0f;
    // Seconds a petal leans before it flies, and between two throws while spinning.
    float petalDelayBeforeFill = 0.0f;
    float spawnPetalCycle = 0.0f;

    const int _petalOn = engine::Animator::StringToHash("PetalOn");
    const int _petalOff = engine::Animator::StringToHash("PetalOff");

    // Stops the game when a wired part is missing; two frames later warms the petal pool, closes
    // the petals and colours them (InitHomePetals).
    void Start() override;
    // Listens for completed parts (BuildingFillData) while enabled; disabling also stops the spin.
    void OnEnable() override;
    void OnDisable() override;
    // Starts the spin; ignored once the flower is leaving.
    void OnPointerClick(const engine::PointerEventData& eventData) override;

    // Finds the petals, gives them six of the base colours in a random order (the shared
    // generator's) and shows the record's petal count.
    void InitHomePetals();
    // Adds every spring-bone child to the petal list; call once, a second call lists them twice.
    void SetPetalData();
    void SetColor();
    void SetValueText(int value);
    // Opens the petals and spins without end, throwing a petal every spawnPetalCycle seconds.
    void Rotate();
    // Stops the spin and closes the petals; then the prompt shows again, or without
    // stillAbleToFill the flower leaves and the home screen comes.
    void StopRotate(bool stillAbleToFill);
    // A part is done: the last part makes the flower leave, any other waits for a tap. The event
    // form also brings the home screen at once after the last part.
    void OnPartBuildComplete(bool lastPart);
    void OnPartBuildComplete(BuildingFillData data);
    // The next petal to throw, each once before any again, in a shuffled order; -1 with no petals.
    int SelectPetalIndex();
    // Shuffles in place with the shared generator.
    static void ShuffleList(std::vector<int>& list);
    // Colours a thrown petal as its place on the flower; a bad index or a petal without its leaf
    // does nothing.
    void SetupPetalObject(engine::Transform* petal, int boneIndex);
    void AnimateBoneScaling(int boneIndex);
    // Leans the next petal out, throws it at the part being filled and grows a new one in its
    // place from the pool.
    void SpawnSinglePetal();
    // Flies the petal to the part being filled; with no part left to fill it stays where it is.
    // On arrival it is recycled into the pool after adding one petal to the part (and taking one
    // from the record's count), or, on a full part, completing it and firing BuildingFillData.
    void UpdateBuildingFill(engine::Transform* petal);

    bool IsSpinning() const { return _rotateTween.IsActive(); }
    const std::vector<engine::Color>& Colours() const { return _colorsList; }

private:
    engine::Task<> StartAsync();
    void OnPetalArrived(engine::Transform* petal);
    // Shrinks away and goes back to the pool, once however often asked.
    void Leave(bool showHome);

    const engine::Template* _singlePetalPrefab = nullptr;
    std::vector<engine::Color> _colorsList;
    bool _fillCompleteFlag = false;
    std::vector<int> _remainingIndexes;
    engine::Tween _rotateTween;
    float _elapsed = 0.0f;
    bool leaving_ = false;
};

// The curved flight of a petal from the flower to a building part.
class AutoBezierMovement {
public:
    // Moves the transform from pointA to pointB along the curve over duration; onComplete (may be
    // empty) fires when the move ends.
    static void DoPathCustom(engine::Transform* transform, engine::Vector3 pointA, engine::Vector3 pointB,
                             float duration, std::function<void()> onComplete);
    // Both control points at b, pushed sideways by a quarter of the distance times curvature;
    // a and b at one place give c1 = c2 = b.
    static void CalculateControlPoints(engine::Vector3 a, engine::Vector3 b, float curvature, engine::Vector3& c1,
                                       engine::Vector3& c2);
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2, engine::Vector3 p3);
};
