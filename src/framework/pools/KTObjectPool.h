#pragma once
// A keyed pool's store: idle objects (oldest first) and handed-out ones (oldest first). When
// nothing is idle it makes a new object while fewer than the maximum are out, and past that it
// takes the oldest handed-out object back from its user.
#include <algorithm>
#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/loop/Console.h"

namespace Kestro {

template <class T>
requires std::derived_from<T, engine::Object>
class KTObjectPool;

// Objects that want to know when their pool hands them out and takes them back.
template <class T>
class IKTObjectPool {
public:
    virtual ~IKTObjectPool() = default;
    virtual void OnSpawn(KTObjectPool<T>& pool) = 0;
    virtual void OnDespawn() = 0;
};

// Main thread only. The pool holds its objects through every spawn but does not own them: it
// never destroys one.
template <class T>
requires std::derived_from<T, engine::Object>
class KTObjectPool {
public:
    using CreateFunc = std::function<T*()>;
    using Action = std::function<void(T*)>;

    // Makes `preload` idle objects at once. A missing create function is an ArgumentNullException.
    KTObjectPool(int maxCapacity, int preload, bool useIPool, CreateFunc createObjFunc, Action onSpawn = {},
                 Action onDespawn = {})
        : _createObjFunc(std::move(createObjFunc)),
          _onDespawnObj(std::move(onDespawn)),
          _onSpawn(std::move(onSpawn)),
          _useIPool(useIPool),
          _maxCapacity(maxCapacity) {
        if (!_createObjFunc) throw engine::ArgumentNullException("Create Function is nullcreateObjFunc");
        for (int i = 0; i < preload; ++i) _list.push_back(Held(Create()));
    }

    // Raises InvalidOperationException when nothing is idle, nothing is out and no object may
    // be made (a maximum capacity below 1).
    T* Spawn() {
        DropDead();
        T* obj = nullptr;
        if (!_list.empty()) {
            obj = _list.front().Get();
            _list.erase(_list.begin());
        } else if (static_cast<int>(_spawned.size()) < _maxCapacity) {
            obj = Create();
        } else if (!_spawned.empty()) {
            obj = _spawned.front().Get();
            _spawned.erase(_spawned.begin());
            if (auto* aware = Aware(obj)) aware->OnDespawn();
            engine::Object::MarkRecycled(obj);
        } else {
            throw engine::InvalidOperationException(
                "The pool is empty and may make no object: its maximum capacity is " + std::to_string(_maxCapacity));
        }
        if (_onSpawn) _onSpawn(obj);
        if (auto* aware = Aware(obj)) aware->OnSpawn(*this);
        _spawned.push_back(Held(obj));
        return obj;
    }

    // Takes an object back (handles taken to it so far turn false). One that is idle already is left
    // as it is; a destroyed one changes nothing, null is logged. An object the pool never made is not refused:
    // it joins the idle list.
    void Despawn(T* obj) {
        if (obj == nullptr) {
            engine::Console::LogError("KTObjectPool.Despawn: no object given");
            return;
        }
        if (obj->IsDestroyed()) return;
        if (std::find(_list.begin(), _list.end(), engine::Ref<T>(obj)) != _list.end()) return;
        if (_onDespawnObj) _onDespawnObj(obj);
        if (auto* aware = Aware(obj)) aware->OnDespawn();
        // Handles to this spawn turn false; the pool's lists hold the object through every spawn.
        engine::Object::MarkRecycled(obj);
        _list.push_back(Held(obj));
        auto it = std::find(_spawned.begin(), _spawned.end(), engine::Ref<T>(obj));
        if (it != _spawned.end()) _spawned.erase(it);
    }

    // Handed out, and idle; objects destroyed behind the pool's back count until the next Spawn.
    int GetSpawnedCount() const { return static_cast<int>(_spawned.size()); }
    int IdleCount() const { return static_cast<int>(_list.size()); }

private:
    T* Create() {
        T* obj = _createObjFunc();
        if (obj == nullptr) throw engine::InvalidOperationException("The pool's create function made no object");
        return obj;
    }
    static engine::Ref<T> Held(T* obj) { return engine::Ref<T>::Lasting(obj); }
    IKTObjectPool<T>* Aware(T* obj) const { return _useIPool ? dynamic_cast<IKTObjectPool<T>*>(obj) : nullptr; }
    // Objects destroyed behind the pool's back are never handed out again.
    void DropDead() {
        std::erase_if(_list, [](const engine::Ref<T>& o) { return !o; });
        std::erase_if(_spawned, [](const engine::Ref<T>& o) { return !o; });
    }

    CreateFunc _createObjFunc;
    Action _onDespawnObj;
    Action _onSpawn;
    bool _useIPool;
    int _maxCapacity;
    std::vector<engine::Ref<T>> _list;
    std::vector<engine::Ref<T>> _spawned;
};

}  // namespace Kestro
