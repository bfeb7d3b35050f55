#pragma once
// A pin keeps its own cell closed until the flower of the cell it guards has been collected.
#include "gameplay/board/BoardTypes.h"
#include "platform/anim/Animator.h"

namespace Main::Scripts::Gameplay {

class ItemPin : public engine::Behaviour, public Interfaces::IItemPinHandler {
public:
    static constexpr float DissolveDuration = 0.35f;

    void SetAnimator(engine::Animator* animator) { m_Animator = animator; }
    engine::Animator* animator() const { return m_Animator; }

    void Release(bool refillCell) override;
    GridItem* gridItem() const override { return gridItem_; }
    virtual void setGridItem(GridItem* cell) { gridItem_ = cell; }
    virtual Interfaces::IItemPinHandler* SetGridItemHolder(GridItem* blockItem) {
        gridItem_ = blockItem;
        return this;
    }

    // A reused pin shows whole.
    void OnEnable() override;

private:
    engine::Animator* m_Animator = nullptr;
    GridItem* gridItem_ = nullptr;
};

}  // namespace Main::Scripts::Gameplay
