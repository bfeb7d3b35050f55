#pragma once
// List and sequence utilities.
#include <array>
#include <ranges>
#include <utility>
#include <vector>

#include "framework/extensions/ArithmeticExtension.h"
#include "platform/core/Exceptions.h"

namespace Kestro::Extensions {

class IEnumerableExtension {
public:
    // From the end: each element swaps with one at or before it, drawn from the shared generator.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            int j = ArithmeticExtension::Random(0, i + 1, false);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // One element, at an index drawn reseeded. An empty list raises an ArgumentException.
    template <class T>
    static const T& Random(const std::vector<T>& args) {
        if (args.empty()) throw engine::ArgumentException("Cannot pick a random element of an empty list.");
        return args[static_cast<size_t>(ArithmeticExtension::Random(0, static_cast<int>(args.size()), true))];
    }

    template <class T>
    static bool TryAdd(std::vector<T>& list, const T& value) {
        for (const auto& e : list)
            if (e == value) return false;
        list.push_back(value);
        return true;
    }

    template <class T, size_t N>
    static void Clear(std::array<T, N>& array) {
        for (auto& e : array) e = T{};
    }
    template <class T>
    static void Clear(std::vector<T>& array) {
        for (auto& e : array) e = T{};
    }
};

class IEnumerableExtensions {
public:
    // From the last element to the first, over a copy, so the action may change the collection.
    template <class C, class F>
    static void ForEachReverse(const C& self, F action) {
        std::vector<typename C::value_type> copy(self.rbegin(), self.rend());
        for (auto& e : copy) action(e);
    }

    // A lazy projection: the selector runs as the result is iterated, every time it is iterated.
    template <class C, class F>
    static auto Map(const C& self, F selector) {
        return std::views::transform(std::views::all(self), std::move(selector));
    }
};

class IDictionaryExtensions {
public:
    // The value under key, first storing a default-made one when there is none.
    template <class M, class K>
    static auto& GetOrInsertNew(M& self, const K& key) {
        if constexpr (requires { self.Find(key); }) {
            if (auto* v = self.Find(key)) return *v;
            return self.Set(key, {});
        } else {
            auto it = self.find(key);
            if (it == self.end()) it = self.emplace(key, typename M::mapped_type{}).first;
            return it->second;
        }
    }
};

}  // namespace Kestro::Extensions
