#pragma once
// How a panel is shown, and the values handed to it. Lives below the UI layer because the
// framework's shortcuts and the level controller open panels too.
#include <any>
#include <memory>
#include <string>

#include "platform/core/OrderedMap.h"

namespace Kestro::UI {

enum class ShowMode : int { PERSISTENT = 0, NON_PERSISTENT = 1, HISTORY = 2, APPEND = 3 };
enum class PanelLayer : int { Default = 500, Popup = 600, Overlay = 700 };
enum class PanelState : int { Closed = 0, Closing = 1, Opened = 2, Opening = 3 };

class PanelArgs {
public:
    using Data = engine::OrderedMap<std::string, std::any>;

    ShowMode mode = ShowMode::PERSISTENT;
    bool enableShadow = false;
    float shadowAlpha = 0.8f;
    // No bag until the first AddData, unless a caller puts its own.
    std::shared_ptr<Data> data;

    // New objects on every call: Default is persistent without a shadow, Popup non-persistent with one.
    static std::shared_ptr<PanelArgs> Default() {
        auto a = std::make_shared<PanelArgs>();
        a->mode = ShowMode::PERSISTENT;
        a->enableShadow = false;
        a->data = std::make_shared<Data>();
        return a;
    }
    static std::shared_ptr<PanelArgs> Popup() {
        auto a = std::make_shared<PanelArgs>();
        a->mode = ShowMode::NON_PERSISTENT;
        a->enableShadow = true;
        a->data = std::make_shared<Data>();
        return a;
    }

    PanelArgs& WithMode(ShowMode m) {
        mode = m;
        return *this;
    }
    // The first value stored for a key wins.
    PanelArgs& AddData(const std::string& key, std::any value) {
        if (!data) data = std::make_shared<Data>();
        if (!data->Contains(key)) data->Set(key, std::move(value));
        return *this;
    }
    // The value stored for the key; T's default when there is none. A value of another type is
    // a programming error (std::bad_any_cast).
    template <class T>
    T GetData(const std::string& key) const {
        T value{};
        TryGetData(key, value);
        return value;
    }
    template <class T>
    bool TryGetData(const std::string& key, T& value) const {
        value = T{};
        if (!data) return false;
        const std::any* v = data->Find(key);
        if (v == nullptr) return false;
        value = std::any_cast<T>(*v);
        return true;
    }
};

}  // namespace Kestro::UI
