/*
 * Drives one flower's looks from a few stored facts: its colour, its resting angles and whether it
 * is available. SetParts has to come first, since the other methods use the wired parts directly,
 * and SetCoordinate has to come before a pose, since it computes the yaws that the poses turn to.
 * SetAvailable picks between snapping to a pose and turning into it, while DelayAppear and
 * OnShuffled run longer sequences that other methods may end early. Movements share one switch:
 * spring bones and the soft mesh go on for the move, and a still open or closed mesh takes over
 * afterwards.
 */
#include "gameplay/board/Item.h"

#include <string>

#include "framework/extensions/TransformExtensions.h"
#include "framework/logging/QLogger.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/FxNames.h"
#include "gameplay/levels/Const.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/Renderer.h"

namespace Main::Scripts::Gameplay {

using engine::Ease;
using engine::Sequence;
using engine::Tweens;

namespace {
const int PetalOn = engine::Animator::StringToHash(Definitions::AnimationHash::petalOn);
const int PetalOff = engine::Animator::StringToHash(Definitions::AnimationHash::petalOff);
const int BaseMapStId = engine::Shader::PropertyToID(Definitions::ShaderID::BaseMapST);
const int BaseColorId = engine::Shader::PropertyToID(Definitions::ShaderID::BaseColor);
}  // namespace

void Item::SetParts(const Parts& parts) {
    m_MainRenderer = engine::RequireWired(this, parts.mainRenderer, "body");
    m_PetalContainer = engine::RequireWired(this, parts.petalContainer, "petal container");
    m_PetalsAnimator = engine::RequireWired(this, parts.petalsAnimator, "petal animator");
    m_Locked = engine::RequireWired(this, parts.locked, "lock");
    m_TextValue = engine::RequireWired(this, parts.textValue, "value label");
    m_Outline = engine::RequireWired(this, parts.outline, "outline");
    // Walks the children of m_PetalContainer, so it must follow that assignment.
    m_Petals = PreloadPetals();
    // -1 matches none of the codes 0 to 3 that TurnSkinnedMeshOnOff compares, so its next call
    // really switches the new petals.
    m_MeshesShown = -1;
}

// Neighbouring cells alternate like a chessboard: at (1, 3) both tests are false and agree, giving
// 90; at (0, 1) they differ, giving 120.
float Item::RestingYaw(int row, int column) { return (row % 2 == 0) == (column % 2 == 0) ? 90.0f : 120.0f; }

Item* Item::SetValue(int v) {
    value_ = v;
    m_TextValue->SetText(std::to_string(v));
    // Only the text is prepared here; the label itself is left hidden.
    m_TextValue->SetEnabled(false);
    return this;
}

// The id and colour are stored even when there is no petal to paint, so GetColor still reports
// them. The block is read from the first petal and written to the three meshes of each petal, so
// switching meshes later does not change the colour.
Item* Item::SetColor(int id, const engine::Color& color) {
    m_ColorID = id;
    m_Color = color;
    if (m_Petals.empty() || !m_Petals.front().skinnedRenderer) return this;
    engine::MaterialPropertyBlock block;
    m_Petals.front().skinnedRenderer->GetPropertyBlock(block);
    const int i = Utilities::GameUtility::IndexOfBaseColor(color);
    // The palette is a 5 by 5 grid of tiles, each 0.2 wide: index 7 gives column 2 and row 1, so
    // the offset is (0.4, 0.2).
    block.SetVector(BaseMapStId, {1.0f, 1.0f, static_cast<float>(i % 5) * 0.2f, static_cast<float>(i / 5) * 0.2f});
    // The colour itself too, for drawing without the palette texture.
    block.SetColor(BaseColorId, color);
    for (auto& petal : m_Petals) {
        if (petal.skinnedRenderer) petal.skinnedRenderer->SetPropertyBlock(block);
        if (petal.florelMeshRenderer) petal.florelMeshRenderer->SetPropertyBlock(block);
        if (petal.closeMeshRenderer) petal.closeMeshRenderer->SetPropertyBlock(block);
    }
    return this;
}

// Only computes the turns; nothing moves until a pose is applied. With a resting yaw of 120 the
// closed yaw is 30 and the outline's angle is 150.
Item* Item::SetCoordinate(Utilities::Position coordinate) {
    m_OriginalAngle = {0.0f, RestingYaw(coordinate.row, coordinate.column), 0.0f};
    m_RestTurn = engine::Quaternion::Euler(m_OriginalAngle);
    m_ClosedTurn = engine::Quaternion::Euler({0.0f, m_OriginalAngle.y - 90.0f, 0.0f});
    m_OutlineTurn = engine::Quaternion::Euler({75.0f, 0.0f, m_OriginalAngle.y + 30.0f});
    return this;
}

bool Item::IsLocked() const { return m_Locked->ActiveSelf(); }

bool Item::IsBodyShown() const { return m_MainRenderer->gameObject()->ActiveSelf(); }

// Body and lock are shown in exchange for each other, which lets IsLocked and IsBodyShown read the
// state from the scene objects instead of from a flag.
Item* Item::SetLock(bool isLocked) {
    m_MainRenderer->gameObject()->SetActive(!isLocked);
    m_Locked->SetActive(isLocked);
    if (isLocked) m_PetalContainer->SetLocalRotation(engine::Quaternion::identity());
    return this;
}

// The body is shown again but keeps its old pose: m_IsAvailable is not touched, and the next
// SetAvailable decides how the flower stands.
void Item::BreakLock(engine::Transform* effectParent) {
    SetLock(false);
    BoardRuntime::Current().SpawnFx(FxNames::BlockedExplosion, transform()->Position(), effectParent, true, true);
}

// A pose already shown is not started again: every board change asks each flower for its pose.
void Item::PosePetals(bool on) {
    const int pose = on ? PetalOn : PetalOff;
    if (!m_PetalsAnimator->IsPlaying(pose)) m_PetalsAnimator->Play(pose, 0, 0.0f);
}

void Item::ResetOutline() {
    engine::Transform* outline = m_Outline->transform();
    if (outline->LocalRotation() == m_OutlineTurn) return;
    outline->SetLocalEulerAngles({75.0f, 0.0f, m_OriginalAngle.y + 30.0f});
}

void Item::SetContainerYaw(float yaw) {
    // The exact float comparison works because callers build the yaw with the same expressions as
    // SetCoordinate. Any other yaw has no stored turn and is always written.
    const engine::Quaternion* known = yaw == m_OriginalAngle.y           ? &m_RestTurn
                                      : yaw == m_OriginalAngle.y - 90.0f ? &m_ClosedTurn
                                                                         : nullptr;
    if (known != nullptr && m_PetalContainer->LocalRotation() == *known) return;
    m_PetalContainer->SetLocalEulerAngles({0.0f, yaw, 0.0f});
}

// The turn takes 0.65 s and the bones rest 0.2 s later, so the still meshes return after 0.85 s.
// The callbacks hold handles, not raw pointers, because the flower may be gone by then.
void Item::TurnContainer(float fromYaw, float toYaw) {
    TurnOnSpringBones();
    engine::Ref<Item> self(this);
    engine::Ref<engine::Transform> container(m_PetalContainer);
    engine::Tween turn = Tweens::Float(fromYaw, toYaw, 0.65f, [container](float yaw) {
        if (container) container->SetLocalEulerAngles({0.0f, yaw, 0.0f});
    });
    turn.SetEase(Ease::OutBack);
    Sequence::Create()
        .Append(turn)
        .AppendInterval(0.2f)
        .AppendCallback([self] {
            if (self) self->TurnOffSpringBones();
        })
        .SetTarget(m_PetalContainer);
}

// The body starts one unit back, against the direction of travel, and slides to its local origin.
// It waits two thirds of delayTime and moves during the last third: with AppearDuration that is
// about 0.556 s closed, then 0.278 s of sliding while the petals open. A flower without a visible
// body is left as it was, and an unknown direction throws before anything is moved.
Item* Item::DelayAppear(Direction direction, float delayTime) {
    QLogger::LogNotice(gameObject()->Name() + " DelayAppear " + (m_IsAvailable ? "True" : "False"));
    if (!IsBodyShown()) return this;
    engine::Vector3 offset;
    switch (direction) {
        case Direction::Up: offset = {0.0f, 0.0f, -1.0f}; break;
        case Direction::Right: offset = {-1.0f, 0.0f, 0.0f}; break;
        case Direction::Down: offset = {0.0f, 0.0f, 1.0f}; break;
        case Direction::Left: offset = {1.0f, 0.0f, 0.0f}; break;
        default: throw engine::ArgumentOutOfRangeException("direction", "Not a direction");
    }
    m_MainRenderer->SetLocalPosition(m_MainRenderer->LocalPosition() + offset);
    TurnOnSpringBones();
    m_Locked->SetActive(false);
    // Counted as available from the start, so a later SetAvailable(false) sees an open flower to
    // close, and the final callback picks the open mesh.
    m_IsAvailable = true;
    PosePetals(false);
    SetContainerYaw(m_OriginalAngle.y);
    ResetOutline();
    m_Outline->gameObject()->SetActive(false);

    engine::Ref<Item> self(this);
    m_SequenceDelayAppear = Sequence::Create();
    m_SequenceDelayAppear.AppendInterval(2.0f * delayTime / 3.0f)
        .AppendCallback([self] {
            if (self) self->PosePetals(true);
        })
        .Append(Tweens::LocalMove(m_MainRenderer, engine::Vector3::zero(), delayTime / 3.0f).SetEase(Ease::OutCubic))
        .AppendInterval(0.2f)
        .AppendCallback([self] {
            if (self) self->TurnOffSpringBones();
        })
        .SetTarget(this);
    return this;
}

// The branches compare the wanted state v with the old m_IsAvailable, which is why the field is
// written only at the end. A locked flower, or one whose appear sequence still runs, returns early
// from an opening request with the field unchanged.
void Item::SetAvailable(bool firstTime, bool v) {
    if (v) {
        if (IsLocked()) return;
        m_MainRenderer->gameObject()->SetActive(true);
        if (m_SequenceDelayAppear.IsActive()) return;
        // On the first evaluation, or when already open, the flower snaps to its resting yaw; only
        // a real change from closed to open is animated.
        if (firstTime || m_IsAvailable) {
            SetContainerYaw(m_OriginalAngle.y);
            ResetOutline();
            TurnSkinnedMeshOnOff(false, m_IsAvailable);
        } else {
            ResetOutline();
            TurnContainer(m_OriginalAngle.y - 90.0f, m_OriginalAngle.y);
        }
        PosePetals(true);
    } else if (IsBodyShown()) {
        // Blocked while still coming out: the old sequence would open the petals, so it is
        // replaced by one that only finishes the slide. Its 0.556 s wait and 0.278 s move are the
        // same two-thirds split of AppearDuration.
        if (m_SequenceDelayAppear.IsActive()) {
            m_SequenceDelayAppear.Kill();
            m_SequenceDelayAppear = Sequence::Create();
            m_SequenceDelayAppear.AppendInterval(0.5555556f)
                .Append(Tweens::LocalMove(m_MainRenderer, engine::Vector3::zero(), 0.2777778f).SetEase(Ease::OutCubic))
                .SetTarget(this);
            PosePetals(false);
            // The killed sequence held the callback that rests the bones, so that is done here.
            TurnOffSpringBones();
        }
        PosePetals(false);
        if (m_IsAvailable)
            TurnContainer(m_OriginalAngle.y, m_OriginalAngle.y - 90.0f);
        else
            SetContainerYaw(m_OriginalAngle.y - 90.0f);
    }
    // A turn started above rests its bones later and reads this new value then, so it ends on the
    // mesh that matches the new state.
    m_IsAvailable = v;
    if (firstTime) TurnSkinnedMeshOnOff(false, v);
}

void Item::CompleteAppear() {
    if (m_SequenceDelayAppear.IsActive()) m_SequenceDelayAppear.Complete();
}

// Not a plain read: a running appear animation is finished first, so whoever takes the flower's
// data finds its body in place.
FlowerEntry Item::GetColor() {
    CompleteAppear();
    return {value_, m_ColorID, m_Color};
}

// Appear and shuffle are completed rather than killed, so the body position, scale and colour
// reach their end values before the object goes back for reuse. The focus shake loops without end
// and can only be killed; since it has no closing callback, the bones are rested by hand.
void Item::Release() {
    if (m_SequenceDelayAppear.IsActive()) m_SequenceDelayAppear.Complete();
    if (m_SequenceShuffled.IsActive()) m_SequenceShuffled.Complete();
    m_IsAvailable = false;
    if (m_FocusShakeTween.IsActive()) {
        m_FocusShakeTween.Kill();
        TurnOffSpringBones();
    }
    BoardRuntime::Recycle(gameObject());
}

// Shakes the body rather than the petal container, so it does not overwrite the yaw that the
// container is turned to.
engine::Tween Item::Shake(float duration) {
    return Tweens::ShakeRotation(m_MainRenderer, duration, {0.0f, 30.0f, 10.0f}, 10, 90.0f, true);
}

void Item::PlayVibrateAnimation() {
    if (!IsBodyShown()) return;
    if (m_SequenceShuffled.IsActive()) m_SequenceShuffled.Complete();
    TurnOnSpringBones();
    if (m_ShakeTween.IsActive()) m_ShakeTween.Complete();
    engine::Ref<Item> self(this);
    m_ShakeTween = Sequence::Create()
                       .Append(Shake(0.3f))
                       .AppendInterval(0.2f)
                       .AppendCallback([self] {
                           if (self) self->TurnOffSpringBones();
                       })
                       .SetTarget(this);
}

// Each loop waits 2 s and shakes for 0.5 s. No callback rests the bones, so they stay on between
// shakes; calling again restarts the wait.
void Item::FocusByVirateAnimation() {
    if (!IsBodyShown()) return;
    if (m_SequenceShuffled.IsActive()) m_SequenceShuffled.Complete();
    TurnOnSpringBones();
    if (m_FocusShakeTween.IsActive()) m_FocusShakeTween.Kill();
    m_FocusShakeTween = Sequence::Create().AppendInterval(2.0f).Append(Shake(0.5f)).SetLoops(-1).SetTarget(this);
}

// The petals shrink away, change colour at zero scale where the swap cannot be seen, and grow back
// while turning into their pose. With eachItemDelay 0.1 and appearDelay 0.3, the colour changes at
// 0.3 s, growth starts at 0.6 s and ends at 1.25 s. A locked flower shows no petals and just takes
// the colour.
void Item::OnShuffled(int colorId, const engine::Color& color, float eachItemDelay, float appearDelay) {
    if (IsLocked()) {
        SetColor(colorId, color);
        return;
    }
    engine::Ref<Item> self(this);
    engine::Ref<engine::Transform> container(m_PetalContainer);
    // Read once, so the whole sequence is laid out for the state the flower has now.
    const bool open = m_IsAvailable;
    const float yaw = m_OriginalAngle.y;
    auto turnTo = [container](float from, float to) {
        return Tweens::Float(from, to, 0.65f,
                             [container](float a) {
                                 if (container) container->SetLocalEulerAngles({0.0f, a, 0.0f});
                             })
            .SetEase(Ease::OutBack);
    };
    m_SequenceShuffled = Sequence::Create();
    m_SequenceShuffled.AppendInterval(eachItemDelay)
        .Append(Tweens::Scale(m_PetalContainer, 0.0f, 0.2f).SetEase(Ease::InBack))
        .AppendCallback([self, colorId, color] {
            if (self) self->SetColor(colorId, color);
        })
        .AppendInterval(appearDelay);
    if (open)
        m_SequenceShuffled.AppendCallback([self] {
            if (self) self->TurnOnSpringBones();
        });
    m_SequenceShuffled.Append(Tweens::Scale(m_PetalContainer, 1.0f, 0.65f).SetEase(Ease::OutBack));
    m_SequenceShuffled.Join(open ? turnTo(yaw - 90.0f, yaw) : turnTo(yaw, yaw - 90.0f));
    if (open)
        m_SequenceShuffled.AppendCallback([self] {
            if (self) self->TurnOffSpringBones();
        });
    m_SequenceShuffled.SetTarget(this);
}

void Item::TurnOnSpringBones() {
    for (auto& petal : m_Petals)
        if (auto* bones = petal.springBones.Get()) bones->SetEnabled(true);
    TurnSkinnedMeshOnOff(true, m_IsAvailable);
}

void Item::TurnOffSpringBones() {
    for (auto& petal : m_Petals)
        if (auto* bones = petal.springBones.Get()) bones->SetEnabled(false);
    TurnSkinnedMeshOnOff(false, m_IsAvailable);
}

// Nothing else switches the petals' meshes: a set already shown is not walked again (every
// board change asks every open flower for its meshes).
void Item::TurnSkinnedMeshOnOff(bool on, bool canFlorel) {
    // The two flags make a code from 0 to 3: bones off and open is 1, bones off and closed is 0.
    // Per petal one mesh of the three is on, the soft one whenever `on` is set, whatever canFlorel
    // says.
    const int shown = (on ? 2 : 0) | (canFlorel ? 1 : 0);
    if (shown == m_MeshesShown) return;
    m_MeshesShown = shown;
    for (auto& petal : m_Petals) {
        if (auto* soft = petal.skinnedRenderer.Get()) soft->SetEnabled(on);
        if (auto* open = petal.florelMeshRenderer.Get()) open->SetEnabled(canFlorel && !on);
        if (auto* closed = petal.closeMeshRenderer.Get()) closed->SetEnabled(!canFlorel && !on);
    }
}

std::vector<Structures::PetalMain> Item::PreloadPetals() const {
    std::vector<Structures::PetalMain> petals;
    using Kestro::Extensions::TransformExtensions;
    // Eight children give six petals; with two or fewer the loop does not run and the list stays
    // empty, which SetColor accepts.
    const int count = m_PetalContainer->ChildCount() - 2;
    for (int i = 0; i < count; ++i) {
        engine::Transform* child = m_PetalContainer->GetChild(i);
        Structures::PetalMain petal;
        petal.springBones = child->GetComponent<engine::SpringBones>();
        petal.skinnedRenderer = TransformExtensions::FindDeep<engine::SkinnedMeshRenderer>(child, "SkinnedRender");
        petal.florelMeshRenderer = TransformExtensions::FindDeep<engine::MeshRenderer>(child, "PetalFlorel");
        petal.closeMeshRenderer = TransformExtensions::FindDeep<engine::MeshRenderer>(child, "PetalClose");
        petals.push_back(petal);
    }
    return petals;
}

}  // namespace Main::Scripts::Gameplay
