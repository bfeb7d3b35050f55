#pragma once
// Drawn UI elements: the base with colour and raycast flag, images, raw textures and text labels.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace engine {

class Canvas;

class Graphic : public Behaviour {
public:
    Graphic();
    ~Graphic() override;
    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { DrawChanges::Set(color_, c, this); }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // The nearest canvas at or above the element.
    Canvas* GetCanvas() const;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { DrawChanges::Set(sprite_, std::move(sprite), this); }
    Type ImageType() const { return type_; }
    void SetImageType(Type t) { DrawChanges::Set(type_, t, this); }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { DrawChanges::Set(fillAmount_, f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f), this); }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { DrawChanges::Set(preserveAspect_, v, this); }

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

// A texture shown as it is, such as the painted picture; the texture is shared with its painter.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { DrawChanges::Set(texture_, std::move(texture), this); }

private:
    std::shared_ptr<Texture2D> texture_;
};

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label; rich-text tags are kept in the text as they are.
class Text : public Graphic {
public:
    const std::string& GetText() const { return text_; }
    virtual void SetText(std::string text) { DrawChanges::Set(text_, std::move(text), this); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float s) { DrawChanges::Set(fontSize_, s, this); }
    bool RichText() const { return richText_; }
    void SetRichText(bool v) { DrawChanges::Set(richText_, v, this); }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { DrawChanges::Set(alignment_, a, this); }

private:
    std::string text_;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    float fontSize_ = 36.0f;
    bool richText_ = true;
};

}  // namespace engine
