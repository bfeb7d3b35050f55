/*
 * Cuts a picture into horizontal bands, each shown by its own plane, and holds a few scene helpers
 * beside that. Both splitting components end in SliceIntoPlanes: SplitTexture hands it a ready
 * texture and the default heights, while TextureSplitter first builds the texture from a level's
 * palette indices and may use the level's own slices. No pixels are copied for a plane; it keeps
 * the shared texture with a scale and offset, and SlicePlane::Shown cuts out the band on request.
 * The remaining components frame a camera on a sprite, regroup children and remove colliders.
 */
#include "tools/pictures/TextureSplitter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

using engine::GameObject;
using engine::Texture2D;

// Returns a new texture on each call, or null when no texture is set.
std::shared_ptr<Texture2D> SlicePlane::Shown() const {
    if (!mainTexture) return nullptr;
    const int width = mainTexture->width(), height = mainTexture->height();
    auto toPixels = [](float fraction, int size) {
        // Both edges of a band are rounded the same way, so bands that share an edge share no row
        // and leave none out. The clamp keeps GetPixel inside the texture when a band reaches past
        // 0 or 1.
        return std::clamp(static_cast<int>(std::lround(fraction * static_cast<float>(size))), 0, size);
    };
    const int x0 = toPixels(textureOffset.x, width), x1 = toPixels(textureOffset.x + textureScale.x, width);
    const int y0 = toPixels(textureOffset.y, height), y1 = toPixels(textureOffset.y + textureScale.y, height);
    // A negative scale would put the end before the start; the size then becomes 0 and the loops
    // below copy nothing.
    auto shown = std::make_shared<Texture2D>(std::max(x1 - x0, 0), std::max(y1 - y0, 0), mainTexture->Name());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) shown->SetPixel(x - x0, y - y0, mainTexture->GetPixel(x, y));
    shown->Apply();
    return shown;
}

GameObject* CreateSlicePlane(const engine::Template& planePrefab, std::shared_ptr<const Texture2D> texture,
                             float uvMin_x, float uvMin_y, float uvMax_x, float uvMax_y, int index) {
    GameObject* plane = engine::Instantiate(planePrefab);
    // Index 0 lies at the origin and each further plane 1.1 lower, so planes indexed from the top
    // band down appear in the picture's order.
    plane->transform()->SetPosition({0.0f, -1.1f * static_cast<float>(index), 0.0f});
    plane->transform()->SetRotation(engine::Quaternion::identity());
    plane->SetName(fmt::format("Plane_Part_{0}", index + 1));
    // A material of its own for each plane, since the scale and offset differ from band to band.
    auto material = std::make_shared<engine::Material>("Standard");
    // Scale comes first, then offset. The same four numbers go into the SlicePlane below, and the
    // two must agree for Shown to match what is rendered.
    material->SetVector("_MainTex_ST", {uvMax_x - uvMin_x, uvMax_y - uvMin_y, uvMin_x, uvMin_y});
    auto* renderer = plane->GetComponent<engine::Renderer>();
    // A renderer or SlicePlane already on the template is reused, and one is added only where it
    // is missing.
    if (renderer == nullptr) renderer = plane->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    auto* shows = plane->GetComponent<SlicePlane>();
    if (shows == nullptr) shows = plane->AddComponent<SlicePlane>();
    shows->mainTexture = std::move(texture);
    shows->textureScale = {uvMax_x - uvMin_x, uvMax_y - uvMin_y};
    shows->textureOffset = {uvMin_x, uvMin_y};
    return plane;
}

