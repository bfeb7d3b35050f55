/*
 * Turns taps on the home flower into progress on the current building. A tap starts an endless
 * shake whose update callback also times the throws. Each throw leans a petal out, flies it to the
 * current part and puts a pooled petal in its slot. Arrivals do the bookkeeping: they read the
 * shared building record afresh, then add to the part or complete it, which stops the spin or
 * sends the flower away. Since tweens and waits can outlive the flower or a petal, their callbacks
 * hold Refs and test them before use.
 */
#include "features/home/HomePetal.h"

#include <algorithm>
#include <string>

#include "features/home/HomeBuildingPanel.h"
#include "features/home/HomeBuildingView.h"
#include "features/home/HomeController.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "framework/tessara/tweenextra/AnimatorExtension.h"
#include "gameplay/levels/Const.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Graphic.h"

using engine::Vector3;
using Kestro::Extensions::AnimatorExtension;
using Kestro::Services::BehaviourEventBusExtensions;
using Kestro::Services::EventAction;

namespace {

Kestro::Services::IPrefabPoolService& Pool() { return Core::ScenePool(); }

HomeBuildingData& Record() { return DataShortcut::HomeBuilding(); }

// The part being filled of the current building, or null when there is none left to fill.
const Kestro::Building::PartData* CurrentPart(Kestro::Building::BuildingObject** buildingOut = nullptr) {
    HomeBuildingData& data = Record();
    auto* controller = Core::HomeController<Kestro::Controller::HomeController>();
    if (controller == nullptr || controller->HomeBuildingController() == nullptr) return nullptr;
    const auto& buildings = controller->HomeBuildingController()->BuildingObjects();
    const int b = data.CurrentBuildingIndex;
    // Both the scene's building list and the saved record must cover this index, since the two
    // come from different places and may differ in length.
    if (b < 0 || static_cast<std::size_t>(b) >= buildings.size() ||
        static_cast<std::size_t>(b) >= data.TotalBuildingBuilt.size())
        return nullptr;
    Kestro::Building::BuildingObject* building = buildings[static_cast<std::size_t>(b)];
    // The number of parts already built doubles as the index of the next one: with 2 built, part 2
    // (the third) is being filled. Once all are built the index equals the list's size and the
    // check below returns null.
    const int p = data.TotalBuildingBuilt[static_cast<std::size_t>(b)];
    if (building == nullptr || p < 0 || static_cast<std::size_t>(p) >= building->FillPositions().size() ||
        static_cast<std::size_t>(p) >= building->PartData().size())
        return nullptr;
    // Written only on success, so a caller should start its pointer at null.
    if (buildingOut) *buildingOut = building;
    return &building->PartData()[static_cast<std::size_t>(p)];
}

}  // namespace

void HomePetal::Start() {
    engine::RequireWired(this, petalAnimator, "petalAnimator");
    engine::RequireWired(this, mRotateTransform, "mRotateTransform");
    engine::RequireWired(this, textPetal, "textPetal");
    engine::RequireWired(this, title, "title");
    engine::RequireWired(this, pistil, "pistil");
    StartAsync().Forget();
}

engine::Task<> HomePetal::StartAsync() {
    // The flower may be destroyed during either wait, so self is tested after each one before a
    // member is touched.
    engine::Ref<HomePetal> self(this);
    co_await engine::NextFrame(engine::LoopTiming::EndOfFrame);
    if (!self) co_return;
    _singlePetalPrefab = engine::Resources::LoadTemplate(Core::Definition().HomeBuilding().singlePetalPrefab);
    if (_singlePetalPrefab) Pool().WarmupCapacity(_singlePetalPrefab, PoolWarmup);
    AnimatorExtension::PlayManual(petalAnimator, _petalOff, -1.0f);
    co_await engine::NextFrame(engine::LoopTiming::EndOfFrame);
    if (!self) co_return;
    InitHomePetals();
}

