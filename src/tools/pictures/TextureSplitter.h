#pragma once
#include <functional>
// Aids for preparing pictures and scenes: previews of how a picture divides into its stage slices
// (one plane per slice), framing a camera on a sprite, regrouping children and stripping colliders.
#include <memory>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Camera.h"

// Slice heights in pixel rows, listed from the top: three bands of a 128-row picture.
inline const std::vector<float> DefaultSliceHeights{42.0f, 42.0f, 44.0f};

// What one preview plane shows: a band of a texture, by texture scale and offset (0 to 1, upwards).
class SlicePlane : public engine::Behaviour {
public:
    std::shared_ptr<const engine::Texture2D> mainTexture;
    engine::Vector2 textureScale{1, 1};
    engine::Vector2 textureOffset{0, 0};

    // The texels the plane shows, rows rounded to whole pixels and kept inside the texture.
    std::shared_ptr<engine::Texture2D> Shown() const;
};

// Instantiates the plane template at (0, -1.1 x index, 0) as "Plane_Part_{index + 1}", showing the band.
engine::GameObject* CreateSlicePlane(const engine::Template& planePrefab,
                                     std::shared_ptr<const engine::Texture2D> texture, float uvMin_x, float uvMin_y,
                                     float uvMax_x, float uvMax_y, int index);
// One plane per height, from the last entry (the bottom band) up; the planes in height order.
std::vector<engine::GameObject*> SliceIntoPlanes(const engine::Template& planePrefab,
                                                 const std::shared_ptr<const engine::Texture2D>& texture,
                                                 const std::vector<float>& heights);

class SplitTexture : public engine::Behaviour {
public:
    std::shared_ptr<const engine::Texture2D> sourceTexture;
    const engine::Template* planePrefab = nullptr;

    void Start() override;
    engine::GameObject* CreatePlane(float uvMin_x, float uvMin_y, float uvMax_x, float uvMax_y, int index);
    const std::vector<engine::GameObject*>& Planes() const { return planes_; }

private:
    std::vector<engine::GameObject*> planes_;
};

class TextureSplitter : public engine::Behaviour {
public:
    // Taken from the picture when the splitter starts.
    int textureWidth = 128;
    int textureHeight = 128;
    const engine::Template* planePrefab = nullptr;
    std::vector<engine::Color> _pixelData;
    std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset> picturePath;

    // The picture's own width x height indices become a texture, split by the level's slices (the
    // default heights for a level without any).
    void Start() override;
    static std::shared_ptr<engine::Texture2D> GenerateTextureFromData(int width, int height,
                                                                      const std::vector<engine::Color>& data);
    void SplitTexture(const std::shared_ptr<const engine::Texture2D>& texture, const std::vector<float>& heights);
    const std::vector<engine::GameObject*>& Planes() const { return planes_; }

private:
    std::vector<engine::GameObject*> planes_;
};

class FitCameraToSprite : public engine::Behaviour {
public:
    engine::Camera* renderCamera = nullptr;
    engine::SpriteRenderer* targetSprite = nullptr;

    void Start() override { FitCamera(); }
    void FitCamera();
};

class CreatEmptyParentExts : public engine::Behaviour {
public:
    std::vector<engine::Transform*> children;

    // Each direct child that has children of its own moves, with them, under a new "<name>_Group"
    // object that takes its local pose; world poses stay.
    void GroupChildTransforms();
    // Each direct child without children gets the home buildings' colour component, added by
    // AddColourComponent (the tools sit below the home scene; the app that has both sets it).
    void AddMaterialBlock();
    static std::function<void(engine::GameObject&)>& AddColourComponent();
};

class RemoveComponentExtentions : public engine::Behaviour {
public:
    // Every collider on this object and below, inactive ones too, destroyed at once.
    void RemoveAllChildColliders();
};
