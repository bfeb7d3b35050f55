#pragma once
// A pot in the tray. A collected flower's six petals fly into it one after another; when three
// pots of one colour merge, the middle one sends its petals to the picture, each to the colour
// sub-group it reserved, and each arrival is announced on the event bus.
#include <array>

#include "framework/tessara/utilities/CallbackWrapper.h"
#include "gameplay/board/AttemptWork.h"
#include "gameplay/board/Petals.h"
#include "platform/anim/Animator.h"
#include "platform/core/Color.h"
#include "platform/tween/Tween.h"

namespace Main::Scripts::Gameplay {

class IBoardHost;
class Item;

class ItemCollected : public engine::Behaviour, public Interfaces::IAttemptWork {
public:
    static constexpr int PetalCount = 6;
    // The petal container's and the inner pot's resting place under the pot.
    static constexpr engine::Vector3 RestPosition{0.0f, 0.6f, 0.0f};

    struct Parts {
        engine::Animator* animator = nullptr;
        engine::Transform* petalContainer = nullptr;
        engine::Transform* original = nullptr;
    };
    // Scene wiring, all required; the petals are read from the container's children (PreloadPetals).
    void SetParts(const Parts& parts);
    // The level controller whose tray the pot is in; it spawns the pot and hands itself over.
    ItemCollected* SetHost(IBoardHost& host);

    int colorID() const { return m_ColorID; }
    engine::Color color() const { return m_Color; }
    engine::Transform* original() const { return m_Original.Get(); }
    engine::Transform* petalContainer() const { return m_PetalContainer.Get(); }
    engine::Animator* animator() const { return m_Animator; }
    const std::vector<Structures::Petal>& petals() const { return m_Petals; }
    engine::Transform* Transform() const { return transform(); }
    const engine::Sequence& positionSequencer() const { return m_PositionSequencer; }

    ItemCollected* SetColor(int colorID, const engine::Color& color);

    // The collection; onCompleted(target) runs once, 1.1166667 s after the call unless re-aimed.
    template <class T>
    void PlayCollecting(Item* item, T* target, engine::Delegate<void(T*)> onCompleted) {
        BeginCollecting(item);
        m_Callback.Add<T>(std::any(target), std::move(onCompleted));
        StartCollectingFlight();
    }
    // Re-aims petals still flying in; false (nothing done) once the collection has completed.
    bool UpdatePosition(engine::Vector3 newPosition);
    void HandleCompleted();
    // Stops both sequences (no completion runs) and puts the petal container back under the pot.
    void ResetChildren();
    // Its sequences stopped and its petals back under it (ResetChildren).
    Interfaces::EndedWork EndAttemptWork() override {
        ResetChildren();
        return {.tweensChanged = true};
    }
    // The fill of the middle pot of a merged triple.
    void PlayFillToPicture();
    void HandleEachPetalMoveDone(int indexPetal);
    void TurnOnSpringBones();
    void TurnOffSpringBones();
    std::vector<Structures::Petal> PreloadPetals() const;

    // Back in the pool: petals reset, 60 degrees apart, under the container.
    void OnDisable() override;

private:
    void BeginCollecting(Item* item);
    void StartCollectingFlight();
    void CheckPetals() const;
    IBoardHost& Host() const;

    IBoardHost* host_ = nullptr;
    engine::Animator* m_Animator = nullptr;
    engine::Ref<engine::Transform> m_PetalContainer;
    engine::Ref<engine::Transform> m_Original;
    std::vector<Structures::Petal> m_Petals;
    int m_ColorID = -1;
    engine::Color m_Color;
    Tessara::Utilities::CallbackWrapper m_Callback;
    engine::Sequence m_PositionSequencer;
    engine::Sequence m_RotationAndScaleSequencer;
};

}  // namespace Main::Scripts::Gameplay