void HomePetal::OnEnable() {
    // OnPartBuildComplete is overloaded, so the cast picks the event form. OnDisable has to name
    // the same overload for the two bindings to match.
    BehaviourEventBusExtensions::EventSubscribe<BuildingFillData>(
        this, EventAction<BuildingFillData>::Bind<static_cast<void (HomePetal::*)(BuildingFillData)>(
                  &HomePetal::OnPartBuildComplete)>(this));
}

void HomePetal::OnDisable() {
    BehaviourEventBusExtensions::EventUnsubscribe<BuildingFillData>(
        this, EventAction<BuildingFillData>::Bind<static_cast<void (HomePetal::*)(BuildingFillData)>(
                  &HomePetal::OnPartBuildComplete)>(this));
    // The throw timer lives in this tween's update callback, so killing it ends the throwing too.
    _rotateTween.Kill();
}

void HomePetal::InitHomePetals() {
    // The petal list has to be filled before SetColor, which pairs colours with its entries.
    SetPetalData();
    using Main::Scripts::Definitions::Const;
    // Each colour gets a random key and sorting by key shuffles them. The first ColourCount are
    // kept, so no entry of the base list is used twice; a shorter list simply gives fewer colours.
    std::vector<std::pair<float, engine::Color>> keyed;
    for (const engine::Color& colour : Const::BASE_COLORS) keyed.emplace_back(engine::Random::value(), colour);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    _colorsList.clear();
    for (std::size_t i = 0; i < keyed.size() && i < ColourCount; ++i) _colorsList.push_back(keyed[i].second);
    SetColor();
    SetValueText(Record().TotalCollectedPeta);
}

void HomePetal::SetPetalData() {
    for (engine::SpringBones* bones : gameObject()->GetComponentsInChildren<engine::SpringBones>()) {
        // The leaf is the second child. A petal without one is still listed, with a null colour,
        // so it can be thrown like the others.
        engine::Transform* t = bones->transform();
        MaterialBlockColor* colour =
            t->ChildCount() > 1 ? t->GetChild(1)->gameObject()->GetComponent<MaterialBlockColor>() : nullptr;
        _petalData.emplace_back(bones, colour);
    }
}

void HomePetal::SetColor() {
    for (std::size_t i = 0; i < _colorsList.size() && i < _petalData.size(); ++i)
        if (_petalData[i].second) _petalData[i].second->SetColor(_colorsList[i]);
}

void HomePetal::SetValueText(int value) { textPetal->SetText(std::to_string(value)); }

void HomePetal::OnPointerClick(const engine::PointerEventData&) {
    if (leaving_) return;
    title->SetActive(false);
    Rotate();
}

void HomePetal::Rotate() {
    textPetal->gameObject()->SetActive(true);
    title->SetActive(false);
    AnimatorExtension::SetState(petalAnimator, _petalOn);
    // Lets arrivals count again after a completed part; until this point OnPetalArrived discards
    // them.
    _fillCompleteFlag = false;
    // A tap during a spin restarts it: the old tween goes first, so two never throw side by side,
    // and the wait for the next petal begins again from zero.
    _rotateTween.Kill();
    _elapsed = 0.0f;
    engine::Ref<HomePetal> self(this);
    _rotateTween = engine::Tweens::ShakeRotation(mRotateTransform, petalRotateDuration, targetRotation,
                                                 static_cast<int>(frequency), 90.0f, true)
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1)
                       .SetTarget(static_cast<const engine::Object*>(this))
                       .OnUpdate([self] {
                           if (!self) return;
                           self->_elapsed += engine::TweenRunner::CurrentDelta();
                           if (self->_elapsed >= self->spawnPetalCycle) {
                               // The overshoot is dropped, so one update throws at most one petal.
                               // With a cycle of 0.5 and steps of 0.2, the throw comes at 0.6 and
                               // the next count starts at 0, not 0.1.
                               self->_elapsed = 0.0f;
                               self->SpawnSinglePetal();
                           }
                       });
}

void HomePetal::StopRotate(bool stillAbleToFill) {
    _rotateTween.Kill();
    engine::Ref<HomePetal> self(this);
    // What follows waits for the petals to close. When the flower leaves, its 0.5 second shrink
    // comes after the 0.5 second closing, so the home screen shows about a second after the stop.
    AnimatorExtension::PlayManual(petalAnimator, _petalOff, CloseDuration).OnComplete([self, stillAbleToFill] {
        if (!self) return;
        if (stillAbleToFill) {
            self->title->SetActive(true);
        } else {
            self->Leave(true);
        }
    });
}

