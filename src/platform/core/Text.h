/*
 * Turns a value into a string, with the first fitting branch chosen at compile time. The order of
 * the branches therefore decides the result for types that fit several.
 */
#pragma once
// The text form of a value, for messages that take "any object".
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested before the arithmetic case, since bool is arithmetic too and would print as 1 or
        // 0.
        return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else if constexpr (requires { value.ToString(); }) {
        return value.ToString();
    } else if constexpr (requires(std::ostream & o) { o << value; }) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else {
        // The condition depends on T, so it fails only for a type that reaches this branch.
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

}  // namespace engine
