#pragma once
// Holds one typed callback with its target until something executes it.
#include <any>
#include <type_traits>

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"

namespace Tessara::Utilities {

// Main thread only. The target is held as given (a raw pointer stays raw: it must outlive the wrapper).
class CallbackWrapper {
public:
    // Replaces whatever the wrapper held. The callback gets the target as a T*, or null when the
    // target is not a T.
    template <class T>
    void Add(std::any target, engine::Delegate<void(T*)> callback) {
        m_Target = std::move(target);
        m_Callback = std::move(callback);
        m_CallbackListener.RemoveAll();
        m_CallbackListener.Add(engine::Delegate<void(CallbackWrapper*)>::Bind<&SharedListener<T>>());
    }

    // Runs the stored callback; the wrapper keeps it, so it may run again.
    CallbackWrapper& Execute() {
        m_CallbackListener.Invoke(this);
        return *this;
    }

    // Forgets listener, callback and target.
    void Release() {
        m_CallbackListener.RemoveAll();
        m_Callback.reset();
        m_Target.reset();
    }

    // The target as a T*: held as T*, or as an engine object of type T.
    template <class T>
    static T* TargetAs(const std::any& target) {
        if (auto p = std::any_cast<T*>(&target)) return *p;
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto o = std::any_cast<engine::Object*>(&target)) return dynamic_cast<T*>(*o);
        }
        return nullptr;
    }

private:
    template <class T>
    static void SharedListener(CallbackWrapper* self) {
        auto* cb = std::any_cast<engine::Delegate<void(T*)>>(&self->m_Callback);
        if (cb == nullptr || !*cb) return;
        (*cb)(TargetAs<T>(self->m_Target));
    }

    std::any m_Target;
    std::any m_Callback;
    engine::Signal<CallbackWrapper*> m_CallbackListener;
};

}  // namespace Tessara::Utilities