void HomePetal::Leave(bool showHome) {
    // A repeated call starts no second shrink, which would recycle the object twice, but its
    // request for the home screen is still honoured.
    if (leaving_) {
        if (showHome) Kestro::Home::ShowHomeAfterBuilding();
        return;
    }
    leaving_ = true;
    engine::Ref<HomePetal> self(this);
    engine::Tweens::Scale(transform(), 0.0f, LeaveDuration)
        .SetEase(engine::Ease::InBack)
        .SetTarget(static_cast<const engine::Object*>(transform()))
        .OnComplete([self, showHome] {
            if (!self) return;
            Pool().Recycle(self->gameObject());
            if (showHome) Kestro::Home::ShowHomeAfterBuilding();
        });
}

// OnPetalArrived calls this form directly, before it fires the event that reaches the other form.
void HomePetal::OnPartBuildComplete(bool lastPart) {
    _rotateTween.Kill();
    if (lastPart)
        Leave(false);
    else
        StopRotate(true);
}

void HomePetal::OnPartBuildComplete(BuildingFillData data) {
    _rotateTween.Kill();
    if (data.IsLastPart) {
        // The shrink is already running from the arrival; the home screen comes back at once.
        Leave(false);
        Kestro::Home::ShowHomeAfterBuilding();
    } else {
        StopRotate(true);
    }
}

int HomePetal::SelectPetalIndex() {
    // The indexes work like a bag: six petals give six throws without a repeat, then the bag is
    // refilled and reshuffled. The last of one round may also be the first of the next.
    if (_remainingIndexes.empty()) {
        for (int i = 0; i < static_cast<int>(_petalData.size()); ++i) _remainingIndexes.push_back(i);
        ShuffleList(_remainingIndexes);
    }
    if (_remainingIndexes.empty()) return -1;
    const int index = _remainingIndexes.front();
    _remainingIndexes.erase(_remainingIndexes.begin());
    return index;
}

void HomePetal::ShuffleList(std::vector<int>& list) {
    for (int n = static_cast<int>(list.size()); n > 1; --n) {
        // Swaps a random entry into the last open place, then shrinks the open range by one. j
        // must stay below n, because on the first pass list[n] lies past the end.
        const int j = engine::Random::Range(0, n);
        std::swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(n - 1)]);
    }
}

void HomePetal::SetupPetalObject(engine::Transform* petal, int boneIndex) {
    if (petal == nullptr || petal->ChildCount() < 2 || boneIndex < 0 || boneIndex >= ColourCount) return;
    auto* colour = petal->GetChild(1)->gameObject()->GetComponent<MaterialBlockColor>();
    if (colour && static_cast<std::size_t>(boneIndex) < _colorsList.size())
        colour->SetColor(_colorsList[static_cast<std::size_t>(boneIndex)]);
}

void HomePetal::AnimateBoneScaling(int boneIndex) {
    if (boneIndex < 0 || static_cast<std::size_t>(boneIndex) >= _petalData.size() ||
        !_petalData[static_cast<std::size_t>(boneIndex)].first)
        return;
    // During a throw this slot still holds the petal just released, as its successor is put in by
    // a later callback. So the flying petal shrinks to half size, not the new one.
    engine::Transform* t = _petalData[static_cast<std::size_t>(boneIndex)].first->transform();
    engine::Tweens::Scale(t, Vector3::one() * 0.5f, scaleDuration).SetTarget(static_cast<const engine::Object*>(t));
}