// The texture must not be null, as its height is read at once. Heights are in pixel rows, and only
// a list adding up to the texture's height covers it exactly.
std::vector<GameObject*> SliceIntoPlanes(const engine::Template& planePrefab,
                                         const std::shared_ptr<const Texture2D>& texture,
                                         const std::vector<float>& heights) {
    // Also keeps the division by rows below from dividing by zero.
    if (texture->height() < 1) throw engine::ArgumentException("An empty texture has nothing to split");
    std::vector<GameObject*> planes(heights.size(), nullptr);
    const auto rows = static_cast<float>(texture->height());
    float v = 0.0f;
    // Heights are listed from the top but v grows from the bottom, so the walk runs backwards.
    // With 42, 42, 44 on 128 rows, entry 2 takes rows 0 to 43 (v from 0 to 0.34375), entry 1 rows
    // 44 to 85 and entry 0 rows 86 to 127. Testing before the decrement ends the loop without an
    // unsigned index going below zero.
    for (size_t i = heights.size(); i-- > 0;) {
        const float band = heights[i] / rows;
        planes[i] = CreateSlicePlane(planePrefab, texture, 0.0f, v, 1.0f, v + band, static_cast<int>(i));
        v += band;
    }
    return planes;
}

// A missing reference is only logged here and leaves planes_ as it was, whereas CreatePlane throws
// for it.
void SplitTexture::Start() {
    if (!sourceTexture || planePrefab == nullptr) {
        engine::Console::LogError("Source texture or plane prefab is not assigned!");
        return;
    }
    planes_ = SliceIntoPlanes(*planePrefab, sourceTexture, DefaultSliceHeights);
}

// The plane goes to the caller alone and is not added to Planes().
GameObject* SplitTexture::CreatePlane(float uvMin_x, float uvMin_y, float uvMax_x, float uvMax_y, int index) {
    if (!sourceTexture || planePrefab == nullptr)
        throw engine::InvalidOperationException("No texture or plane template");
    return CreateSlicePlane(*planePrefab, sourceTexture, uvMin_x, uvMin_y, uvMax_x, uvMax_y, index);
}

// Everything is checked before any plane is made, so a picture that fails leaves no planes behind,
// though _pixelData and the size fields may already have changed.
void TextureSplitter::Start() {
    if (!picturePath || !picturePath->PictureAsset)
        throw engine::InvalidOperationException("No level picture to split");
    const auto& picture = *picturePath->PictureAsset;
    _pixelData = picture.Colors;
    // The picture's own size, whatever the fields held: a fixed 128 x 128 would read past a 32 x 32 picture.
    textureWidth = picture.Width;
    textureHeight = picture.Height;
    const size_t count = static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight);
    // The side checks matter beside the count: two negative sides could multiply to a plausible
    // count, and a 0 x 0 picture would match empty data.
    if (textureWidth < 1 || textureHeight < 1 || picture.Data.size() != count)
        throw engine::InvalidOperationException(
            fmt::format("The picture holds {} indices, not {} x {}", picture.Data.size(), textureWidth, textureHeight));
    std::vector<engine::Color> pixels;
    pixels.reserve(count);
    for (auto index : picture.Data) {
        // Indices start at 0, so one equal to the palette's size is already past its end.
        if (index >= _pixelData.size())
            throw engine::InvalidOperationException(fmt::format("Palette index {} is past the palette", index));
        pixels.push_back(_pixelData[index]);
    }
    std::vector<float> heights = DefaultSliceHeights;
    // Absent and empty slices are treated alike: the default heights stay.
    if (picturePath->Slices && !picturePath->Slices->empty()) {
        heights.clear();
        for (int rows : *picturePath->Slices) heights.push_back(static_cast<float>(rows));
    }
    // Inside this class the name means the member function, which hides the class SplitTexture.
    SplitTexture(GenerateTextureFromData(textureWidth, textureHeight, pixels), heights);
}

// Expects width * height colours and keeps their order; Start has matched the count before
// calling.
std::shared_ptr<Texture2D> TextureSplitter::GenerateTextureFromData(int width, int height,
                                                                    const std::vector<engine::Color>& data) {
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->SetPixels(data);
    texture->Apply();
    return texture;
}

void TextureSplitter::SplitTexture(const std::shared_ptr<const Texture2D>& texture, const std::vector<float>& heights) {
    if (planePrefab == nullptr) throw engine::InvalidOperationException("No plane template");
    planes_ = SliceIntoPlanes(*planePrefab, texture, heights);
}

