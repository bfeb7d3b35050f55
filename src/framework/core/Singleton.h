#pragma once
// A scene component that exists once: found in the loaded scenes or created on first access.
#include <mutex>
#include <string>

#include "platform/core/Object.h"
#include "platform/loop/Console.h"
#include "platform/scene/SceneManager.h"

namespace detail {
// "Kestro.Foo" style: the type's full name with its namespaces joined by dots.
std::string FullTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class Singleton : public engine::Behaviour {
public:
    // The one found in the loaded scenes, else a new object kept across scene loads. Once the instance has
    // been destroyed or the application quits: null with a warning, for the rest of the run. Main thread only.
    static T* Instance() {
        if (m_ShuttingDown) {
            engine::Console::LogWarning("[Singleton] Instance '" + detail::FullTypeName(typeid(T)) +
                                        "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        if (!s_Instance) {
            s_Instance = engine::SceneManager::FindObjectOfType<T>();
            if (!s_Instance) {
                auto* object = engine::GameObject::Create();
                T* component = object->AddComponent<T>();
                s_Instance = component;
                object->SetName(detail::FullTypeName(typeid(T)) + " (Singleton)");
                engine::SceneManager::DontDestroyOnLoad(object);
            }
        }
        return s_Instance.Get();
    }
    // Whether one exists now; never finds or creates one.
    static bool s_InstanceExists() { return static_cast<bool>(s_Instance); }

protected:
    // A second instance destroys its own object and leaves the first in place.
    void Awake() override {
        if (s_Instance && s_Instance.Get() != static_cast<T*>(this)) {
            duplicate_ = true;
            engine::Object::Destroy(gameObject());
            return;
        }
        s_Instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        // A duplicate that removed itself says nothing about the real instance.
        if (duplicate_) return;
        if (s_Instance.Get() == static_cast<T*>(this)) s_Instance = nullptr;
        m_ShuttingDown = true;
    }
    void OnApplicationQuit() override { m_ShuttingDown = true; }

    // Tests start each case from no instance.
    static void ResetSingletonState() {
        s_Instance = nullptr;
        m_ShuttingDown = false;
    }

    bool duplicate_ = false;

private:
    static inline engine::Ref<T> s_Instance;
    static inline std::mutex m_Lock;
    static inline bool m_ShuttingDown = false;
};

// Also keeps a component placed in a scene across scene loads.
template <class T>
class PersistentSingleton : public Singleton<T> {
protected:
    void Awake() override {
        Singleton<T>::Awake();
        if (!this->duplicate_) engine::SceneManager::DontDestroyOnLoad(this->gameObject());
    }
};
