#pragma once
// Every live instance of a kind of component, for queries that would otherwise walk the scenes
// (the pointer path's raycasts). A class adds itself in its constructor and leaves in its
// destructor; the list keeps no order, so a query that needs one sorts what it found.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class InstanceList {
public:
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(const T* item) {
        auto& items = Items();
        // From the back: what was made last is most often gone first.
        for (size_t i = items.size(); i-- > 0;) {
            if (items[i] != item) continue;
            items[i] = items.back();
            items.pop_back();
            return;
        }
    }
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
