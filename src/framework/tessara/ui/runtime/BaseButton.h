#pragma once
// A button whose click can wait for its press animation and whose listener carries a typed target.
#include <any>
#include <cstdint>
#include <string>

#include "framework/tessara/utilities/CallbackWrapper.h"
#include "platform/core/Signal.h"
#include "platform/loop/Console.h"
#include "platform/ui/Button.h"

namespace Tessara::UI::Runtime {

class BaseButton : public engine::Button {
public:
    enum class ClickType : uint8_t { None = 0, Animated = 1 };

    ClickType m_Type = ClickType::None;

    // Drops every click subscriber, then calls callback with target (as a T*, null when it is not
    // a T) on each delivered click.
    template <class T>
    void SetClickListener(std::any target, engine::Delegate<void(T*)> callback) {
        m_OnClickEvent.RemoveAll();
        m_TargetObject = std::move(target);
        m_CallbackObject = std::move(callback);
        m_OnClickEvent.Add(engine::Delegate<void(BaseButton*)>::Bind<&SharedListener<T>>());
    }

    // Delivers a click armed by an animated button (the content calls it when the press has played).
    void ExecuteListener();
    bool IsArmed() const { return m_Listenable; }

    void OnPointerClick(const engine::PointerEventData& eventData) override;

protected:
    virtual void OnAnyClick() = 0;
    virtual void OnClickResolved() = 0;

private:
    template <class T>
    static void SharedListener(BaseButton* self) {
        auto* cb = std::any_cast<engine::Delegate<void(T*)>>(&self->m_CallbackObject);
        if (cb == nullptr || !*cb) return;
        (*cb)(Utilities::CallbackWrapper::TargetAs<T>(self->m_TargetObject));
    }
    void Deliver();

    bool m_Listenable = false;
    std::any m_TargetObject;
    std::any m_CallbackObject;
    engine::Signal<BaseButton*> m_OnClickEvent;
};

class BaseButtonExtension {
public:
    // Only buttons that are BaseButtons take the listener; any other button, or none, is left as it
    // is, with an error logged.
    template <class T>
    static void SetOnClick(engine::Button* button, std::any target, engine::Delegate<void(T*)> action) {
        if (auto* b = dynamic_cast<BaseButton*>(button)) {
            b->SetClickListener<T>(std::move(target), std::move(action));
            return;
        }
        engine::Console::LogError(button == nullptr
                                      ? std::string("BaseButtonExtension.SetOnClick: no button given")
                                      : "BaseButtonExtension.SetOnClick: '" + button->gameObject()->Name() +
                                            "' is no BaseButton; its listeners stay as they are");
    }
};

}  // namespace Tessara::UI::Runtime
