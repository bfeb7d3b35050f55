#pragma once
// Canvases hold UI elements; a root canvas in screen space covers the screen.
#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // The camera of a camera-space canvas; without one it draws like an overlay.
    Camera* WorldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { DrawChanges::Set(sortingOrder_, order, this); }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) { DrawChanges::Set(overrideSorting_, v, this); }
    // Screen pixels per canvas unit (set by a CanvasScaler).
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);

    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // The screen in pixels for screen-space canvases; the canvas's own size for world-space ones.
    Rect PixelRect() const;

    // Fits a screen-space root canvas's rectangle to the screen and its camera.
    void Refresh();
    static void RefreshAll();

    void Awake() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
};

// Picks the canvas's scale factor from the screen size.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode UIScaleMode() const { return mode_; }
    void SetUIScaleMode(ScaleMode mode) {
        mode_ = mode;
        Apply();
    }
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r) {
        referenceResolution_ = r;
        Apply();
    }
    // 0 scales by width, 1 by height, between them a blend.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) {
        match_ = m;
        Apply();
    }
    float ConstantScaleFactor() const { return constantScale_; }
    void SetConstantScaleFactor(float f) {
        constantScale_ = f;
        Apply();
    }

    void Apply();
    void Awake() override { Apply(); }

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.0f;
    float constantScale_ = 1.0f;
};

// Fades and locks a whole subtree of UI.
class CanvasGroup : public Behaviour {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float a) { DrawChanges::Set(alpha_, a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a), this); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { DrawChanges::Set(ignoreParentGroups_, v, this); }

    // Whether the groups above (and on) the object let it be used, up to one that ignores its parents.
    static bool AllowsInteraction(const GameObject* object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
