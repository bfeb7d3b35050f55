#pragma once
// Scene objects, components and the weak handle that tells when they are gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ClassCast.h"

namespace engine {

class Object;
class GameObject;
class Component;
class Behaviour;
class Scene;
class Transform;

// The per-frame hooks the frame loop calls on scripts.
enum class ScriptHook : std::uint8_t { FixedUpdate, Update, LateUpdate };
inline constexpr std::uint8_t HookBit(ScriptHook hook) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(hook));
}
inline constexpr std::uint8_t AllScriptHooks = 0b111;

namespace detail {
// Told once when its object dies; the async module keeps destroy tokens this way.
struct DeathWatch {
    virtual ~DeathWatch() = default;
    virtual void OnDeath() noexcept = 0;
};
// Shared between an object and every handle to it; outlives the object. The spawn counts the
// times a pool took the object back, so a handle can tell the spawn it was taken from.
struct Lifeline {
    Object* object = nullptr;
    bool alive = true;
    std::uint32_t spawn = 0;
    std::shared_ptr<DeathWatch> watch;
};
// The spawn of a handle that holds its object through every spawn.
inline constexpr std::uint32_t EverySpawn = 0xFFFFFFFFu;
}  // namespace detail

// Base of scene objects, components and assets.
class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int InstanceId() const { return instanceId_; }
    // The id the next object takes: ids count up from 1, so the difference of two readings is
    // how many objects (components included) were made in between.
    static int NextInstanceId();
    bool IsDestroyed() const { return !lifeline_->alive; }

    // Marks the object for destruction at the end of the current frame.
    static void Destroy(Object* object);
    // Destroys at once: life-cycle callbacks run, handles turn false.
    static void DestroyImmediate(Object* object);
    // Carries out every destruction requested with Destroy; the frame loop calls it last.
    static void ProcessPendingDestroys();
    static bool HasPendingDestroys();

    const std::shared_ptr<detail::Lifeline>& Lifeline() const { return lifeline_; }
    // How many times a pool has taken the object back.
    std::uint32_t Spawn() const { return lifeline_->spawn; }

    // A pool took the object back for a later spawn: every handle taken so far turns false, as
    // for a destroyed object, while the object lives on. For a scene object this is the object
    // and the components on it (its children are its own parts and keep their handles); for a
    // component, its scene object.
    static void MarkRecycled(Object* object);

protected:
    // Runs the object's own teardown; the base only marks it dead.
    virtual void DestroyNow();
    // Turns the handles false and tells the death watch, once.
    void MarkDead();

private:
    std::string name_;
    int instanceId_;
    bool destroyPending_ = false;
    std::shared_ptr<detail::Lifeline> lifeline_;
};

// Weak handle: false once its object is destroyed, like the engine's null test, and once a pool
// takes the object back, so a handle to a recycled copy never reaches the copy's next use.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT(google-explicit-constructor): handles stand where pointers did
        if (object != nullptr) {
            life_ = static_cast<const Object*>(object)->Lifeline();
            ptr_ = object;
            spawn_ = life_->spawn;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_), spawn_(other.spawn_) {}

    // A handle true for as long as the object lives, through every spawn: for a pool's own lists
    // and an object's handles to its own parts.
    static Ref Lasting(T* object) {
        Ref ref(object);
        if (ref.life_) ref.spawn_ = detail::EverySpawn;
        return ref;
    }

    T* Get() const {
        return (life_ && life_->alive && (spawn_ == life_->spawn || spawn_ == detail::EverySpawn)) ? ptr_ : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // True for a handle that once held an object, whether or not it is alive now.
    bool WasSet() const { return life_ != nullptr; }

    // The same object, whichever spawn each was taken from.
    friend bool operator==(const Ref& a, const Ref& b) { return a.life_ == b.life_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Lifeline> life_;
    T* ptr_ = nullptr;
    std::uint32_t spawn_ = 0;
};

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    inline Transform* transform() const;
    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;
    void DestroyNow() override;

    // Hooks for the component's own life; Behaviour forwards them to scripts.
    virtual void HandleActivated() {}
    virtual void HandleDeactivated() {}
    virtual void HandleDestroyed() {}

private:
    friend class GameObject;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    // Set by Behaviour: the engine's own walks tell behaviours apart without a cast.
    bool isBehaviour_ = false;
};

