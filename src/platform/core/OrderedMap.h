/*
 * Pairs sit in a vector and a hash table holds each key's position there, so lookups avoid a scan
 * and walks follow the vector.
 */
#pragma once
// A map that enumerates in insertion order; lookups through a hash index.
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    // Null when the key is absent; the pointer goes into the vector, so a later insertion or Erase
    // can invalidate it.
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }

    // Inserts at the end, or overwrites in place when the key is present.
    V& Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        // The size before the append is the position the new pair will take.
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return items_.back().second;
    }
    // The value under key, inserted default-made at the end when absent.
    V& operator[](const K& key) {
        if (V* existing = Find(key)) return *existing;
        return Set(key, V{});
    }
    bool Erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        // Read first, because erasing the index entry invalidates the iterator.
        size_t pos = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
        // Later pairs moved down one, so their positions are rewritten: erasing b from a, b, c
        // takes c from 2 to 1.
        for (size_t i = pos; i < items_.size(); ++i) index_[items_[i].first] = i;
        return true;
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Keys are writable through this iterator, but changing one would leave the index under the
    // old key.
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<value_type>& Items() const { return items_; }

private:
    std::vector<value_type> items_;
    std::unordered_map<K, size_t, Hash> index_;
};

}  // namespace engine
