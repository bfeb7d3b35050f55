// The tray: collections into pots, their places in the slots, merges of three and the undo of a
// collection.
#include "framework/effects/FxKeys.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/VectorExtension.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/Item.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/controller/GameHooks.h"
#include "gameplay/controller/ParticleColorHelper.h"
#include "gameplay/levels/Const.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

using Main::Scripts::AnimationHandler::ParticleColorHelper;
using Main::Scripts::Gameplay::BoardRuntime;
using Main::Scripts::Gameplay::FlowerEntry;
using Main::Scripts::Gameplay::GameHooks;
using Main::Scripts::Gameplay::Item;

namespace {

// Hashed once at start-up, so cloning a dummy pot does not hash the state's name again.
const int PotHide = engine::Animator::StringToHash(Main::Scripts::Definitions::AnimationHash::potHide);

// The scale applies to all three axes: a single take uses 1.0 and a finished merge 1.2. An effect
// without a colour helper keeps its own colours.
engine::GameObject* SpawnCollectEffect(engine::Vector3 at, float scale, engine::Transform* parent,
                                       const engine::Color& color) {
    engine::GameObject* fx = BoardRuntime::Current().SpawnFx(Kestro::FxKeys::Game::FlorelCollected, at,
                                                             engine::Vector3{scale, scale, scale}, parent, true, true);
    if (auto* helper = ParticleColorHelper::On(fx)) helper->ChangeColor(color);
    return fx;
}

}  // namespace

// Takes the flower off a cell into a new pot. False means nothing was taken and no state but the
// tray's sweep has changed. On success the pot has its place in the tray before its animation
// starts, so a quick second tap already sees the tray with this pot in it. The take then ends
// either in a merge or as a step that can be undone.
bool GameController::CollectItem(GridItem* gridItem, const std::vector<GridItem*>& unlocking) {
    if (resetting_ || gridItem == nullptr || gridItem->itemListener() == nullptr) return false;
    // Swept before the room is counted, so that handles to pots the pool took back do not make the
    // tray look full.
    tray_.Sweep();
    if (tray_.IsFull(m_CollectSlots.size())) return false;
    ++m_TotalFlowers;
    auto* listener = gridItem->itemListener();
    Item* flower = listener->handler();
    // Held as a value for the rest of the take: the effect, the pot and the search for equal
    // colours all use it.
    const FlowerEntry entry = listener->GetColor();

    SpawnCollectEffect(gridItem->GetPosition() + engine::Vector3::up() * 0.5f, 1.0f, m_AnimationHolder, entry.color);

    // Only a starting position, at the index after the pots held now; Place below decides the real
    // slot.
    engine::Transform* freeSlot = m_CollectSlots[tray_.Count()].Get();
    auto* pot = BoardRuntime::Spawn<ItemCollected>(m_PfbItemCollected, m_AnimationHolder,
                                                   freeSlot ? freeSlot->Position() : engine::Vector3{});
    if (pot == nullptr) throw engine::InvalidOperationException("The pot template has no ItemCollected");
    pot->SetHost(*this)->SetColor(entry.colorId, entry.color);

    // The new pot jumps straight to its slot, while the sort slides the pots that had to make
    // room.
    if (const auto at = tray_.Place(pot)) {
        if (engine::Transform* slot = m_CollectSlots[*at].Get()) pot->transform()->SetPosition(slot->Position());
        SortingItemCollected();
    }

    // Runs ahead of the merge branch, so locks break whether or not this take completes a triple.
    // Neighbours that are null or hold no item are passed over.
    for (GridItem* neighbour : unlocking)
        if (neighbour != nullptr && neighbour->itemListener() != nullptr)
            if (Item* locked = neighbour->itemListener()->handler()) locked->BreakLock(m_AnimationHolder);

    const std::vector<PotRef> same = tray_.Unqueued(entry.colorId);

    if (same.size() == Main::Scripts::Gameplay::TrayModel::MergeSize) {
        // The triple's earlier takes leave the undo history here, and the new pot never enters it
        // because this branch returns before RecordTake. Otherwise an undo could reach for a pot
        // that is being merged.
        history_.Forget(same);
        tray_.QueueMerge(same);
        // The callback names no triple: when the pot's animation reports back, it plays whichever
        // one the tray hands out then.
        auto merge = InAttempt([](GameController& controller) { controller.MergeGroupCollectible(); });
        pot->PlayCollecting<GameController>(
            flower, this, engine::Delegate<void(GameController*)>([merge](GameController*) { merge(); }));
        return true;
    }

    history_.RecordTake(pot, gridItem);
    auto sort = InAttempt([](GameController& controller) { controller.SortingItemCollected(); });
    pot->PlayCollecting<GameController>(flower, this,
                                        engine::Delegate<void(GameController*)>([sort](GameController*) { sort(); }));

    // A waiting merge will use up pots, so the tray is not reported full. Otherwise a full tray of
    // 7 reports that a slot is for sale, and one of 14 that none is.
    if (!tray_.Merges().empty()) return true;
    if (tray_.IsFull(m_CollectSlots.size()))
        GameHooks::ReportTrayFull(m_CollectSlots.size() < static_cast<size_t>(MaxSlots));
    return true;
}

