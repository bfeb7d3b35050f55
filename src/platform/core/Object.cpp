/*
 * Keeps the life cycle of objects, components, behaviours, game objects and scenes: creation,
 * waking, enabling, starting, reparenting and teardown. Scenes own root objects, and objects own
 * their components and children through unique_ptr, so detaching an object hands its whole subtree
 * to the caller. Behaviours are also listed by raw pointer in a registry, three hook rosters and a
 * start roster, and they leave these in their destructor. Activation flags are refreshed over a
 * subtree before callbacks run down it, and Awake comes before OnEnable, with Start left to a
 * later walk of the start roster. Changes to the tree or its flags bump the DrawChanges counts so
 * that drawers notice them.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>

#include "platform/core/DrawChanges.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
std::vector<Ref<Object>>& PendingDestroys() {
    static std::vector<Ref<Object>> pending;
    return pending;
}
std::vector<Behaviour*>& Registry() {
    static std::vector<Behaviour*> all;
    return all;
}
bool g_registryHoles = false;
std::uint64_t g_nextOrder = 1;

// Behaviours in creation order that a frame walk visits. A walk reaches entries added ahead of
// it; ones removed leave a null (their order kept, so lookups stay a binary search) until the
// list is compacted outside a walk.
class Roster {
public:
    // Entries are placed by creation order, which must not change while the behaviour is listed,
    // since Remove searches by it.
    void Insert(Behaviour* b) {
        const std::uint64_t order = b->CreationOrder();
        // Most often the newest behaviour: it goes last, where no walk has been yet.
        if (entries_.empty() || entries_.back().order < order) {
            entries_.push_back({order, b});
            // The sorted part grows only when nothing is waiting behind it. With orders 1, 4, 7
            // sorted and 5 waiting, adding 9 leaves sorted_ at 3, and Settle later sorts 5 and 9
            // and merges them in.
            if (sorted_ + 1 == entries_.size()) ++sorted_;
            return;
        }
        // Outside a walk an older one waits at the end, unsorted, till the list is next read in
        // order: a build that wakes thousands of pooled copies would move the list for each.
        if (!walking_) {
            entries_.push_back({order, b});
            return;
        }
        auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                                   [](std::uint64_t o, const Entry& e) { return o < e.order; });
        const auto index = static_cast<size_t>(at - entries_.begin());
        entries_.insert(at, {order, b});
        ++sorted_;
        // Keeps the cursor on the entry being visited. At index 2 of 1, 4, 7, inserting 5 lands at
        // index 2 and moves the cursor to 3, still on 7, so 7 is not visited twice and 5 waits for
        // the next walk. An insert behind the cursor's entry is reached in this one.
        if (index <= cursor_) ++cursor_;
    }
    void Remove(const Behaviour* b) {
        // The binary search below needs the whole list in order. During a walk this does nothing,
        // because Insert then keeps the list sorted itself.
        Settle();
        auto at = std::lower_bound(entries_.begin(), entries_.end(), b->CreationOrder(),
                                   [](const Entry& e, std::uint64_t o) { return e.order < o; });
        if (at != entries_.end() && at->behaviour == b) {
            // Nulled rather than erased, so that a walk in progress keeps its cursor and no later
            // entry has to move.
            at->behaviour = nullptr;
            holes_ = true;
        }
    }
    // Calls visit(behaviour, slot) for each entry made before `before`; visit may null the slot.
    template <class F>
    void Walk(std::uint64_t before, F&& visit) {
        if (walking_) throw std::logic_error("A behaviour list walk cannot run inside itself");
        // From here to the end of the walk sorted_ equals the size: entries are then inserted in
        // place, so the list is never re-sorted under the cursor.
        Settle();
        walking_ = true;
        try {
            for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_) {
                // The size and the entry are read afresh on each step, since a visit may grow the
                // list or move its storage.
                Entry& e = entries_[cursor_];
                if (e.order >= before) break;
                if (e.behaviour != nullptr) visit(*e.behaviour, e.behaviour);
                // `e` may have moved: visit can insert entries.
            }
        } catch (...) {
            // Without this reset, an exception from one visit would make each later walk of this
            // list throw the logic_error above.
            walking_ = false;
            throw;
        }
        walking_ = false;
        Compact();
    }
    void MarkHole() { holes_ = true; }
    void Compact() {
        // Erasing during a walk would shift entries under the cursor. The flag stays set, so the
        // holes go when the walk ends.
        if (!holes_ || walking_) return;
        Settle();
        std::erase_if(entries_, [](const Entry& e) { return e.behaviour == nullptr; });
        sorted_ = entries_.size();
        holes_ = false;
    }
    void Clear() {
        entries_.clear();
        sorted_ = 0;
    }

private:
    struct Entry {
        std::uint64_t order;
        Behaviour* behaviour;
    };
    // Sorts the entries that waited at the end into their places (orders are unique).
    void Settle() {
        // Costs a sort of the waiting entries and one merge, however many arrived, instead of a
        // shift of the list for each.
        if (sorted_ == entries_.size()) return;
        const auto byOrder = [](const Entry& a, const Entry& e) { return a.order < e.order; };
        const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
        std::sort(middle, entries_.end(), byOrder);
        std::inplace_merge(entries_.begin(), middle, entries_.end(), byOrder);
        sorted_ = entries_.size();
    }

    std::vector<Entry> entries_;
    // Entries before this index are in creation order; those after it wait to be sorted in.
    size_t sorted_ = 0;
    size_t cursor_ = 0;
    bool walking_ = false;
    bool holes_ = false;
};

// One roster per script hook, indexed by the ScriptHook value, so those values must stay below 3
// and a further hook needs a larger array.
std::array<Roster, 3>& HookRosters() {
    static std::array<Roster, 3> rosters;
    return rosters;
}
Roster& StartRoster() {
    static Roster roster;
    return roster;
}
}  // namespace

// ---- Object ----

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(g_nextInstanceId++), lifeline_(std::make_shared<detail::Lifeline>()) {
    lifeline_->object = this;
}

// Peeks at the id the next object will take, without using it up.
int Object::NextInstanceId() { return g_nextInstanceId; }

Object::~Object() {
    MarkDead();
    lifeline_->object = nullptr;
}

// Runs its effects once per object: both explicit teardown and the destructor come here. The flag
// drops before the watch is told, so a call back into MarkDead from OnDeath returns at once.
void Object::MarkDead() {
    if (!lifeline_->alive) return;
    lifeline_->alive = false;
    DrawChanges::Bump();
    DrawChanges::BumpPlaces();
    if (auto watch = std::move(lifeline_->watch)) watch->OnDeath();
}

// Queues the object for ProcessPendingDestroys. The pending flag keeps a second call from queueing
// it twice, and until that pass the object stays alive and keeps its place.
void Object::Destroy(Object* object) {
    if (object == nullptr || object->IsDestroyed() || object->destroyPending_) return;
    object->destroyPending_ = true;
    PendingDestroys().push_back(Ref<Object>::Lasting(object));
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || object->IsDestroyed()) return;
    object->DestroyNow();
}

void Object::ProcessPendingDestroys() {
    // Teardown may ask for more destructions; those run in this same pass.
    auto& pending = PendingDestroys();
    for (size_t i = 0; i < pending.size(); ++i) {
        // The handle is copied out because teardown can push to the queue and move its storage.
        // The size is read again on each round, which is how destructions requested during the
        // pass still run in it.
        Ref<Object> ref = pending[i];
        if (Object* o = ref.Get()) o->DestroyNow();
    }
    pending.clear();
    Behaviour::CompactAll();
}

// Stays true while ProcessPendingDestroys is running, since the queue is emptied only after its
// last entry.
bool Object::HasPendingDestroys() { return !PendingDestroys().empty(); }

// The plain form only marks the object dead and frees nothing; components and game objects
// override this with their own teardown.
void Object::DestroyNow() { MarkDead(); }

void Object::MarkRecycled(Object* object) {
    if (object == nullptr || object->IsDestroyed()) return;
    // Steps the spawn number but never lands on EverySpawn: the step that would reach it goes to 0
    // instead.
    auto bump = [](Object& o) {
        auto& spawn = o.lifeline_->spawn;
        spawn = spawn + 1 == detail::EverySpawn ? 0 : spawn + 1;
    };
    // Given a component, the whole game object it sits on is recycled with it. Children are not
    // touched, so a caller recycling a subtree has to pass each object.
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr)
        if (auto* component = dynamic_cast<Component*>(object)) go = component->gameObject();
    if (go == nullptr) {
        bump(*object);
        return;
    }
    bump(*go);
    for (const auto& c : go->Components()) bump(*c);
}

// ---- Component ----

void Component::DestroyNow() {
    if (IsDestroyed()) return;
    // The callbacks run while the component still counts as alive and attached. Once
    // RemoveComponent returns, this object may be gone, so nothing may follow it here.
    HandleDestroyed();
    MarkDead();
    if (gameObject_ != nullptr) gameObject_->RemoveComponent(this);  // frees this
}

// ---- changes drawn ----

void DrawChanges::Bump(const GameObject* object) {
    Bump();
    // An object not yet in a tree is not drawn: its tree hears of it when it joins.
    if (object == nullptr) return;
    // The count was raised first, so the stamps carry the new value. If it goes from 41 to 42, the
    // object gets 42 in both of its stamps, while its parents get 42 only in drawStamp_, which
    // marks a change somewhere below them.
    object->ownDrawStamp_ = Count();
    for (const GameObject* at = object; at != nullptr; at = at->parent_) at->drawStamp_ = Count();
}

void DrawChanges::Bump(const Component* owner) { Bump(owner != nullptr ? owner->gameObject() : nullptr); }

// ---- Behaviour ----

Behaviour::Behaviour() : order_(g_nextOrder++) {
    isBehaviour_ = true;
    // The index lets the destructor clear its registry slot without a search.
    registryIndex_ = Registry().size();
    Registry().push_back(this);
    DrawChanges::Bump();
    DrawChanges::BumpPlaces();
}

Behaviour::~Behaviour() {
    auto& all = Registry();
    if (registryIndex_ < all.size() && all[registryIndex_] == this) {
        // The slot is left empty rather than erased, because the indices held by later behaviours
        // must stay right until CompactAll renumbers them.
        all[registryIndex_] = nullptr;
        g_registryHoles = true;
    }
    if (joinedHooks_)
        for (size_t h = 0; h < HookRosters().size(); ++h)
            if (hooks_ & HookBit(static_cast<ScriptHook>(h))) HookRosters()[h].Remove(this);
    if (startListed_) StartRoster().Remove(this);
}

// Hands out the live registry: slots can be null until CompactAll, and making a behaviour can move
// the storage, so walk it by index and test each entry.
const std::vector<Behaviour*>& Behaviour::All() { return Registry(); }

// Behaviours that exist now have a lower order than this, so passing it as `before` keeps a walk
// from reaching ones made or renewed after the value was read.
std::uint64_t Behaviour::NextCreationOrder() { return g_nextOrder; }

// The first call decides. Attach joins a behaviour to all hooks, so a caller that knows a narrower
// set must call this before attaching.
void Behaviour::JoinHooks(std::uint8_t hooks) {
    if (joinedHooks_) return;
    joinedHooks_ = true;
    hooks_ = hooks;
    for (size_t h = 0; h < HookRosters().size(); ++h)
        if (hooks_ & HookBit(static_cast<ScriptHook>(h))) HookRosters()[h].Insert(this);
}

void Behaviour::NoteMayStart() {
    // Lists a behaviour at most once, and only when it could start now. SetEnabled and
    // HandleActivated both call this, so one that is refused here is tried again when its state
    // turns.
    if (started_ || startListed_ || !IsActiveAndEnabled()) return;
    startListed_ = true;
    StartRoster().Insert(this);
}

void Behaviour::WalkStarts(std::uint64_t before, void (*start)(Behaviour&)) {
    StartRoster().Walk(before, [start](Behaviour& b, Behaviour*& slot) {
        // Off the list either way: one not active and enabled now comes back when it turns so.
        slot = nullptr;
        b.startListed_ = false;
        StartRoster().MarkHole();
        if (!b.started_ && b.IsActiveAndEnabled()) start(b);
    });
}

void Behaviour::WalkHook(ScriptHook hook, std::uint64_t before, void (*call)(Behaviour&)) {
    HookRosters()[static_cast<size_t>(hook)].Walk(before, [call](Behaviour& b, Behaviour*&) {
        // Disabled or unstarted behaviours keep their place in the hook list and are passed over,
        // so toggling one costs no list change, and no hook reaches a behaviour before started_ is
        // set.
        if (b.started_ && b.IsActiveAndEnabled()) call(b);
    });
}

// Gives the behaviours fresh orders as if just made, keeping their order among themselves: with
// orders 7 and 3 and 20 next, 3 becomes 20 and 7 becomes 21.
void Behaviour::RenewCreationOrder(std::vector<Behaviour*> behaviours) {
    std::sort(behaviours.begin(), behaviours.end(),
              [](const Behaviour* a, const Behaviour* b) { return a->order_ < b->order_; });
    // Checked for all of them before anything changes, so a throw leaves the lists and orders as
    // they were.
    for (const Behaviour* b : behaviours)
        if (b->awoken_) throw std::logic_error("A behaviour that already woke cannot take a new creation order");
    auto& all = Registry();
    auto& rosters = HookRosters();
    for (Behaviour* b : behaviours) {
        // Out of every list under the old order (the lists are sorted by it), back in under the new.
        // Most pooled parts define no hook.
        const bool hooked = b->joinedHooks_ && b->hooks_ != 0;
        if (hooked)
            for (size_t h = 0; h < rosters.size(); ++h)
                if (b->hooks_ & HookBit(static_cast<ScriptHook>(h))) rosters[h].Remove(b);
        if (b->startListed_) StartRoster().Remove(b);
        if (b->registryIndex_ < all.size() && all[b->registryIndex_] == b) {
            all[b->registryIndex_] = nullptr;
            g_registryHoles = true;
        }
        b->order_ = g_nextOrder++;
        DrawChanges::Bump();
        DrawChanges::BumpPlaces();
        // Moved to the registry's end as well, which keeps the registry in creation order.
        b->registryIndex_ = all.size();
        all.push_back(b);
        if (hooked)
            for (size_t h = 0; h < rosters.size(); ++h)
                if (b->hooks_ & HookBit(static_cast<ScriptHook>(h))) rosters[h].Insert(b);
        if (b->startListed_) StartRoster().Insert(b);
    }
}

void Behaviour::CompactAll() {
    for (auto& roster : HookRosters()) roster.Compact();
    StartRoster().Compact();
    if (!g_registryHoles) return;
    g_registryHoles = false;
    auto& all = Registry();
    size_t out = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        // Slides live entries down in place and renumbers them: A, null, C becomes A, C, and C's
        // index goes from 2 to 1.
        if (all[i] == nullptr) continue;
        all[i]->registryIndex_ = out;
        all[out++] = all[i];
    }
    all.resize(out);
}

bool Behaviour::IsActiveAndEnabled() const {
    return !IsDestroyed() && enabled_ && gameObject() != nullptr && gameObject()->ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    DrawChanges::Bump(this);
    DrawChanges::BumpPlaces();
    // Must follow the write to enabled_, which IsActiveAndEnabled reads.
    if (enabled) NoteMayStart();
    // Before Awake no callback is due: HandleActivated will call OnEnable itself if the behaviour
    // is still enabled then.
    if (gameObject() == nullptr || !gameObject()->ActiveInHierarchy() || !awoken_) return;
    // onEnableCalled_ pairs the callbacks. A behaviour that disables itself in Awake gets neither
    // OnEnable nor OnDisable, and one toggled off and on there gets OnEnable just once.
    if (enabled && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
    } else if (!enabled && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

void Behaviour::RunStartIfNeeded() {
    if (started_ || !IsActiveAndEnabled()) return;
    // Set before the call, so a nested request from inside Start does not run it again.
    started_ = true;
    Start();
}

void Behaviour::HandleActivated() {
    NoteMayStart();
    if (!awoken_) {
        // Marked before Awake runs, so a second activation caused by Awake does not wake it twice.
        awoken_ = true;
        Awake();
        // Awake may have destroyed or disabled this behaviour.
        if (IsDestroyed() || gameObject() == nullptr || !gameObject()->ActiveInHierarchy()) return;
    }
    if (enabled_ && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
    }
}

void Behaviour::HandleDeactivated() {
    if (onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

void Behaviour::HandleDestroyed() {
    // OnDisable comes before OnDestroy, and a behaviour that never woke gets neither.
    HandleDeactivated();
    if (awoken_) OnDestroy();
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto owned = std::make_unique<Transform>();
    transform_ = owned.get();
    Attach(std::move(owned));
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    Transform* old = transform_;
    transform->gameObject_ = this;
    // The pose is copied while the old transform still exists. The new one then takes over its
    // slot in components_, so the order of the components does not change.
    transform->CopyPoseFrom(*old);
    transform_ = transform.get();
    auto it = std::find_if(components_.begin(), components_.end(), [old](const auto& c) { return c.get() == old; });
    old->MarkDead();
    *it = std::move(transform);  // frees the old transform
    DrawChanges::Bump(this);
    DrawChanges::BumpPlaces();
    if (ActiveInHierarchy()) transform_->HandleActivated();
}

int GameObject::SiblingIndex() const {
    // An object with neither parent nor scene searches its own children, where it cannot be found,
    // and so gets 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (list == nullptr) return;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& c) { return c.get() == this; });
    if (it == list->end()) return;
    auto owned = std::move(*it);
    list->erase(it);
    // The index counts positions after the object has been taken out. In A, B, C, D, moving A to 2
    // gives B, C, A, D; a negative index means first, and one past the end means last.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
    DrawChanges::Bump(this);
    DrawChanges::BumpPlaces();
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), &SceneManager::GetActiveScene()); }

// The scene takes ownership and must not be null; the returned pointer is only borrowed.
GameObject* GameObject::Create(std::string name, Scene* scene) {
    assert(scene != nullptr);
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    scene->AddRoot(std::move(owned));
    return raw;
}

void GameObject::RefreshActiveInHierarchy() {
    if (!RefreshActiveFlags()) return;
    // The parents' stamps as a bump of each changed object would leave them: the last count.
    for (const GameObject* at = parent_; at != nullptr; at = at->parent_) at->drawStamp_ = DrawChanges::Count();
}

bool GameObject::RefreshActiveFlags() {
    const bool now = activeSelf_ && !IsDestroyed() && (parent_ == nullptr || parent_->activeInHierarchy_);
    // An unchanged flag ends the descent, since children depend on this object only through that
    // flag.
    if (now == activeInHierarchy_) return false;
    activeInHierarchy_ = now;
    // DrawChanges::Bump(this) for each, with the walk up to the root left to the last one.
    DrawChanges::Bump();
    ownDrawStamp_ = DrawChanges::Count();
    DrawChanges::BumpPlaces();
    // This object's flag is already written, as the children read it through parent_. Its
    // drawStamp_ is taken after them: if the object brings the count to 11 and a child to 12, both
    // end with a drawStamp_ of 12.
    for (const auto& child : children_) child->RefreshActiveFlags();
    drawStamp_ = DrawChanges::Count();
    return true;
}

Scene* GameObject::GetScene() const {
    const GameObject* g = this;
    while (g->parent_ != nullptr) g = g->parent_;
    // Only a root carries its scene; SetParent clears the field on an object that moves under a
    // parent.
    return g->scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool parentActive = parent_ == nullptr || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    DrawChanges::Bump(this);
    DrawChanges::BumpPlaces();
    RefreshActiveInHierarchy();
    // Under an inactive parent only the flags change. The callbacks wait until an ancestor's
    // activation comes down to this object.
    if (parentActive) PropagateActivation(active);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Components may add or destroy components while they are told; walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroyed()) continue;
        if (nowActive) {
            // A callback may have switched the object off again; the remaining components and the
            // children must then not be woken.
            if (!ActiveInHierarchy()) return;
            c->HandleActivated();
        } else {
            c->HandleDeactivated();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i].get();
        // A child that is switched off itself was inactive before and stays so, and its subtree
        // with it.
        if (child->activeSelf_ && !child->IsDestroyed()) child->PropagateActivation(nowActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Comes first because waking the component reads its game object. The hooks are joined before
    // HandleActivated for a like reason: Awake may already destroy the behaviour, which has to
    // find its lists.
    raw->gameObject_ = this;
    // A behaviour whose class was not told walks every hook.
    if (raw->isBehaviour_) static_cast<Behaviour*>(raw)->JoinHooks(AllScriptHooks);
    components_.push_back(std::move(component));
    DrawChanges::Bump(this);
    DrawChanges::BumpPlaces();
    if (ActiveInHierarchy()) raw->HandleActivated();
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it == components_.end()) return;
    // Frees the component without OnDisable or OnDestroy; Component::DestroyNow makes those calls
    // before it comes here.
    components_.erase(it);
    DrawChanges::Bump(this);
    DrawChanges::BumpPlaces();
}

// The caller must keep the result: dropping it frees the object and its subtree. Null means no
// owner held the object.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    if (parent_ != nullptr) {
        // Bumped while parent_ is still set, so the stamps reach the root of the old tree.
        DrawChanges::Bump(this);  // the tree it leaves
        DrawChanges::BumpPlaces();
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
        std::unique_ptr<GameObject> owned;
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
        parent_ = nullptr;
        return owned;
    }
    if (scene_ != nullptr) {
        auto owned = scene_->TakeRoot(this);
        return owned;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_ || parent == this) return;
    // With A above B above C, putting A under C walks C, B, A, meets A and leaves everything as it
    // was.
    for (GameObject* p = parent; p != nullptr; p = p->parent_)
        if (p == this) return;  // no cycles
    bool wasActive = ActiveInHierarchy();
    // Read before detaching, which cuts the links that lead to the scene. A null parent makes the
    // object a root of this same scene.
    Scene* scene = GetScene();
    auto owned = DetachFromOwner();
    if (!owned) return;
    if (parent != nullptr) {
        parent_ = parent;
        scene_ = nullptr;
        parent->children_.push_back(std::move(owned));
        DrawChanges::Bump(this);
        DrawChanges::BumpPlaces();
    } else {
        scene->AddRoot(std::move(owned));
    }
    RefreshActiveInHierarchy();
    bool nowActive = ActiveInHierarchy();
    // Moving between two active parents, or two inactive ones, triggers no callbacks.
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

std::vector<Behaviour*> GameObject::BehavioursInSubtree() const {
    std::vector<Behaviour*> out;
    // Room for a pooled copy's behaviours at once, rather than growing through every power of two.
    out.reserve(32);
    // Kept between calls: a build asks this of every copy it wakes. Nothing here calls out.
    thread_local std::vector<const GameObject*> open;
    // An explicit stack replaces recursion. An object's behaviours precede those of its
    // descendants, but the last child is taken first, so a caller that needs creation order must
    // sort. Inactive objects are included.
    open.assign(1, this);
    while (!open.empty()) {
        const GameObject* g = open.back();
        open.pop_back();
        for (const auto& c : g->components_)
            if (c->isBehaviour_ && !c->IsDestroyed()) out.push_back(static_cast<Behaviour*>(c.get()));
        for (const auto& child : g->children_) open.push_back(child.get());
    }
    return out;
}

GameObject* GameObject::FindChild(const std::string& name) const {
    // Looks at direct children only; among equal names the first one wins.
    for (const auto& child : children_)
        if (!child->IsDestroyed() && child->Name() == name) return child.get();
    return nullptr;
}

void GameObject::DestroyNow() {
    if (IsDestroyed()) return;
    if (ActiveInHierarchy()) {
        // Disable callbacks run while the hierarchy still reads as it was.
        for (size_t i = 0; i < components_.size(); ++i)
            if (!components_[i]->IsDestroyed()) components_[i]->HandleDeactivated();
    }
    // Each child detaches itself from this list as it dies, and callbacks may remove others, so
    // the loop runs from the back and checks the index again.
    for (size_t i = children_.size(); i-- > 0;)
        if (i < children_.size()) children_[i]->DestroyNow();
    for (size_t i = components_.size(); i-- > 0;) {
        if (i >= components_.size()) continue;
        Component* c = components_[i].get();
        if (!c->IsDestroyed()) {
            c->HandleDestroyed();
            // Dead components stay in the list until the object itself is freed, so pointers to
            // them remain valid through the rest of this teardown.
            c->MarkDead();
        }
    }
    MarkDead();
    // Needs MarkDead before it, as the destroyed state is what turns the flag off, and the parent
    // link still in place, so that the parents' stamps are updated.
    RefreshActiveInHierarchy();
    auto owned = DetachFromOwner();  // frees this object and what is left of its subtree
    owned.reset();
}

// ---- Scene ----

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyAll(); }

void Scene::DestroyAll() {
    while (!roots_.empty()) {
        GameObject* last = roots_.back().get();
        // DestroyNow returns at once for a dead object, so a dead root is popped here or the loop
        // would never end. A live one takes itself out through TakeRoot.
        if (last->IsDestroyed()) {
            roots_.pop_back();
            continue;
        }
        last->DestroyNow();
    }
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
    DrawChanges::Bump(roots_.back().get());
    DrawChanges::BumpPlaces();
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [object](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    owned->scene_ = nullptr;
    DrawChanges::Bump(owned.get());
    DrawChanges::BumpPlaces();
    return owned;
}

}  // namespace engine
