#pragma once
// Multicast notification; handlers may add or remove handlers while it is being raised.
#include <algorithm>
#include <vector>

#include "platform/core/Delegate.h"

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = Delegate<void(Args...)>;

    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    // Removes the last matching handler, as a multicast delegate does.
    void Remove(const Handler& handler) {
        for (size_t i = handlers_.size(); i-- > 0;)
            if (handlers_[i] == handler) {
                handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    bool Contains(const Handler& handler) const {
        return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
    }
    void RemoveAll() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    // Calls the handlers present when the raise began, in the order they were added.
    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        // The copy's buffer is a spare one from an earlier raise: a raise allocates nothing.
        static thread_local std::vector<std::vector<Handler>> spares;
        std::vector<Handler> snapshot;
        if (!spares.empty()) {
            snapshot = std::move(spares.back());
            spares.pop_back();
        }
        snapshot.assign(handlers_.begin(), handlers_.end());
        for (const auto& h : snapshot) h(args...);
        snapshot.clear();
        spares.push_back(std::move(snapshot));
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