void FitCameraToSprite::FitCamera() {
    if (renderCamera == nullptr || targetSprite == nullptr) return;
    const auto sprite = targetSprite->GetSprite();
    const engine::Vector2 local = sprite ? sprite->WorldSize() : engine::Vector2{0, 0};
    const engine::Vector3 scale = targetSprite->transform()->LossyScale();
    // A sprite mirrored by a negative scale still has a positive size.
    const float w = std::abs(local.x * scale.x), h = std::abs(local.y * scale.y);
    const engine::Vector3 centre = targetSprite->transform()->Position();
    engine::Console::LogError(fmt::format("Sprite width: {0}, height: {1}", w, h));
    // The orthographic size is half the visible height. A sprite 4 wide and 8 high gives size 4
    // and aspect 0.5, so it fills the view exactly.
    renderCamera->SetOrthographicSize(h * 0.5f);
    if (h > 0) renderCamera->SetAspect(w / h);  // a flat sprite leaves the aspect alone rather than divide by zero
    engine::Console::LogError(fmt::format("Camera orthographic size: {0}, aspect: {1}",
                                          renderCamera->OrthographicSize(), renderCamera->Aspect()));
    // Centred on the sprite in x and y, while z is fixed at -10 whatever the sprite's own depth.
    renderCamera->transform()->SetPosition({centre.x, centre.y, -10.0f});
}

// Returns a reference to one shared function, empty until someone assigns to it. Being a local
// static, it is built on the first call, so it can be set at any point of start-up.
std::function<void(engine::GameObject&)>& CreatEmptyParentExts::AddColourComponent() {
    static std::function<void(engine::GameObject&)> add;
    return add;
}

void CreatEmptyParentExts::AddMaterialBlock() {
    // Checked before the children are looked at, so an unset function throws even when there is
    // nothing to add to.
    if (!AddColourComponent()) throw engine::InvalidOperationException("No colour component to add here");
    engine::Transform* self = transform();
    for (int i = 0; i < self->ChildCount(); ++i)
        if (self->GetChild(i)->ChildCount() == 0) AddColourComponent()(*self->GetChild(i)->gameObject());
}

// With children A (holding B and C) and D, the result is A_Group holding A, B and C side by side,
// and D untouched. A second call would wrap A_Group again, as it now has children itself.
void CreatEmptyParentExts::GroupChildTransforms() {
    engine::Transform* self = transform();
    // Copied first because making groups and moving children changes the very list being walked;
    // the new groups are therefore not visited.
    std::vector<engine::Transform*> snapshot;
    for (int i = 0; i < self->ChildCount(); ++i) snapshot.push_back(self->GetChild(i));
    for (engine::Transform* child : snapshot) {
        if (child->ChildCount() == 0) continue;
        GameObject* group = GameObject::Create(child->gameObject()->Name() + "_Group", gameObject()->GetScene());
        // Parented without keeping the world pose, as the three lines below copy the child's local
        // pose under the same parent and so put the group exactly where the child is.
        group->transform()->SetParent(self, false);
        group->transform()->SetLocalPosition(child->LocalPosition());
        group->transform()->SetLocalRotation(child->LocalRotation());
        group->transform()->SetLocalScale(child->LocalScale());
        std::vector<engine::Transform*> grandchildren;
        // Copied for the same reason: each SetParent below takes an entry out of the child's list.
        for (int i = 0; i < child->ChildCount(); ++i) grandchildren.push_back(child->GetChild(i));
        for (engine::Transform* grandchild : grandchildren) grandchild->SetParent(group->transform(), true);
        child->SetParent(group->transform(), true);
    }
}

void RemoveComponentExtentions::RemoveAllChildColliders() {
    // The argument true takes in inactive objects, and the search includes this object itself.
    for (auto* collider : gameObject()->GetComponentsInChildren<engine::Collider>(true))
        engine::Object::DestroyImmediate(collider);
}
