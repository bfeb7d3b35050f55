#pragma once
// The saved and authored JSON forms of the game's values. Member order is part of the saved
// format, so objects keep insertion order. Reading is strict: a value of the wrong kind or out
// of the target's range fails with a DecodeError naming where, and is never narrowed.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/DateTime.h"
#include "platform/core/OrderedMap.h"

namespace Kestro::Json {

using Value = nlohmann::ordered_json;

// A text that does not fit the type asked for. Path names the member ("a.b[2]"); the reason
// never quotes the text itself.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(std::string reason, std::string path = {})
        : std::runtime_error(path.empty() ? reason : path + ": " + reason),
          reason_(std::move(reason)),
          path_(std::move(path)) {}
    // The same failure seen from the enclosing object (member name) or array ("[i]").
    DecodeError In(const std::string& step) const {
        std::string path = step;
        if (!path_.empty()) path += (path_.front() == '[' ? "" : ".") + path_;
        return DecodeError(reason_, path);
    }
    const std::string& Reason() const { return reason_; }
    const std::string& Path() const { return path_; }

private:
    std::string reason_;
    std::string path_;
};

// A value that has no JSON form (a number that is not finite, a text that is not UTF-8).
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "an integer", "a string", ... for messages.
std::string KindOf(const Value& json);
[[noreturn]] void ThrowMismatch(const char* expected, const Value& json);

// Compact text; an EncodeError for text that is not valid UTF-8.
std::string Dump(const Value& json);
// A DecodeError for anything that is not one JSON value, or is nested too deep.
Value Parse(std::string_view text);

// The shortest decimal that reads back as the same float, as a double: 0.3f is written 0.3.
double FloatToJsonNumber(float value);

template <class T>
struct Codec;

template <class T>
Value Encode(const T& value) {
    return Codec<T>::Encode(value);
}
// Reads json into out, over what out already holds: objects keep members the text lacks,
// lists get the text's elements appended, maps get its entries set by key.
template <class T>
void DecodeInto(const Value& json, T& out) {
    Codec<T>::Decode(json, out);
}
template <class T>
T Decode(const Value& json) {
    T value{};
    Codec<T>::Decode(json, value);
    return value;
}
// Parses text and reads it into out: whatever the library raises on the way is a DecodeError.
template <class T>
void DecodeText(std::string_view text, T& out) {
    const Value json = Parse(text);
    try {
        Codec<T>::Decode(json, out);
    } catch (const nlohmann::json::exception&) {
        throw DecodeError("a value the reader cannot take");
    }
}

// A class that lists its members in one table: static const MemberTable<T>& JsonMembers().
template <class T>
concept HasMemberTable = requires {
    T::JsonMembers();
};

template <class T>
concept IntegerValue = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
concept EnumValue = std::is_enum_v<T>;

namespace detail {
template <IntegerValue T>
T ReadInteger(const Value& json) {
    if (!json.is_number_integer()) ThrowMismatch("an integer", json);
    if (json.is_number_unsigned()) {
        auto u = json.get<std::uint64_t>();
        if (!std::in_range<T>(u)) throw DecodeError("integer " + std::to_string(u) + " is out of range");
        return static_cast<T>(u);
    }
    auto s = json.get<std::int64_t>();
    if (!std::in_range<T>(s)) throw DecodeError("integer " + std::to_string(s) + " is out of range");
    return static_cast<T>(s);
}

template <class K>
K ParseKey(const std::string& text);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOrderedMap : std::false_type {};
template <class K, class V, class H>
struct IsOrderedMap<engine::OrderedMap<K, V, H>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
}  // namespace detail

// Values that JSON carries as an object or an array: records, lists, maps, pairs, nullable
// wrappers. Remote configuration reads these as JSON text.
template <class T>
concept Composite = HasMemberTable<T> || detail::IsVector<T>::value || detail::IsOrderedMap<T>::value ||
    detail::IsOptional<T>::value || detail::IsPair<T>::value;

template <>
struct Codec<bool> {
    static Value Encode(bool value) { return value; }
    static void Decode(const Value& json, bool& out) {
        if (!json.is_boolean()) ThrowMismatch("a boolean", json);
        out = json.get<bool>();
    }
};

template <IntegerValue T>
struct Codec<T> {
    static Value Encode(T value) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<std::int64_t>(value);
        else
            return static_cast<std::uint64_t>(value);
    }
    static void Decode(const Value& json, T& out) { out = detail::ReadInteger<T>(json); }
};

// Enumerations as their integer value, never as names.
template <EnumValue T>
struct Codec<T> {
    using U = std::underlying_type_t<T>;
    static Value Encode(T value) { return Codec<U>::Encode(static_cast<U>(value)); }
    static void Decode(const Value& json, T& out) { out = static_cast<T>(detail::ReadInteger<U>(json)); }
};

template <>
struct Codec<float> {
    static Value Encode(float value) {
        if (!std::isfinite(value)) throw EncodeError("a number that is not finite");
        return FloatToJsonNumber(value);
    }
    static void Decode(const Value& json, float& out) {
        if (!json.is_number()) ThrowMismatch("a number", json);
        double d = json.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw DecodeError("number is out of range");
        out = static_cast<float>(d);
    }
};