// The token is taken now, not when the callback runs. A callback left over from an ended attempt
// therefore sees its own cancelled token and does nothing, even if a new attempt is already under
// way.
std::function<void()> GameController::InAttempt(std::function<void(GameController&)> callback) {
    return [self = engine::Ref<GameController>(this), token = AttemptToken(), callback = std::move(callback)] {
        if (self && !token.IsCancellationRequested()) callback(*self);
    };
}

// Slides each pot to the slot of its index in the tray. It is safe to repeat, since pots already
// in place are skipped, so it is called after any change of order.
void GameController::SortingItemCollected() {
    tray_.Sweep();
    const engine::CancellationToken attempt = AttemptToken();
    const auto& pots = tray_.Pots();
    for (size_t i = 0; i < pots.size() && i < m_CollectSlots.size(); ++i) {
        ItemCollected* pot = pots[i].Get();
        engine::Transform* slot = m_CollectSlots[i].Get();
        if (slot == nullptr) continue;
        const engine::Vector3 target = slot->Position();
        // Within 0.5 units counts as in place. At the scene's spacing of 1.2 a pot one slot off is
        // still moved.
        if (Kestro::Extensions::VectorExtension::Approx(pot->transform()->Position(), target, 0.5f)) continue;
        engine::Transform* inner = pot->original();
        // The turn is added to the angle the inner model has now: from a y of 30 it ends at 210.
        const engine::Vector3 e = inner ? inner->LocalEulerAngles() : engine::Vector3{};
        engine::Tweens::Move(pot->transform(), target, 0.5f).SetEase(engine::Ease::OutCubic).SetCancellation(attempt);
        // When UpdatePosition returns true the pot gets the slide alone, without the half turn
        // below.
        if (pot->UpdatePosition(target + engine::Vector3{0.0f, 0.6f, 0.0f})) continue;
        pot->TurnOnSpringBones();
        engine::Ref<engine::Transform> innerRef(inner);
        engine::Ref<ItemCollected> potRef(pot);
        // The half turn takes 0.5 s and the springs stay on for 0.2 s more, going off at 0.7 s.
        // With the pot as its target, the sequence is also ended by the Kill in HandleRewound.
        engine::Sequence::Create()
            .Append(engine::Tweens::Float(0.0f, 180.0f, 0.5f,
                                          [innerRef, e](float turn) {
                                              if (innerRef) innerRef->SetLocalEulerAngles({e.x, e.y + turn, e.z});
                                          })
                        .SetEase(engine::Ease::Linear))
            .AppendInterval(0.2f)
            .AppendCallback([potRef] {
                if (potRef) potRef->TurnOffSpringBones();
            })
            .SetTarget(pot)
            .SetCancellation(attempt);
    }
}

