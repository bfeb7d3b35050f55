/*
 * Finds a root object of the active scene by name and makes small edits to buttons and graphics,
 * each acting directly on the engine object and keeping no state here.
 */
#include "framework/extensions/CommonExtension.h"

#include "platform/scene/SceneManager.h"

namespace Kestro::Extensions {

bool CommonExtension::TryGetRootTransform(const engine::Object*, std::string_view name, engine::Transform*& result) {
    for (const auto& root : engine::SceneManager::GetActiveScene().Roots()) {
        if (!root->IsDestroyed() && root->Name() == name) {
            result = root->transform();
            return true;
        }
    }
    // A miss clears result, so a pointer the caller held before does not survive it.
    result = nullptr;
    return false;
}

void UIExtensions::SetOnClick(engine::Button* button, engine::Delegate<void()> action) {
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(std::move(action));
}

void UIExtensions::SetAlpha(engine::Graphic* graphic, float alpha) {
    engine::Color c = graphic->GetColor();
    c.a = alpha;
    graphic->SetColor(c);
}

}  // namespace Kestro::Extensions
