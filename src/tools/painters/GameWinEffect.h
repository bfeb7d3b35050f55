#pragma once
// An early win effect: the captured picture pops up from where the board shows it onto a UI image,
// grows past its final size with a slight turn, then settles at the centre.
#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

class GameWinEffect : public engine::Behaviour {
public:
    static constexpr float PhaseDuration = 0.45f;
    static constexpr engine::Vector2 PopPosition{0.0f, -100.0f};
    static constexpr engine::Vector2 PopSize{640.0f, 576.0f};
    static constexpr float PopTurn = 10.0f;  // degrees about Z
    static constexpr engine::Vector2 FinalSize{490.0f, 490.0f};

    engine::Canvas* canvas = nullptr;
    engine::RawImage* winImage = nullptr;  // a child of the canvas, anchored at its centre

    engine::Ref<engine::SpriteRenderer> _pictureSpriteRenderer;
    std::shared_ptr<engine::Texture2D> _capturedTexture;
    engine::RectTransform* _pictureRectTransform = nullptr;

    void OnGameWin(engine::SpriteRenderer* pictureSpriteRenderer, std::shared_ptr<engine::Texture2D> pictureTexture);
    // Puts the image over the picture sprite and starts the pop; nothing without a main camera.
    void UpdateEffect();
    void UpdatePicture();
    // A world size as a size in the canvas's units.
    engine::Vector2 WorldToUISize(engine::Vector2 worldSize) const;
    void AnimatedWinEffect();

private:
    engine::Vector2 WorldToCanvasPoint(engine::Vector3 world) const;
    engine::RectTransform* CanvasRect() const;
};