template <>
struct Codec<double> {
    static Value Encode(double value) {
        if (!std::isfinite(value)) throw EncodeError("a number that is not finite");
        return value;
    }
    static void Decode(const Value& json, double& out) {
        if (!json.is_number()) ThrowMismatch("a number", json);
        out = json.get<double>();
    }
};

template <>
struct Codec<std::string> {
    static Value Encode(const std::string& value) { return value; }
    static void Decode(const Value& json, std::string& out) {
        if (!json.is_string()) ThrowMismatch("a string", json);
        out = json.get<std::string>();
    }
};

// Dates as their tick count; the smallest date is 0.
template <>
struct Codec<engine::DateTime> {
    static Value Encode(const engine::DateTime& value) { return value.Ticks(); }
    static void Decode(const Value& json, engine::DateTime& out) {
        auto ticks = detail::ReadInteger<std::int64_t>(json);
        if (!engine::DateTime::IsValidTicks(ticks))
            throw DecodeError("date ticks " + std::to_string(ticks) + " are out of range");
        out = engine::DateTime(ticks);
    }
};

// Colours as "#RRGGBB" or "#RRGGBBAA" texts.
template <>
struct Codec<engine::Color> {
    static Value Encode(const engine::Color& value);
    static void Decode(const Value& json, engine::Color& out);
};

// None as null. An object already held is read into in place.
template <class T>
struct Codec<std::optional<T>> {
    static Value Encode(const std::optional<T>& value) { return value ? Codec<T>::Encode(*value) : Value(nullptr); }
    static void Decode(const Value& json, std::optional<T>& out) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        if (!out) out.emplace();
        Codec<T>::Decode(json, *out);
    }
};

// Lists as arrays; read elements are appended to the list already held.
template <class T, class A>
struct Codec<std::vector<T, A>> {
    static Value Encode(const std::vector<T, A>& list) {
        Value array = Value::array();
        for (const auto& item : list) array.push_back(Codec<T>::Encode(item));
        return array;
    }
    static void Decode(const Value& json, std::vector<T, A>& out) {
        if (!json.is_array()) ThrowMismatch("an array", json);
        out.reserve(out.size() + json.size());
        size_t index = 0;
        for (const auto& element : json) {
            T item{};
            try {
                Codec<T>::Decode(element, item);
            } catch (const DecodeError& e) {
                throw e.In("[" + std::to_string(index) + "]");
            }
            out.push_back(std::move(item));
            ++index;
        }
    }
};

// Maps with integer or enumeration keys as objects whose member names are the keys in decimal,
// in insertion order; read entries are set by key.
template <class K, class V, class H>
requires IntegerValue<K> || EnumValue<K>
struct Codec<engine::OrderedMap<K, V, H>> {
    static Value Encode(const engine::OrderedMap<K, V, H>& map) {
        Value object = Value::object();
        for (const auto& [key, value] : map) object[KeyText(key)] = Codec<V>::Encode(value);
        return object;
    }
    static void Decode(const Value& json, engine::OrderedMap<K, V, H>& out) {
        if (!json.is_object()) ThrowMismatch("an object", json);
        for (const auto& [name, element] : json.items()) {
            try {
                K key = detail::ParseKey<K>(name);
                V value{};
                Codec<V>::Decode(element, value);
                out.Set(key, std::move(value));
            } catch (const DecodeError& e) {
                throw e.In(name);
            }
        }
    }
    static std::string KeyText(K key) {
        if constexpr (std::is_enum_v<K>)
            return std::to_string(static_cast<std::underlying_type_t<K>>(key));
        else
            return std::to_string(key);
    }
};

// Pairs as {"Item1": ..., "Item2": ...}.
template <class A, class B>
struct Codec<std::pair<A, B>> {
    static Value Encode(const std::pair<A, B>& pair) {
        Value object = Value::object();
        object["Item1"] = Codec<A>::Encode(pair.first);
        object["Item2"] = Codec<B>::Encode(pair.second);
        return object;
    }
    static void Decode(const Value& json, std::pair<A, B>& out) {
        if (!json.is_object()) ThrowMismatch("an object", json);
        for (const auto& [name, element] : json.items()) {
            try {
                if (name == "Item1")
                    Codec<A>::Decode(element, out.first);
                else if (name == "Item2")
                    Codec<B>::Decode(element, out.second);
            } catch (const DecodeError& e) {
                throw e.In(name);
            }
        }
    }
};

template <HasMemberTable T>
struct Codec<T> {
    static Value Encode(const T& value) { return T::JsonMembers().Encode(value); }
    static void Decode(const Value& json, T& out) { T::JsonMembers().Decode(json, out); }
};

namespace detail {
template <class K>
K ParseKey(const std::string& text) {
    using U = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>::type;
    U value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) throw DecodeError("map key is not an integer in range");
    return static_cast<K>(value);
}
}  // namespace detail

}  // namespace Kestro::Json
