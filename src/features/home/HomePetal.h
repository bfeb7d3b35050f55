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
    static constexpr int PoolWarmup = 20;
    static constexpr float CloseDuration = 0.5f;
    static constexpr float LeaveDuration = 0.5f;
    static constexpr float LeanDistance = 0.25f;
    static constexpr float FlightStretch = 4.0f;
    static constexpr int ColourCount = 6;

    engine::Animator* petalAnimator = nullptr;
    engine::Transform* mRotateTransform = nullptr;
    engine::Text* textPetal = nullptr;
    engine::GameObject* title = nullptr;
    engine::GameObject* pistil = nullptr;
    std::vector<std::pair<engine::SpringBones*, MaterialBlockColor*>> _petalData;
    float scaleDuration = 0.25f;
    float timeMovePetalToTarget = 0.15f;
    float petalRotateDuration = 1.25f;
    engine::Vector3 targetRotation{};
    float frequency = 0.0f;
    float petalDelayBeforeFill = 0.0f;
    float spawnPetalCycle = 0.0f;

    const int _petalOn = engine::Animator::StringToHash("PetalOn");
    const int _petalOff = engine::Animator::StringToHash("PetalOff");

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;

    void InitHomePetals();
    void SetPetalData();
    void SetColor();
    void SetValueText(int value);
    void Rotate();
    void StopRotate(bool stillAbleToFill);
    void OnPartBuildComplete(bool lastPart);
    void OnPartBuildComplete(BuildingFillData data);
    int SelectPetalIndex();
    static void ShuffleList(std::vector<int>& list);
    void SetupPetalObject(engine::Transform* petal, int boneIndex);
    void AnimateBoneScaling(int boneIndex);
    void SpawnSinglePetal();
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
    bool _leaving = false;
};

// The curved flight of a petal from the flower to a building part.
class AutoBezierMovement {
public:
    static void DoPathCustom(engine::Transform* transform, engine::Vector3 pointA, engine::Vector3 pointB,
                             float duration, std::function<void()> onComplete);
    static void CalculateControlPoints(engine::Vector3 a, engine::Vector3 b, float curvature, engine::Vector3& c1,
                                       engine::Vector3& c2);
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2, engine::Vector3 p3);
};
