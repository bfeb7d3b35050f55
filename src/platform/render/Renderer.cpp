/*
 * Looks up what a draw would use, the renderer's block before its material, and splits off a
 * renderer's own material when first asked for.
 */
#include "platform/render/Renderer.h"

#include "platform/anim/Animator.h"

namespace engine {

int Shader::PropertyToID(std::string_view name) { return Animator::StringToHash(name); }

Color Material::GetMainColor() const { return GetColor(Shader::PropertyToID("_Color")).value_or(Color::white()); }

void Material::SetMainColor(const Color& color) { SetColor("_Color", color); }

Material& Renderer::GetMaterial() {
    if (!ownMaterial_) {
        ownMaterial_ = sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_) : std::make_shared<Material>();
        if (sharedMaterial_) ownMaterial_->SetName(sharedMaterial_->Name() + " (Instance)");
        // The copy takes the shared one's place here, so the Resolved lookups see changes made to
        // it, while other renderers keep the original.
        sharedMaterial_ = ownMaterial_;
    }
    return *ownMaterial_;
}

std::optional<Vector4> Renderer::ResolvedVector(int id) const {
    if (auto v = block_.GetVector(id)) return v;
    return sharedMaterial_ ? sharedMaterial_->GetVector(id) : std::nullopt;
}

std::optional<Color> Renderer::ResolvedColor(int id) const {
    if (auto c = block_.GetColor(id)) return c;
    return sharedMaterial_ ? sharedMaterial_->GetColor(id) : std::nullopt;
}

}  // namespace engine