// Lifts the triple, draws the outer two onto the middle one and then passes the group to
// FillToPicture. With no merge waiting it does nothing.
void GameController::MergeGroupCollectible() {
    if (tray_.Merges().empty()) return;
    std::vector<PotRef> queued = tray_.TakeMerge();
    std::vector<ItemCollected*> triple;
    for (const PotRef& pot : queued)
        if (pot) triple.push_back(pot.Get());
    std::vector<engine::Vector3> raised;
    // All targets are worked out before any tween starts, because the outer pots need the middle
    // one's raised place. The offset lifts a pot by 1 and shifts it 0.5 up the screen.
    for (ItemCollected* pot : triple) {
        pot->TurnOnSpringBones();
        raised.push_back(pot->transform()->Position() + engine::Vector3{0.0f, 1.0f, 0.5f});
    }

    const engine::CancellationToken attempt = AttemptToken();
    engine::Sequence main = engine::Sequence::Create();
    for (size_t k = 0; k < triple.size(); ++k)
        main.Insert(0.0f, engine::Tweens::Move(triple[k]->transform(), raised[k], 0.2f).SetEase(engine::Ease::OutBack));
    // The pots rise from 0 to 0.2 s and meet from 0.2 to 0.4 s. If a handle has died, the rest
    // only rise, and FillToPicture then turns the group away.
    if (triple.size() == 3) {
        main.Insert(0.2f,
                    engine::Tweens::Move(triple[0]->transform(), raised[1], 0.2f).SetEase(engine::Ease::OutCubic));
        main.Insert(0.2f,
                    engine::Tweens::Move(triple[2]->transform(), raised[1], 0.2f).SetEase(engine::Ease::OutCubic));
    }
    auto fill = InAttempt([queued](GameController& controller) { controller.FillToPicture(queued); });
    main.OnComplete(fill).SetTarget(this).SetCancellation(attempt);

    // The spin lasts 0.5 s, 0.1 s longer than the moves. It is targeted at the transform so that
    // FillToPicture can kill it on the outer pots before they are recycled.
    for (ItemCollected* pot : triple) {
        engine::Ref<engine::Transform> t(pot->transform());
        const engine::Vector3 start = pot->transform()->LocalEulerAngles();
        engine::Tweens::Float(0.0f, -180.0f, 0.5f,
                              [t, start](float turn) {
                                  if (t) t->SetLocalEulerAngles({start.x, start.y + turn, start.z});
                              })
            .SetEase(engine::Ease::Linear)
            .SetTarget(pot->transform())
            .SetCancellation(attempt);
    }
    // Comes after the merge is taken from the tray, so the pots are sent to the places it gives
    // them now.
    SortingItemCollected();
}

void GameController::FillToPicture(std::vector<PotRef> group) {
    // A pot the pool took back on the way has nothing left to fill.
    if (group.size() != 3 || !group[0] || !group[1] || !group[2]) return;
    ItemCollected* middle = group[1].Get();
    SpawnCollectEffect(middle->transform()->Position() + engine::Vector3::up() * 0.5f, 1.2f, m_AnimationHolder,
                       middle->color());
    // Only the middle pot goes on to the picture. The tweens of the other two are stopped first,
    // so none keeps moving an object that is back in the pool.
    for (ItemCollected* outer : {group[0].Get(), group[2].Get()}) {
        engine::TweenRunner::Kill(outer->transform());
        BoardRuntime::Recycle(outer->gameObject());
    }
    middle->PlayFillToPicture();
    GameHooks::PlayFlowerMerge();
}

void GameController::CloneDummyPot(engine::Vector3 position, const engine::Quaternion& rotation) {
    engine::GameObject* copy = BoardRuntime::Spawn(m_PfbDummyPot, m_AnimationHolder, position, rotation);
    if (copy == nullptr) return;
    // The handle lets the completion below find out whether the copy still exists by then.
    engine::Ref<engine::GameObject> ref(copy);
    auto* animator = copy->GetComponent<engine::Animator>();
    // Without an animator no completion would ever return the copy, so it goes back at once.
    if (animator == nullptr) {
        BoardRuntime::Recycle(copy);
        return;
    }
    // Not the attempt's work: the copy goes back to the pool however the attempt ends.
    Kestro::Extensions::AnimatorExtension::PlayManual(animator, PotHide, 1.0f / 3.0f, 0.25f, 1).OnComplete([ref] {
        if (ref) BoardRuntime::Recycle(ref.Get());
    });
}

// Takes back one collection when the history rewinds it. Tweens are killed under both targets, the
// transform and the pot, since the sort uses the pot itself for its turn.
void GameController::HandleRewound(ItemCollected* item) {
    item->ResetChildren();
    engine::TweenRunner::Kill(item->transform());
    engine::TweenRunner::Kill(item);
    BoardRuntime::Recycle(item->gameObject());
    tray_.Remove(PotRef(item));
    SortingItemCollected();
    // Balances the count CollectItem added for this flower.
    --m_TotalFlowers;
    InvokeStateChanged(false);
}
