/*
 * Fits screen-space root canvases to the screen, works out their scale factor and answers whether
 * canvas groups let an object be used. The setters that affect the fit store their value and call
 * Refresh, which rebuilds the whole rectangle from the current fields, so their order doesn't
 * matter. CanvasScaler::Apply passes its factor on through SetScaleFactor, which is why RefreshAll
 * runs the scalers before the canvases.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/DrawChanges.h"
#include "platform/core/InstanceList.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace engine {

Canvas::Canvas() { InstanceList<Canvas>::Add(this); }
Canvas::~Canvas() { InstanceList<Canvas>::Remove(this); }

void Canvas::SetRenderMode(RenderMode mode) {
    DrawChanges::Set(renderMode_, mode, this);
    Refresh();
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    // The camera reference is assigned directly, not through DrawChanges::Set, so the change is
    // reported by hand.
    DrawChanges::Bump(this);
    Refresh();
}

void Canvas::SetPlaneDistance(float d) {
    DrawChanges::Set(planeDistance_, d, this);
    Refresh();
}

void Canvas::SetScaleFactor(float f) {
    // Refresh divides by the factor, so zero, negative and NaN values become 1.
    DrawChanges::Set(scaleFactor_, f > 0.0f ? f : 1.0f, this);
    Refresh();
}

bool Canvas::IsRootCanvas() const {
    for (GameObject* p = gameObject() ? gameObject()->Parent() : nullptr; p != nullptr; p = p->Parent())
        if (p->GetComponent<Canvas>() != nullptr) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (GameObject* p = gameObject() ? gameObject()->Parent() : nullptr; p != nullptr; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

Rect Canvas::PixelRect() const {
    if (renderMode_ == RenderMode::WorldSpace) {
        auto* rt = dynamic_cast<RectTransform*>(transform());
        return rt ? Rect{Vector2::zero(), rt->LocalRect().size()} : Rect{};
    }
    return {0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::Refresh() {
    if (renderMode_ == RenderMode::WorldSpace || !IsRootCanvas() || gameObject() == nullptr) return;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (rt == nullptr) rt = gameObject()->AddComponent<RectTransform>();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    rt->SetAnchorMin(Vector2::zero());
    rt->SetAnchorMax(Vector2::zero());
    rt->SetPivot({0.5f, 0.5f});
    // The size is in canvas units and the scale set below brings it back to pixels: 1080 pixels at
    // factor 2 are 540 units.
    rt->SetSizeDelta({w / scaleFactor_, h / scaleFactor_});
    Camera* cam = worldCamera_.Get();
    if (renderMode_ == RenderMode::ScreenSpaceCamera && cam != nullptr) {
        // In front of the camera, filling its view.
        Transform* ct = cam->transform();
        float halfH = cam->Orthographic() ? cam->OrthographicSize()
                                          : planeDistance_ * std::tan(cam->FieldOfView() * 0.5f * Mathf::Deg2Rad);
        float worldPerPixel = h > 0.0f ? 2.0f * halfH / h : 1.0f;
        rt->SetPosition(ct->Position() + ct->Forward() * planeDistance_);
        rt->SetRotation(ct->Rotation());
        // The scale factor cancels against the size set above. With an orthographic size of 5 and
        // a height of 1920, worldPerPixel is 10 / 1920, so the canvas is 10 world units high, the
        // camera's full view.
        float s = worldPerPixel * scaleFactor_;
        rt->SetLocalScale({s, s, s});
    } else {
        // Overlay: world units are screen pixels.
        rt->SetLocalRotation(Quaternion::identity());
        rt->SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
        // The pivot is the centre, so half the screen size puts the lower-left corner at the
        // origin.
        rt->SetLocalPosition({w * 0.5f, h * 0.5f, 0.0f});
    }
}

void Canvas::RefreshAll() {
    for (CanvasScaler* s : SceneManager::FindObjectsOfType<CanvasScaler>(true)) s->Apply();
    for (Canvas* c : SceneManager::FindObjectsOfType<Canvas>(true)) c->Refresh();
}

void Canvas::Awake() { Refresh(); }

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr) return;
    float factor = constantScale_;
    if (mode_ == ScaleMode::ScaleWithScreenSize && referenceResolution_.x > 0.0f && referenceResolution_.y > 0.0f) {
        float w = std::log2(static_cast<float>(Screen::Width()) / referenceResolution_.x);
        float h = std::log2(static_cast<float>(Screen::Height()) / referenceResolution_.y);
        // Blending logarithms makes doubling and halving cancel out: twice the reference width and
        // half its height at match 0.5 give 2^0 = 1, where a plain average would give 1.25.
        factor = std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(match_)));
    }
    canvas->SetScaleFactor(factor);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* g = object; g != nullptr; g = g->Parent()) {
        for (const auto& c : g->Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (group == nullptr || group->IsDestroyed() || !group->Enabled()) continue;
            // Tested before ignoreParentGroups_, so a locked group locks its subtree even when it
            // ignores its parents.
            if (!group->interactable_) return false;
            if (group->ignoreParentGroups_) return true;
        }
    }
    return true;
}

}  // namespace engine
