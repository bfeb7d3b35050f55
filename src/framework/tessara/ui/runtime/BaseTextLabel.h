#pragma once
#include "platform/ui/Graphic.h"

namespace Tessara::UI::Runtime {

// A rich-text label carrying a key; derived labels add their behaviour in OnExtendMethod.
template <class T>
class BaseTextLabel : public engine::Text {
public:
    T key{};
    void Awake() override {
        engine::Text::Awake();
        OnExtendMethod();
    }

protected:
    virtual void OnExtendMethod() = 0;
};

}  // namespace Tessara::UI::Runtime
