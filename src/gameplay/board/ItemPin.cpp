/*
 * Releasing a pin reopens its cell at once, while the pin itself fades for another 0.35 seconds
 * before it is deactivated.
 */
#include "gameplay/board/ItemPin.h"

#include "framework/extensions/AnimatorExtension.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/levels/Const.h"

namespace Main::Scripts::Gameplay {

namespace {
const int Dissipation = engine::Animator::StringToHash(Definitions::AnimationHash::dissipation);
}

void ItemPin::OnEnable() {
    if (m_Animator) Kestro::Extensions::AnimatorExtension::SetState(m_Animator, Dissipation);
}

void ItemPin::Release(bool refillCell) {
    if (m_Animator) {
        // The callback holds a checked reference because the pin's object may be gone before the
        // animation ends.
        engine::Ref<engine::GameObject> self(gameObject());
        Kestro::Extensions::AnimatorExtension::PlayManual(m_Animator, Dissipation, DissolveDuration, 0.0f, 1)
            .OnComplete([self] {
                if (self) self->SetActive(false);
            });
    } else {
        gameObject()->SetActive(false);
    }
    if (gridItem_ != nullptr) {
        // The cell is unblocked before ReleasePin, so that call already sees it open.
        gridItem_->SetDefaultOccupied(false);
        gridItem_->ReleasePin(this, refillCell);
    }
}

}  // namespace Main::Scripts::Gameplay
