#pragma once
// What the player records need of the remote configuration, which lives with the ads layer.
// The records find it in the service container under this type; without one, nothing is fetched.
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "framework/logging/QLogger.h"
#include "framework/serialization/Json.h"
#include "framework/services/container/IService.h"
#include "platform/core/LogSafe.h"

namespace Kestro::Services {

class IRemoteService : public virtual IService {
public:
    // True after a successful fetch in this run.
    virtual bool HasFetched() const = 0;
    // The fetched value for key as text; nothing when the configuration holds no value for it.
    virtual std::optional<std::string> GetValueText(const std::string& key) const = 0;

    // The configured value for key read as T. False, with T's default in output, before a fetch,
    // for a key without a value, for a T the configuration cannot give, and for a value that does
    // not read as T (logged as "Error deserializing value for key ...").
    template <class T>
    bool GetValue(const std::string& key, T& output) const;
};

namespace remote_detail {

[[noreturn]] inline void Fail(const std::string& message) { throw Json::DecodeError(message); }

template <class N>
N ParseNumber(std::string_view text) {
    N value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ptr != end) Fail("'" + engine::LogSafe(text) + "' is not a number of the expected kind");
    if (ec == std::errc::result_out_of_range) Fail("the value is out of range");
    if (ec != std::errc()) Fail("'" + engine::LogSafe(text) + "' is not a number of the expected kind");
    return value;
}

bool ParseBool(std::string_view text);

template <class T>
std::optional<T> Convert(const std::string& text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBool(text);
    } else if constexpr (std::is_same_v<T, double>) {
        return ParseNumber<double>(text);
    } else if constexpr (std::is_same_v<T, float>) {
        double d = ParseNumber<double>(text);
        if (!(d >= -static_cast<double>(std::numeric_limits<float>::max()) &&
              d <= static_cast<double>(std::numeric_limits<float>::max())))
            Fail("the value is out of range");
        return static_cast<float>(d);
    } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::int32_t>) {
        auto wide = ParseNumber<std::int64_t>(text);
        if (!std::in_range<T>(wide)) Fail("the value " + std::to_string(wide) + " is out of range");
        return static_cast<T>(wide);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        auto wide = ParseNumber<std::int64_t>(text);
        if (!std::in_range<U>(wide)) Fail("the value " + std::to_string(wide) + " is out of range");
        return static_cast<T>(static_cast<U>(wide));
    } else if constexpr (Json::Composite<T>) {
        if (text.empty()) return std::nullopt;
        T value{};
        Json::DecodeText(text, value);
        return value;
    } else {
        return std::nullopt;
    }
}

}  // namespace remote_detail

template <class T>
bool IRemoteService::GetValue(const std::string& key, T& output) const {
    output = T{};
    if (!HasFetched()) return false;
    std::optional<std::string> text = GetValueText(key);
    if (!text) return false;
    try {
        std::optional<T> value = remote_detail::Convert<T>(*text);
        if (!value) return false;
        output = std::move(*value);
        return true;
    } catch (const Json::DecodeError& e) {
        QLogger::LogError("Error deserializing value for key " + key + ": " + e.what());
        output = T{};
        return false;
    }
}

}  // namespace Kestro::Services
