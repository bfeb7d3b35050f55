/*
 * Animates the pot with timed sequences and puts it back into its rest pose for reuse.
 * PlayCollecting runs BeginCollecting, stores the callback, then runs StartCollectingFlight, whose
 * last step, HandleCompleted, hangs the petals on the inner pot and runs that callback.
 * PlayFillToPicture is the second show: petals fly to spots reserved from the painter, and the pot
 * recycles itself at the end. Both shows index m_Petals, which SetParts fills, and both ask the
 * host for something, so SetParts and SetHost must come first.
 */
#include "gameplay/board/ItemCollected.h"

#include "framework/core/Core.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/TransformExtensions.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "gameplay/board/BoardHost.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/FxNames.h"
#include "gameplay/board/Item.h"
#include "gameplay/levels/Const.h"
#include "gameplay/picture/PicturePainter.h"
#include "gameplay/utilities/GameUtility.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/Renderer.h"

namespace Main::Scripts::Gameplay {

using engine::Ease;
using engine::Sequence;
using engine::Tweens;
using Kestro::Extensions::AnimatorExtension;

namespace {
const int PotAppear = engine::Animator::StringToHash(Definitions::AnimationHash::potAppear);
const int PotHide = engine::Animator::StringToHash(Definitions::AnimationHash::potHide);
const int PotMerge = engine::Animator::StringToHash(Definitions::AnimationHash::potMerge);
const int BaseMapStId = engine::Shader::PropertyToID(Definitions::ShaderID::BaseMapST);
const int BaseColorId = engine::Shader::PropertyToID(Definitions::ShaderID::BaseColor);
// The stagger between petals: petal k sets off k/12 s in, so petal 5 leaves at 0.4167 s.
constexpr float Twelfth = 1.0f / 12.0f;

// A full turn about Y in 1 s from the petal's local angles, six linear steps of -60 degrees.
void InsertSpin(Sequence& sequence, engine::Transform* petal) {
    sequence.InsertTurnY(0.0f, petal, 0.0f, -360.0f, 1.0f, Ease::Linear);
}
}  // namespace

void ItemCollected::SetParts(const Parts& parts) {
    m_Animator = engine::RequireWired(this, parts.animator, "animator");
    m_PetalContainer = engine::RequireWired(this, parts.petalContainer, "petal container");
    m_Original = engine::RequireWired(this, parts.original, "inner pot");
    // Read after m_PetalContainer is set, as PreloadPetals walks that container. The list keeps
    // the child order, which later decides which petal flies first.
    m_Petals = PreloadPetals();
}

ItemCollected* ItemCollected::SetHost(IBoardHost& host) {
    host_ = &host;
    return this;
}

IBoardHost& ItemCollected::Host() const { return *engine::RequireWired(this, host_, "board host"); }

std::vector<Structures::Petal> ItemCollected::PreloadPetals() const {
    std::vector<Structures::Petal> petals;
    engine::Transform* container = m_PetalContainer.Get();
    if (container == nullptr) return petals;
    for (int i = 0; i < container->ChildCount(); ++i) {
        engine::Transform* child = container->GetChild(i);
        Structures::Petal petal;
        petal.transform = child;
        petal.springBones = child->GetComponent<engine::SpringBones>();
        petal.renderer =
            Kestro::Extensions::TransformExtensions::FindDeep<engine::SkinnedMeshRenderer>(child, "SkinnedRender");
        petals.push_back(petal);
    }
    return petals;
}

void ItemCollected::CheckPetals() const {
    // The flights index petals 0 to 5 without a check of their own, so both shows call this first
    // and fail before anything moves.
    if (m_Petals.size() < PetalCount) throw std::out_of_range("A pot needs six petals");
}

ItemCollected* ItemCollected::SetColor(int colorID, const engine::Color& color) {
    m_ColorID = colorID;
    m_Color = color;
    // The id and colour are stored even when there is no renderer to tint; PlayFillToPicture
    // reserves paint by that id.
    if (m_Petals.empty() || !m_Petals.front().renderer) return this;
    engine::MaterialPropertyBlock block;
    // Starts from the block already on the first petal, so properties other than the two set here
    // carry over to the petals.
    m_Petals.front().renderer->GetPropertyBlock(block);
    const int i = Utilities::GameUtility::IndexOfBaseColor(color);
    // The palette is five tiles wide, each 0.2 of the texture: index 7 gives column 7 % 5 = 2 and
    // row 7 / 5 = 1, so an offset of (0.4, 0.2) at unchanged scale.
    block.SetVector(BaseMapStId, {1.0f, 1.0f, static_cast<float>(i % 5) * 0.2f, static_cast<float>(i / 5) * 0.2f});
    // The colour itself too, for drawing without the palette texture.
    block.SetColor(BaseColorId, color);
    for (auto& petal : m_Petals)
        if (petal.renderer) petal.renderer->SetPropertyBlock(block);
    return this;
}

void ItemCollected::TurnOnSpringBones() {
    for (auto& petal : m_Petals)
        if (auto* bones = petal.springBones.Get()) bones->SetEnabled(true);
}

void ItemCollected::TurnOffSpringBones() {
    for (auto& petal : m_Petals)
        if (auto* bones = petal.springBones.Get()) bones->SetEnabled(false);
}

void ItemCollected::BeginCollecting(Item* item) {
    CheckPetals();
    // Both checks come before any change, and PlayCollecting adds its callback after this method,
    // so a throw here leaves no callback waiting.
    if (item == nullptr) throw engine::ArgumentNullException("item");
    AnimatorExtension::PlayManual(m_Animator, PotAppear, 0.33333334f, 0.0f, 1);
    engine::Transform* container = m_PetalContainer.Get();
    engine::Transform* flowerPetals = item->petalContainer();
    // For the flight the container sits beside the pot, not under it, so the petals can start at
    // the flower. HandleCompleted or ResetChildren brings it back.
    container->SetParent(transform()->Parent(), true);
    container->SetPosition(flowerPetals->Position());
    container->SetRotation(item->orientation());
    engine::Transform* flowerBody = flowerPetals->Parent() ? flowerPetals->Parent() : flowerPetals;
    Host().CloneDummyPot(flowerBody->Position(), item->orientation());
    if (m_Original) m_Original->SetRotation(item->orientation());
}

void ItemCollected::StartCollectingFlight() {
    TurnOnSpringBones();
    // Read once: if the pot moves afterwards, UpdatePosition has to be called, or the petals land
    // where it used to be.
    const engine::Vector3 target = m_Original ? m_Original->Position() : transform()->Position();
    engine::Ref<ItemCollected> self(this);

    // The petals' moves, growths and turns are steps of the two sequences: no tween each.
    m_PositionSequencer = Sequence::Create();
    // The counts match what is inserted: six moves and the completion callback make 7 steps, 6 of
    // them tweens. Keep them in line when adding steps.
    m_PositionSequencer.Reserve(PetalCount + 1, PetalCount);
    for (int k = 0; k < PetalCount; ++k)
        m_PositionSequencer.InsertMove(static_cast<float>(k) * Twelfth,
                                       m_Petals[static_cast<size_t>(k)].transform.Get(), target, 0.5f, Ease::OutCubic);
    // Follows the last landing: petal 5 leaves at 5/12 s and flies 0.5 s, and the 0.2 s pause puts
    // the callback at 1.1167 s.
    m_PositionSequencer.AppendInterval(0.2f).AppendCallback([self] {
        if (self) self->HandleCompleted();
    });
    m_PositionSequencer.SetTarget(this);

    // The spin, the growth and the sounds go on whatever happens to the flight.
    m_RotationAndScaleSequencer = Sequence::Create();
    m_RotationAndScaleSequencer.Reserve(3 * PetalCount + 1, 2 * PetalCount);
    for (int k = 0; k < PetalCount; ++k) {
        engine::Transform* petal = m_Petals[static_cast<size_t>(k)].transform.Get();
        m_RotationAndScaleSequencer.InsertScale(static_cast<float>(k) * Twelfth, petal,
                                                engine::Vector3{1.2f, 1.2f, 1.2f}, 0.5f, Ease::OutCubic);
        InsertSpin(m_RotationAndScaleSequencer, petal);
        m_RotationAndScaleSequencer.InsertCallback(static_cast<float>(k) * Twelfth,
                                                   [] { BoardRuntime::Current().PlayPetalSwish(); });
    }
    m_RotationAndScaleSequencer.InsertCallback(0.5f, [] { BoardRuntime::Current().PlayPotDissappear(); });
    m_RotationAndScaleSequencer.SetTarget(this);
}

bool ItemCollected::UpdatePosition(engine::Vector3 newPosition) {
    if (!m_PositionSequencer.IsActive()) return false;
    // Killing the old flight drops its completion step while m_Callback stays stored, so the new
    // sequence is the one that runs it.
    m_PositionSequencer.Kill();
    engine::Ref<ItemCollected> self(this);
    m_PositionSequencer = Sequence::Create();
    m_PositionSequencer.Reserve(PetalCount + 1, PetalCount);
    // The petals leave together from wherever they are and land in turn: petal 0 after 1/12 s,
    // petal 5 after 6/12 s, so completion comes 0.7 s after this call.
    for (int k = 0; k < PetalCount; ++k)
        m_PositionSequencer.InsertMove(0.0f, m_Petals[static_cast<size_t>(k)].transform.Get(), newPosition,
                                       static_cast<float>(k + 1) * Twelfth, Ease::OutCubic);
    m_PositionSequencer.AppendInterval(0.2f).AppendCallback([self] {
        if (self) self->HandleCompleted();
    });
    m_PositionSequencer.SetTarget(this);
    return true;
}

void ItemCollected::HandleCompleted() {
    if (m_PetalContainer) m_PetalContainer->SetParent(transform(), true);
    // From here the petals travel with the inner pot instead of the container, until OnDisable
    // hands them back.
    for (auto& petal : m_Petals)
        if (petal.transform && m_Original) petal.transform->SetParent(m_Original.Get(), true);
    TurnOffSpringBones();
    m_Callback.Execute();
    m_Callback.Release();
}

void ItemCollected::ResetChildren() {
    // The fill's two sequences are locals of PlayFillToPicture and are not stopped here.
    m_PositionSequencer.Kill();
    m_RotationAndScaleSequencer.Kill();
    if (m_PetalContainer) m_PetalContainer->SetParent(transform(), true);
}

void ItemCollected::PlayFillToPicture() {
    CheckPetals();
    AnimatorExtension::PlayManual(m_Animator, PotMerge, 0.5f, 0.0f, 1);
    auto* painter = Host().PicturePainter();
    // All reservations come first, because the moves below take targetPosition as they are
    // inserted.
    for (auto& petal : m_Petals) {
        const auto datum = painter->ReservePaintSubGroup(m_ColorID);
        petal.ReservePainting(datum.reversedId, datum.targetWorldPosition);
    }
    engine::Ref<ItemCollected> self(this);
    Sequence flight = Sequence::Create();
    flight.Reserve(2 * PetalCount + 2, PetalCount);
    Sequence spin = Sequence::Create();
    spin.Reserve(2 * PetalCount, PetalCount);
    for (int k = 0; k < PetalCount; ++k) {
        auto& petal = m_Petals[static_cast<size_t>(k)];
        const float at = static_cast<float>(k) * Twelfth;
        flight.InsertMove(at, petal.transform.Get(), petal.targetPosition, 0.5f, Ease::Linear);
        // Arrivals run from 0.5 s for petal 0 to 0.9167 s for petal 5.
        flight.InsertCallback(at + 0.5f, [self, k] {
            if (self) self->HandleEachPetalMoveDone(k);
        });
        InsertSpin(spin, petal.transform.Get());
        spin.InsertCallback(at, [] { BoardRuntime::Current().PlayPetalSwish(); });
    }
    // Hiding starts as the first petal reaches the picture; petal 5 has already left, at 0.4167 s.
    flight.InsertCallback(0.5f, [self] {
        if (self) AnimatorExtension::PlayManual(self->m_Animator, PotHide, 0.25f, 0.0f, 1);
    });
    flight.AppendCallback([self] {
        if (self) BoardRuntime::Recycle(self->gameObject());
    });
    // Nothing keeps a handle to these sequences, so the target is how GameController::KillWorkOf
    // finds and stops them.
    flight.SetTarget(this);
    spin.SetTarget(this);
}

void ItemCollected::HandleEachPetalMoveDone(int indexPetal) {
    const auto& petal = m_Petals.at(static_cast<size_t>(indexPetal));
    const engine::Vector3 at = petal.transform ? petal.transform->Position() : transform()->Position();
    BoardRuntime::Current().SpawnFx(FxNames::SmokeFillColor, at, Host().fxHolder(), true, true);
    // GameController::HandleOnPetalFilled receives this and has the painter fill the sub-group
    // reserved for the petal.
    Core::Event().Fire(OnPetalFilled{m_ColorID, petal.reservedPaintId});
}

void ItemCollected::OnDisable() {
    engine::Transform* container = m_PetalContainer.Get();
    if (container == nullptr || container->gameObject()->IsDestroyed()) return;
    container->SetLocalPosition(RestPosition);
    container->SetLocalRotation(engine::Quaternion::identity());
    if (m_Original) {
        m_Original->SetLocalPosition(RestPosition);
        m_Original->SetLocalRotation(engine::Quaternion::identity());
    }
    for (auto& petal : m_Petals) {
        engine::Transform* t = petal.transform.Get();
        if (t == nullptr) continue;
        // Parent first: the local values below are relative to the container, and the angle uses
        // the sibling index there, so index 2 stands at 120 degrees.
        t->SetParent(container, true);
        t->SetLocalPosition(engine::Vector3::zero());
        t->SetLocalEulerAngles({0.0f, 60.0f * static_cast<float>(t->GetSiblingIndex()), 0.0f});
        t->SetLocalScale(engine::Vector3::one());
    }
    TurnOffSpringBones();
}

}  // namespace Main::Scripts::Gameplay
