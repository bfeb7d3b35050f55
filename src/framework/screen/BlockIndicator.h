#pragma once
// The short rising message shown over everything when an action is refused ("No movement yet.").
// A text already showing is not shown again; rows are recycled and only grow in number.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class Canvas;
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Main::Scripts::Common {

class BlockIndicator : public engine::Behaviour {
public:
    class ToastPoolMember {
    public:
        engine::Ref<engine::RectTransform> root;
        engine::Ref<engine::CanvasGroup> canvasGroup;
        engine::Ref<engine::Text> labelToast;
        engine::Sequence animationSequence;
    };

    struct ToastPooling {
        engine::Ref<engine::RectTransform> prefab;
        std::deque<std::string> activeKeys;
        std::vector<std::shared_ptr<ToastPoolMember>> poolMembers;
        // Makes a copy of the template row under the given parent (the template's own builder).
        std::function<engine::RectTransform*(engine::Transform* parent)> makeRow;

        // A free row holding text, or null when text is showing already.
        ToastPoolMember* Get(const std::string& text);
        static std::shared_ptr<ToastPoolMember> MemberOf(engine::RectTransform* row);
    };

    // The indicator's template: its canvas, template row and the row builder.
    engine::Canvas* m_Canvas = nullptr;
    engine::RectTransform* m_ToastContainer = nullptr;
    std::function<engine::RectTransform*(engine::Transform* parent)> m_RowBuilder;

    // Builds the indicator from its template once per run; a template without the component, its canvas
    // or its row stops the game as a missing wired part. Toast does this first, then shows the text
    // unless that text is showing already (nothing is queued). Main thread only.
    static void SafeInitialize();
    static void Toast(const std::string& text);
    // A finished row goes back to the free rows; the canvas turns off once none shows.
    void HandleToastCompleted(ToastPoolMember* toast);

    static BlockIndicator* Instance() { return m_Instance.Get(); }
    const ToastPooling& Pooling() const { return m_ToastPooling; }

    // How the "BlockIndicator" template is built; the built-in look until content provides its own.
    // Takes effect at the next SafeInitialize that builds (an existing indicator stays).
    static void SetTemplate(std::function<engine::GameObject*()> builder);
    static engine::GameObject* BuildDefaultTemplate();

private:
    static inline engine::Ref<BlockIndicator> m_Instance;
    ToastPooling m_ToastPooling;
};

}  // namespace Main::Scripts::Common