void HomePetal::SpawnSinglePetal() {
    const int i = SelectPetalIndex();
    if (i < 0 || _petalData[static_cast<std::size_t>(i)].first == nullptr) return;
    engine::Transform* petal = _petalData[static_cast<std::size_t>(i)].first->transform();
    // Kept for the successor, which must point the same way as the petal that left.
    const engine::Quaternion rotation = petal->LocalRotation();
    Vector3 dir = petal->Right();
    dir.y = 0.0f;
    // The lean is kept level. A right axis of (0.6, 0.8, 0) becomes (1, 0, 0), so the petal shifts
    // by -0.25 in x; an axis pointing straight up leaves no level direction and gives no lean.
    dir = dir.magnitude() <= 1e-5f ? Vector3::zero() : dir.normalized();
    engine::Ref<HomePetal> self(this);
    engine::Ref<engine::Transform> thrown(petal);
    engine::Tweens::LocalMove(petal, petal->LocalPosition() - dir * LeanDistance, petalDelayBeforeFill)
        .SetTarget(static_cast<const engine::Object*>(petal))
        .OnComplete([self, thrown, i, rotation] {
            // Either one may be gone by the end of the lean; the throw is then dropped.
            if (!self || !thrown) return;
            self->SetupPetalObject(thrown.Get(), i);
            self->AnimateBoneScaling(i);
            self->UpdateBuildingFill(thrown.Get());
            // A new petal grows in its place.
            engine::Tweens::DelayedCall(0.0f, [self, i, rotation] {
                if (!self || self->_singlePetalPrefab == nullptr) return;
                engine::GameObject* grown = Pool().Spawn(self->_singlePetalPrefab);
                engine::Transform* t = grown->transform();
                MaterialBlockColor* colour =
                    t->ChildCount() > 1 ? t->GetChild(1)->gameObject()->GetComponent<MaterialBlockColor>() : nullptr;
                // From here on the slot stands for the new petal, so the next throw of index i
                // takes this one. Its leaf is not coloured here; SetupPetalObject does that when
                // it is thrown.
                self->_petalData[static_cast<std::size_t>(i)] = {grown->GetComponent<engine::SpringBones>(), colour};
                t->SetParent(self->petalAnimator->transform(), false);
                // The local pose is set after parenting, so it counts from the animator's
                // transform. The petals grown here share that origin and differ by rotation.
                t->SetLocalPosition(Vector3::zero());
                t->SetLocalRotation(rotation);
                t->SetLocalScale(Vector3::zero());
                engine::Tweens::Scale(t, Vector3::one(), self->scaleDuration)
                    .SetTarget(static_cast<const engine::Object*>(t));
            }).SetTarget(static_cast<const engine::Object*>(self.Get()));
        });
}

void HomePetal::UpdateBuildingFill(engine::Transform* petal) {
    const Kestro::Building::PartData* part = CurrentPart();
    if (part == nullptr || part->fillTransform == nullptr) return;
    if (part->materialBlockColor) {
        engine::Transform* block = part->materialBlockColor->transform();
        const Vector3 scale = block->LocalScale();
        // A brief swell of 0.5% and back, 0.2 seconds in all. It ends at scaleRoot rather than the
        // scale just read, so overlapping pulses cannot leave the block enlarged.
        engine::Sequence::Create()
            .Append(engine::Tweens::Scale(block, scale * 1.005f, 0.1f))
            .Append(engine::Tweens::Scale(block, part->scaleRoot, 0.1f))
            .SetTarget(static_cast<const engine::Object*>(block));
    }
    engine::Ref<HomePetal> self(this);
    engine::Ref<engine::Transform> flying(petal);
    // The target is read once at launch, so the petal does not follow a part that moves. With the
    // default base time the flight takes 4 * 0.15 = 0.6 seconds.
    AutoBezierMovement::DoPathCustom(petal, petal->Position(), part->fillTransform->Position(),
                                     FlightStretch * timeMovePetalToTarget, [self, flying] {
                                         if (!flying) return;
                                         // If the flower is gone, the petal still returns to the
                                         // pool but adds nothing to the part.
                                         if (self)
                                             self->OnPetalArrived(flying.Get());
                                         else
                                             Pool().Recycle(flying->gameObject());
                                     });
}

