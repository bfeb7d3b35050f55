#pragma once
// Comparable callables: two delegates are equal when they call the same function on the
// same target. A delegate made from a lambda or functor is equal only to its own copies.
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // From a lambda or any callable object.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                                                std::is_invocable_r_v<R, F&, A...>>>
    Delegate(F&& f) {  // NOLINT(google-explicit-constructor)
        using Fn = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Fn> || std::is_function_v<std::remove_pointer_t<Fn>>) {
            if (f == nullptr) return;
        }
        auto holder = std::make_shared<Fn>(std::forward<F>(f));
        target_ = holder.get();
        identity_ = holder.get();
        invoke_ = [](void* t, A... args) -> R { return (*static_cast<Fn*>(t))(std::forward<A>(args)...); };
        owned_ = std::move(holder);
    }

    // Member function bound to an object: Delegate<void(int)>::Bind<&C::M>(obj).
    template <auto Method, class C>
    static Delegate Bind(C* object) {
        Delegate d;
        if (object == nullptr) return d;
        d.target_ = const_cast<std::remove_const_t<C>*>(object);
        d.identity_ = &Tag<Method>::id;
        d.invoke_ = [](void* t, A... args) -> R { return (static_cast<C*>(t)->*Method)(std::forward<A>(args)...); };
        return d;
    }
    // Free function: Delegate<void(int)>::Bind<&f>().
    template <auto Function>
    static Delegate Bind() {
        Delegate d;
        d.identity_ = &Tag<Function>::id;
        d.invoke_ = [](void*, A... args) -> R { return Function(std::forward<A>(args)...); };
        return d;
    }

    R operator()(A... args) const { return invoke_(target_, std::forward<A>(args)...); }
    explicit operator bool() const { return invoke_ != nullptr; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.target_ == b.target_ && a.identity_ == b.identity_;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return !a; }

    const void* Target() const { return target_; }

private:
    template <auto F>
    struct Tag {
        static constexpr char id = 0;
    };

    void* target_ = nullptr;
    const void* identity_ = nullptr;
    R (*invoke_)(void*, A...) = nullptr;
    std::shared_ptr<void> owned_;
};

}  // namespace engine
