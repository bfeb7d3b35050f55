#pragma once
// A flower on the board. An available flower stands open, a blocked one closed and turned a
// quarter turn back; its petals wobble on spring bones while they move. A locked flower shows a
// lock instead of its body and answers nothing until a flower next to it is collected.
#include <vector>

#include "gameplay/board/BoardTypes.h"
#include "gameplay/board/Petals.h"
#include "gameplay/levels/LevelAsset.h"
#include "platform/anim/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Main::Scripts::Gameplay {

class Item : public engine::Behaviour, public Interfaces::IItemHandler<Item> {
public:
    using Direction = Structures::LevelMap::StageData::Direction;

    // The template's parts, all required: body, petal container, petal animator, lock, value
    // label, outline.
    struct Parts {
        engine::Transform* mainRenderer = nullptr;
        engine::Transform* petalContainer = nullptr;
        engine::Animator* petalsAnimator = nullptr;
        engine::GameObject* locked = nullptr;
        engine::Text* textValue = nullptr;
        engine::SpriteRenderer* outline = nullptr;
    };
    void SetParts(const Parts& parts);

    // The durations the board's pending timer and appear animation use.
    static constexpr float AppearDuration = 0.8333333f;

    // Resting yaw on a cell: 90 degrees where row and column are both even or both odd, else 120.
    static float RestingYaw(int row, int column);

    Item* SetValue(int v);
    Item* SetColor(int id, const engine::Color& color);
    Item* SetCoordinate(Utilities::Position coordinate);
    bool IsLocked() const;
    Item* SetLock(bool isLocked);
    // Opens the lock with its burst, parented under effectParent.
    void BreakLock(engine::Transform* effectParent);
    Item* DelayAppear(Direction direction, float delayTime);
    void OnShuffled(int colorId, const engine::Color& color, float eachItemDelay, float appearDelay);
    void FocusByVirateAnimation();
    void TurnOnSpringBones();
    void TurnOffSpringBones();
    void TurnSkinnedMeshOnOff(bool on, bool canFlorel);
    // Authoring: the petal records from the container's children, the last two left out.
    std::vector<Structures::PetalMain> PreloadPetals() const;

    // IItemHandler
    // Jumps to the end of the appear animation when it runs.
    void CompleteAppear();
    FlowerEntry GetColor() override;
    void SetAvailable(bool firstTime, bool v) override;
    void Release() override;
    void PlayVibrateAnimation() override;
    Item* handler() override { return this; }

    int value() const { return value_; }
    int colorID() const { return m_ColorID; }
    engine::Color color() const { return m_Color; }
    bool IsAvailable() const { return m_IsAvailable; }
    bool IsBodyShown() const;
    engine::Transform* petalContainer() const { return m_PetalContainer; }
    engine::Transform* mainRenderer() const { return m_MainRenderer; }
    engine::GameObject* lockObject() const { return m_Locked; }
    engine::Text* textValue() const { return m_TextValue; }
    engine::SpriteRenderer* outline() const { return m_Outline; }
    engine::Animator* petalsAnimator() const { return m_PetalsAnimator; }
    const std::vector<Structures::PetalMain>& petals() const { return m_Petals; }
    // The resting orientation (0, yaw, 0).
    engine::Quaternion orientation() const { return m_RestTurn; }
    float restingYaw() const { return m_OriginalAngle.y; }
    const engine::Sequence& appearSequence() const { return m_SequenceDelayAppear; }
    const engine::Tween& shakeTween() const { return m_ShakeTween; }
    const engine::Tween& focusShakeTween() const { return m_FocusShakeTween; }

private:
    void PosePetals(bool on);
    void ResetOutline();
    void SetContainerYaw(float yaw);
    // The container turning between two yaws, spring bones on during it and off 0.2 s after.
    void TurnContainer(float fromYaw, float toYaw);
    engine::Tween Shake(float duration);

    engine::Transform* m_MainRenderer = nullptr;
    engine::Transform* m_PetalContainer = nullptr;
    engine::Animator* m_PetalsAnimator = nullptr;
    std::vector<Structures::PetalMain> m_Petals;
    engine::GameObject* m_Locked = nullptr;
    engine::Text* m_TextValue = nullptr;
    engine::SpriteRenderer* m_Outline = nullptr;
    int m_ColorID = -1;
    engine::Color m_Color;
    bool m_IsAvailable = false;
    engine::Tween m_ShakeTween;
    engine::Tween m_FocusShakeTween;
    engine::Sequence m_SequenceDelayAppear;
    engine::Sequence m_SequenceShuffled;
    engine::Vector3 m_OriginalAngle;
    // The container's open and closed turns and the outline's, as the angles give them: every
    // board change asks each flower for its pose, and one already shown needs no sines.
    engine::Quaternion m_RestTurn = engine::Quaternion::Euler(0.0f, 0.0f, 0.0f);
    engine::Quaternion m_ClosedTurn = engine::Quaternion::Euler(0.0f, -90.0f, 0.0f);
    engine::Quaternion m_OutlineTurn = engine::Quaternion::Euler(75.0f, 0.0f, 30.0f);
    // The meshes last switched on (TurnSkinnedMeshOnOff's two flags; -1 before the first).
    int m_MeshesShown = -1;
    int value_ = -1;
};

}  // namespace Main::Scripts::Gameplay