void HomePetal::OnPetalArrived(engine::Transform* petal) {
    // Petals still in the air when a part is completed end here, so they neither complete it again
    // nor spill into the next part before a new tap.
    if (_fillCompleteFlag) {
        Pool().Recycle(petal->gameObject());
        return;
    }
    HomeBuildingData& data = Record();
    Kestro::Building::BuildingObject* building = nullptr;
    // The part is looked up again on landing, so a petal counts towards the part current now, not
    // the one it was aimed at.
    const Kestro::Building::PartData* part = CurrentPart(&building);
    if (part == nullptr || part->materialBlockColor == nullptr) {
        Pool().Recycle(petal->gameObject());
        return;
    }
    // Has to come before FillStatus is indexed below.
    data.InitializeDictFill();
    const int b = data.CurrentBuildingIndex;
    const int p = data.TotalBuildingBuilt[static_cast<std::size_t>(b)];
    const auto* saved = data.FillStatus[static_cast<std::size_t>(b)].Find(p);
    const int petals = saved ? saved->first : 0;
    // A part needing 10 petals gains a tenth for each arrival that finds 0 to 9 saved. The arrival
    // that finds 10 completes it and is not taken from the player's count.
    if (petals < part->totalPetalRequired) {
        part->materialBlockColor->DirectUpdateFillViaMaterial(
            1.0f / static_cast<float>(std::max(1, part->totalPetalRequired)), false, 1);
        // The count stops at zero. Petals already flying when it gets there still fill the part,
        // at no cost.
        if (data.TotalCollectedPeta > 0) {
            data.TotalCollectedPeta -= 1;
            SetValueText(data.TotalCollectedPeta);
            if (data.TotalCollectedPeta == 0) StopRotate(false);
        }
    } else {
        // Set before the calls below, so other petals landing from now on are discarded.
        _fillCompleteFlag = true;
        part->materialBlockColor->DirectUpdateFillViaMaterial(MaterialBlockColor::CompleteFill, true, -1);
        const bool lastPart = p >= static_cast<int>(building->PartData().size()) - 1;
        // The direct call comes before the event, so after a last part the shrink has begun when
        // the event form runs, and that form's Leave returns early. p and lastPart are worked out
        // before UpdateBuildingProgress, so they describe the part just finished.
        OnPartBuildComplete(lastPart);
        Core::Event().Fire(BuildingFillData{p, lastPart});
        data.UpdateBuildingProgress();
    }
    Pool().Recycle(petal->gameObject());
}

// ---- AutoBezierMovement ----

void AutoBezierMovement::DoPathCustom(engine::Transform* transform, Vector3 pointA, Vector3 pointB, float duration,
                                      std::function<void()> onComplete) {
    Vector3 c1, c2;
    CalculateControlPoints(pointA, pointB, 1.0f, c1, c2);
    std::vector<Vector3> path;
    // The curve is reduced to four points at equal steps of t, both ends included, and BezierMove
    // receives those instead of the control points.
    for (float t : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f})
        path.push_back(CalculateCubicBezierPoint(t, pointA, c1, c2, pointB));
    engine::Tween move = Tessara::TweenExtra::AnimatorExtension::BezierMove(transform, path, duration);
    if (onComplete) move.OnComplete(std::move(onComplete));
}

void AutoBezierMovement::CalculateControlPoints(Vector3 a, Vector3 b, float curvature, Vector3& c1, Vector3& c2) {
    const Vector3 d = b - a;
    const float length = d.magnitude();
    // With both ends at one place there is no direction to divide out; zero gives no sideways
    // push.
    const Vector3 u = length <= 1e-5f ? Vector3::zero() : d / length;
    const float m = length * 0.25f * curvature;
    // a + d is simply b. For a flight of (0, 0, 4) the push is (0, 1, 0) * 1, so from the origin
    // the control points lie at (0, 1, 4) and the path arches upwards. A flight straight along x
    // gets no push and stays a line.
    c1 = a + d + Vector3{0.0f, u.z, u.y} * m;
    c2 = c1;
}

Vector3 AutoBezierMovement::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    const float u = 1.0f - t;
    // The four weights add up to 1. At t = 1/3 they are 8, 12, 6 and 1 parts of 27; with both
    // control points near the end, 19/27 of the weight is already there, so the early points lie
    // well along the path.
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}
