/*
 * Moves a finished picture from the game world into the UI and animates it there. OnGameWin keeps
 * the sprite and its captured texture, then UpdateEffect places the UI image over the sprite,
 * sizes it to match and queues the animation. Positions and sizes both go through the same world
 * to screen to canvas conversion, which needs a main camera.
 */
#include "tools/painters/GameWinEffect.h"

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/paint/Paint2D.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Camera.h"
#include "platform/ui/ScrollRect.h"

using engine::Vector2;
using engine::Vector3;

void GameWinEffect::OnGameWin(engine::SpriteRenderer* pictureSpriteRenderer,
                              std::shared_ptr<engine::Texture2D> pictureTexture) {
    _pictureSpriteRenderer = pictureSpriteRenderer;
    _capturedTexture = std::move(pictureTexture);
    engine::RequireWired(this, winImage, "winImage");
    _pictureRectTransform = winImage->gameObject()->GetComponent<engine::RectTransform>();
    UpdateEffect();
}

engine::RectTransform* GameWinEffect::CanvasRect() const {
    return engine::RequireWired(this, canvas, "canvas")->gameObject()->GetComponent<engine::RectTransform>();
}

// Goes through screen pixels: the main camera projects the world point, then the canvas's own
// camera turns the pixel into a point local to the canvas.
Vector2 GameWinEffect::WorldToCanvasPoint(Vector3 world) const {
    const Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(engine::Camera::Main(), world);
    Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(CanvasRect(), screen, canvas->WorldCamera(),
                                                                     local);
    return local;
}

void GameWinEffect::UpdateEffect() {
    if (engine::Camera::Main() == nullptr) return;
    engine::SpriteRenderer* picture = _pictureSpriteRenderer.Get();
    if (picture == nullptr) throw engine::ArgumentNullException("pictureSpriteRenderer");
    // Two kills are needed because the targets differ: the animation is tied to the image's
    // rectangle, the queued start to this component. A repeated win thus starts afresh.
    engine::TweenRunner::Kill(_pictureRectTransform);
    engine::TweenRunner::Kill(this);
    _pictureRectTransform->SetAnchoredPosition(WorldToCanvasPoint(picture->transform()->Position()));
    UpdatePicture();
    // The callback may run after this component is destroyed, so it holds a checked reference
    // instead of a bare this.
    engine::Ref<GameWinEffect> self = this;
    engine::Tweens::DelayedCall(0.0f, [self] {
        if (self) self->AnimatedWinEffect();
    }).SetTarget(this);
}

void GameWinEffect::UpdatePicture() {
    winImage->SetTexture(_capturedTexture);
    engine::SpriteRenderer* picture = _pictureSpriteRenderer.Get();
    if (picture == nullptr) return;
    // The sprite's bounds: the painted rectangle when it is a paint canvas, else the sprite's own.
    Vector2 size;
    if (const auto* paintable = picture->gameObject()->GetComponent<engine::PaintableSpriteTexture>())
        size = paintable->LocalRect().size();
    else if (const auto& sprite = picture->GetSprite())
        size = sprite->WorldSize();
    const Vector3 scale = picture->transform()->LossyScale();
    // The absolute value keeps a sprite mirrored by a negative scale from getting a negative size:
    // 8 units at scale -2 count as 16.
    _pictureRectTransform->SetSizeDelta(WorldToUISize({std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)}));
}

Vector2 GameWinEffect::WorldToUISize(Vector2 worldSize) const {
    // Measured from the world origin's point, so a camera away from the origin does not add its offset.
    const Vector2 corner = WorldToCanvasPoint({worldSize.x, worldSize.y, 0.0f});
    // If the corner lands at (300, 250) and the origin at (-20, 50), the size is 320 x 200.
    const Vector2 origin = WorldToCanvasPoint(Vector3::zero());
    return {std::fabs(corner.x - origin.x), std::fabs(corner.y - origin.y)};
}

// The first phase runs from 0 to 0.45 s and the second from 0.45 to 0.9 s; tweens inserted at the
// same time play together.
void GameWinEffect::AnimatedWinEffect() {
    engine::RectTransform* rect = _pictureRectTransform;
    // A run that was cut short can leave the image turned, so the angle is reset first.
    rect->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    engine::Sequence::Create()
        .Insert(0.0f, engine::Tweens::Fade(winImage, 1.0f, PhaseDuration))
        .Insert(0.0f, engine::Tweens::AnchorPos(rect, PopPosition, PhaseDuration))
        .Insert(0.0f, engine::Tweens::SizeDelta(rect, PopSize, PhaseDuration))
        .Insert(0.0f, engine::Tweens::LocalRotate(rect, {0.0f, 0.0f, PopTurn}, PhaseDuration))
        .Insert(PhaseDuration, engine::Tweens::AnchorPos(rect, {0.0f, 0.0f}, PhaseDuration))
        .Insert(PhaseDuration, engine::Tweens::LocalRotate(rect, {0.0f, 0.0f, 0.0f}, PhaseDuration))
        .Insert(PhaseDuration, engine::Tweens::SizeDelta(rect, FinalSize, PhaseDuration))
        .SetTarget(rect);
}
