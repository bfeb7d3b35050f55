/*
 * Keeps a tube's waiting flowers in a vector whose back is the exit end. Taking a flower pops the
 * back and undo pushes it there again, so the order survives a rewind. The label is updated
 * separately and can briefly lag behind the real count.
 */
#include "gameplay/board/ItemStack.h"

#include <string>

#include "framework/extensions/AnimatorExtension.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace Main::Scripts::Gameplay {

ItemStack::ItemStack() : k_HashSpawning(engine::Animator::StringToHash("TubeSpawning")) {}

void ItemStack::SetParts(engine::Animator* animator, engine::Renderer* renderer, engine::Text* quantity) {
    m_Animator = animator;
    m_Renderer = renderer;
    m_TextQuantity = quantity;
}

void ItemStack::ShowCount() {
    if (m_TextQuantity) m_TextQuantity->SetText(std::to_string(m_ItemStack.size()));
}

// The last listed value leaves first: 4, 9, 2 brings out 2, then 9, then 4. An unknown value
// throws with the earlier ones already stored.
ItemStack* ItemStack::SetColors(const std::vector<int>& listValues, const MatchingColorMap& matchingTuple) {
    m_ItemStack.clear();
    for (int value : listValues) {
        const MatchingColor* match = matchingTuple.Find(value);
        if (match == nullptr)
            throw std::out_of_range("The tube's value " + std::to_string(value) + " has no colour in the stage");
        m_ItemStack.push_back({value, match->colorId, match->color});
    }
    ShowCount();
    // Set after the tube was spawned with its yaw, so the number lies the same way whichever
    // direction the tube faces.
    if (m_TextQuantity) m_TextQuantity->transform()->SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    return this;
}

// On an empty tube it returns false and leaves the entry untouched, with no label update or
// animation.
bool ItemStack::TryGetItem(FlowerEntry& entry) {
    if (m_ItemStack.empty()) return false;
    entry = m_ItemStack.back();
    m_ItemStack.pop_back();
    // The label catches up once the flower is out; it reads the count as it is then, so an undo
    // in between is not overwritten.
    engine::Ref<ItemStack> self(this);
    engine::Tweens::DelayedCall(LabelDelay, [self] {
        if (self) self->ShowCount();
    }).SetTarget(this);
    if (m_Animator)
        Kestro::Extensions::AnimatorExtension::PlayManual(m_Animator, k_HashSpawning, -1.0f, SpawnAnimationDelay);
    return true;
}

bool ItemStack::TryPeek(FlowerEntry& entry) const {
    if (m_ItemStack.empty()) return false;
    entry = m_ItemStack.back();
    return true;
}

void ItemStack::QueryStack(const QueryAction& listener) const {
    if (!listener) return;
    // Iterates over a copy, so a listener may take or return flowers without breaking the loop.
    const auto snapshot = m_ItemStack;
    for (const auto& entry : snapshot) listener(entry);
}

void ItemStack::HandleRewound(Recorded tracked) {
    m_ItemStack.push_back(tracked.item);
    ShowCount();
}

}  // namespace Main::Scripts::Gameplay
