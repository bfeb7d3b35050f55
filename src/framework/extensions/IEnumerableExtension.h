#pragma once
// List and sequence utilities.
#include <array>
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
    // Appends value unless an equal one is there; true when it was added.
    static bool TryAdd(std::vector<T>& list, const T& value) {
        for (const auto& e : list)
            if (e == value) return false;
        list.push_back(value);
        return true;
    }

    // Every element back to T{}; the size stays.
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

    // A lazy projection over a collection the caller keeps alive: the selector runs as the
    // result is iterated, every time it is iterated.
    template <class C, class F>
    class MappedView {
    public:
        MappedView(const C& source, F selector) : source_(&source), selector_(std::move(selector)) {}

        class iterator {
        public:
            using Inner = typename C::const_iterator;
            iterator(Inner at, F* selector) : at_(at), selector_(selector) {}
            decltype(auto) operator*() const { return (*selector_)(*at_); }
            iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator==(const iterator& other) const { return at_ == other.at_; }

        private:
            Inner at_;
            F* selector_;
        };

        iterator begin() const { return {source_->begin(), &selector_}; }
        iterator end() const { return {source_->end(), &selector_}; }

    private:
        const C* source_;
        mutable F selector_;
    };

    // Written by hand rather than with std::views, which clang cannot compile over libstdc++ 12.
    template <class C, class F>
    static MappedView<C, F> Map(const C& self, F selector) {
        return MappedView<C, F>(self, std::move(selector));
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
