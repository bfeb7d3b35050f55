#pragma once
// A tube: a queue of further flowers that it brings out, one at a time, into the cell in front
// of it. The top of the stack leaves first.
#include <vector>

#include "gameplay/board/BoardTypes.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/StageColoring.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

namespace Main::Scripts::Gameplay {

class ItemStack : public engine::Behaviour, public Interfaces::IItemStackHandler<ItemStack> {
public:
    using Direction = Structures::LevelMap::StageData::Direction;
    using QueryAction = std::function<void(const FlowerEntry&)>;

    // The tube's undo snapshot: the entry about to leave.
    struct Recorded {
        FlowerEntry item;
    };

    // The label shows the new count this long after a pop; the spawn animation starts later.
    static constexpr float LabelDelay = 0.5f;
    static constexpr float SpawnAnimationDelay = 0.375f;

    ItemStack();
    void SetParts(engine::Animator* animator, engine::Renderer* renderer, engine::Text* quantity);

    ItemStack* SetColors(const std::vector<int>& listValues, const MatchingColorMap& matchingTuple);
    bool TryGetItem(FlowerEntry& entry) override;
    bool TryPeek(FlowerEntry& entry) const;
    int Count() const { return static_cast<int>(m_ItemStack.size()); }
    void Clear() { m_ItemStack.clear(); }
    // Bottom of the stack to the top.
    void QueryStack(const QueryAction& listener) const;
    Direction GetDirection() const { return m_Direction; }
    ItemStack* SetDirection(Direction direction) {
        m_Direction = direction;
        return this;
    }
    void HandleRewound(Recorded tracked);
    ItemStack* handler() override { return this; }

    engine::Text* quantityLabel() const { return m_TextQuantity; }
    engine::Animator* animator() const { return m_Animator; }
    int spawningHash() const { return k_HashSpawning; }

private:
    void ShowCount();

    int k_HashSpawning;
    engine::Animator* m_Animator = nullptr;
    engine::Renderer* m_Renderer = nullptr;
    engine::Text* m_TextQuantity = nullptr;
    Direction m_Direction = Direction::Up;
    std::vector<FlowerEntry> m_ItemStack;  // back is the top
};

}  // namespace Main::Scripts::Gameplay
