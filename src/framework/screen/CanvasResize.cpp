/*
 * Adapts a canvas and a full-screen sprite to the screen they find at start-up. The canvas part
 * picks the scaling axis, then turns the device's safe area into anchors for the "SafeArea" child;
 * the sprite part computes one uniform scale from the camera's view. Neither listens for later
 * size changes.
 */
#include "framework/screen/CanvasResize.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

void CanvasResize::Initialize() {
    m_canvas = GetComponent<engine::Canvas>();
    m_scaler = GetComponent<engine::CanvasScaler>();
    m_rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    // ScaleCanvas also looks up the "SafeArea" child, so it must run before ApplySafeArea.
    ScaleCanvas();
    ApplySafeArea();
}

void CanvasResize::ScaleCanvas() {
    // Height over width: 1536x2048 gives 1.33 and matches height, 1080x1920 gives 1.78 and matches
    // width.
    m_aspectRatio = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    // Wide screens (tablets) scale by height, tall phones by width.
    if (m_scaler != nullptr) m_scaler->SetMatchWidthOrHeight(m_aspectRatio <= 1.5f ? 1.0f : 0.0f);
    engine::GameObject* child = gameObject()->FindChild("SafeArea");
    m_safeAreaTransform = child ? dynamic_cast<engine::RectTransform*>(child->transform()) : nullptr;
}

void CanvasResize::ApplySafeArea() {
    if (m_safeAreaTransform == nullptr || m_canvas == nullptr) return;
    engine::Rect s = engine::Screen::SafeArea();
    engine::Rect pixels = m_canvas->PixelRect();
    float w = pixels.width, h = pixels.height;
    // A device that reserves a bottom strip gets 25 more pixels of room below.
    float bottom = s.y > 0.0f ? s.y + 25.0f : s.y;
    // Anchors are fractions of the parent, hence the division by the canvas's pixel size.
    m_safeAreaTransform->SetAnchorMin({s.x / w, bottom / h});
    m_safeAreaTransform->SetAnchorMax({(s.x + s.width) / w, (s.height + bottom) / h});
}

void StretchSpriteRenderer::Start() {
    auto* camera = dynamic_cast<engine::Camera*>(_camera.Get());
    if (camera == nullptr) {
        camera = engine::Camera::Main();
        _camera = camera;
    }
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (camera == nullptr || renderer == nullptr || !renderer->GetSprite()) return;
    const engine::Sprite& sprite = *renderer->GetSprite();
    float w = sprite.textureRect.width, h = sprite.textureRect.height, p = sprite.pixelsPerUnit;
    float viewHeight = 2.0f * camera->OrthographicSize();
    float viewWidth = viewHeight * camera->Aspect();
    // The larger of the two fits is taken so the sprite covers both axes. A 10.8 x 19.2 unit
    // sprite in a 15 x 20 view scales by 15 / 10.8 = 1.39, which makes it 26.7 high.
    float factor = camera->Aspect() >= w / h ? viewWidth / (w / p) : viewHeight / (h / p);
    float s = factor * 1.05f;  // a little larger than the view, so no edge shows
    transform()->SetLocalScale({s, s, s});
}