// A component that can be switched on and off and that scripts derive from.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    bool HasAwoken() const { return awoken_; }

    // Called by the frame loop before the first update of an enabled behaviour.
    void RunStartIfNeeded();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Every live behaviour in creation order; destroyed ones leave a null until compacted.
    static const std::vector<Behaviour*>& All();
    // Drops the nulls destroyed behaviours left; a no-op when nothing was destroyed.
    static void CompactAll();

    // The hooks the frame loop calls on this behaviour: those its class defines (every hook when
    // the class could not be told, as for a behaviour not made by AddComponent).
    std::uint8_t ScriptHooks() const { return hooks_; }
    // Creation order; behaviours made from now on get NextCreationOrder() or later.
    std::uint64_t CreationOrder() const { return order_; }
    static std::uint64_t NextCreationOrder();

    // The frame loop's walks, both in creation order over behaviours made before `before`.
    // Starts: every behaviour not yet started that is active and enabled when reached (`start`
    // should call RunStartIfNeeded). Hook: every started, active and enabled behaviour whose class
    // defines the hook. Behaviours enabled or activated during a walk are reached when they lie
    // ahead of it, as they would be in a walk over All().
    static void WalkStarts(std::uint64_t before, void (*start)(Behaviour&));
    static void WalkHook(ScriptHook hook, std::uint64_t before, void (*call)(Behaviour&));

    // Gives the behaviours, in their present order, creation orders behind every behaviour made
    // so far, as if they were made now: the frame loop's walks and All() follow. For copies made
    // ahead of their use; a behaviour that already woke is a logic_error (its place was seen).
    static void RenewCreationOrder(std::vector<Behaviour*> behaviours);

protected:
    Behaviour();
    void HandleActivated() override;
    void HandleDeactivated() override;
    void HandleDestroyed() override;

private:
    friend class GameObject;
    // Joins the per-hook lists once; AddComponent tells the class's own hooks before attaching.
    void JoinHooks(std::uint8_t hooks);
    // Puts the behaviour on the list of starts due when it is active and enabled and not started.
    void NoteMayStart();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    bool joinedHooks_ = false;
    bool startListed_ = false;
    std::uint8_t hooks_ = AllScriptHooks;
    size_t registryIndex_ = 0;
    std::uint64_t order_ = 0;
};

namespace detail {
// The hooks T defines: a hook whose name in T still means Behaviour's own empty one is left out.
// Anything else (an override, an overload, a private override) counts as defined, so a hook is
// never skipped by mistake.
template <class T>
constexpr bool DefinesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
    else
        return true;
}
template <class T>
constexpr bool DefinesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    else
        return true;
}
template <class T>
constexpr bool DefinesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    else
        return true;
}
template <class T>
constexpr std::uint8_t ScriptHooksOf() {
    return static_cast<std::uint8_t>((DefinesFixedUpdate<T>() ? HookBit(ScriptHook::FixedUpdate) : 0) |
                                     (DefinesUpdate<T>() ? HookBit(ScriptHook::Update) : 0) |
                                     (DefinesLateUpdate<T>() ? HookBit(ScriptHook::LateUpdate) : 0));
}
}  // namespace detail

class GameObject : public Object {
public:
    // Creates a root object in the active scene.
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Create(std::string name, Scene* scene);
    ~GameObject() override;

    bool ActiveSelf() const { return activeSelf_; }
    // Kept up to date as the object, a parent or the parent chain changes.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene* GetScene() const;
    GameObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    // Moves the object under a new parent, or to its scene's root when parent is null.
    void SetParent(GameObject* parent);
    GameObject* FindChild(const std::string& name) const;
    // The behaviours on the object and its whole subtree, inactive parts included, in no set order.
    std::vector<Behaviour*> BehavioursInSubtree() const;
    // Position among the parent's children (or the scene's roots); moving it changes draw order.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    // The count of drawn changes at the last change in the object's subtree, itself included
    // (DrawChanges); for a root, in its tree.
    std::uint64_t DrawStamp() const { return drawStamp_; }
    // The count at the last drawn change to the object itself (its components, its place).
    std::uint64_t OwnDrawStamp() const { return ownDrawStamp_; }

    // The object's own transform: the first component, made with the object.
    Transform* transform() const { return transform_; }

    // Adding a kind of Transform (a RectTransform) replaces the object's transform, keeping its pose.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Behaviour, T>)
            static_cast<Behaviour*>(raw)->JoinHooks(detail::ScriptHooksOf<T>());
        if constexpr (std::is_base_of_v<Transform, T>) {
            ReplaceTransform(std::move(owned));
        } else {
            Attach(std::move(owned));
        }
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = ClassCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

protected:
    void DestroyNow() override;

private:
    friend class Scene;
    friend class Component;
    friend class DrawChanges;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void RemoveComponent(Component* component);
    void PropagateActivation(bool nowActive);
    // Works the cached flag out again from the parent's, and the children's when it changed.
    void RefreshActiveInHierarchy();
    // The same below the parents: true when this object's flag changed.
    bool RefreshActiveFlags();
    std::unique_ptr<GameObject> DetachFromOwner();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = ClassCast<T>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    mutable std::uint64_t drawStamp_ = 0;
    mutable std::uint64_t ownDrawStamp_ = 0;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// A loaded scene: it owns its root objects.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    // Destroys every root object at once (scene unload).
    void DestroyAll();

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_)
            if (!root->IsDestroyed()) root->CollectInChildren<T>(out, includeInactive);
        return out;
    }

private:
    friend class GameObject;
    friend class SceneManager;
    void AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
