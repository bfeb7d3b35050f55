#pragma once
// What the readable-type-name rules need to know of a C++ type, made by a trait per type.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/OrderedMap.h"

namespace Kestro::Extensions {

// The standard type-code numbering.
enum class TypeCode : int {
    Empty = 0,
    Object = 1,
    DBNull = 2,
    Boolean = 3,
    Char = 4,
    SByte = 5,
    Byte = 6,
    Int16 = 7,
    UInt16 = 8,
    Int32 = 9,
    UInt32 = 10,
    Int64 = 11,
    UInt64 = 12,
    Single = 13,
    Double = 14,
    Decimal = 15,
    DateTime = 16,
    String = 18,
};

struct TypeDesc {
    // Short name, no namespace or enclosing type; generic definitions carry "`N" as their marker.
    std::string name;
    TypeCode code = TypeCode::Object;
    bool isEnum = false;
    bool isGeneric = false;
    bool isNullableWrapper = false;
    int arrayRank = 0;                        // 0 when not an array
    std::shared_ptr<const TypeDesc> element;  // the element type of an array
    std::vector<TypeDesc> arguments;          // generic arguments
};

// Marks an array type of the given rank in a type description (int[,] is ArrayOf<int, 2>).
template <class T, int Rank = 1>
struct ArrayOf {};

// A type's short name from its demangled name: template arguments and scopes dropped.
std::string ShortTypeName(const std::type_info& type);

template <class T, class = void>
struct TypeTraits;

template <class T>
const TypeDesc& TypeOf() {
    static const TypeDesc desc = TypeTraits<std::remove_cv_t<T>>::Describe();
    return desc;
}

namespace detail {
inline TypeDesc Primitive(const char* name, TypeCode code) {
    TypeDesc d;
    d.name = name;
    d.code = code;
    return d;
}
template <class... A>
TypeDesc Generic(std::string name, bool nullable = false) {
    TypeDesc d;
    d.name = std::move(name) + "`" + std::to_string(sizeof...(A));
    d.isGeneric = true;
    d.isNullableWrapper = nullable;
    d.arguments = {TypeOf<A>()...};
    return d;
}
template <class T>
TypeDesc Array(int rank) {
    TypeDesc d;
    d.name = TypeOf<T>().name + "[]";
    d.arrayRank = rank;
    d.element = std::make_shared<TypeDesc>(TypeOf<T>());
    return d;
}
}  // namespace detail

namespace detail {
template <class T>
struct TemplateArgs {
    static constexpr bool isTemplate = false;
};
template <template <class...> class TT, class... A>
struct TemplateArgs<TT<A...>> {
    static constexpr bool isTemplate = true;
    static TypeDesc Describe(std::string name) { return Generic<A...>(std::move(name)); }
};
}  // namespace detail

// Classes and enumerations: their own short name; enumerations keep their underlying code;
// class templates over types are generic, with their arguments.
template <class T, class>
struct TypeTraits {
    static TypeDesc Describe() {
        if constexpr (detail::TemplateArgs<T>::isTemplate) {
            return detail::TemplateArgs<T>::Describe(ShortTypeName(typeid(T)));
        } else {
            TypeDesc d;
            d.name = ShortTypeName(typeid(T));
            if constexpr (std::is_enum_v<T>) {
                d.isEnum = true;
                d.code = TypeOf<std::underlying_type_t<T>>().code;
            }
            return d;
        }
    }
};

#define KESTRO_PRIMITIVE_TYPE(CPP, NAME, CODE) \
    template <> \
    struct TypeTraits<CPP> { \
        static TypeDesc Describe() { return detail::Primitive(NAME, TypeCode::CODE); } \
    }
KESTRO_PRIMITIVE_TYPE(void, "Void", Empty);
KESTRO_PRIMITIVE_TYPE(bool, "Boolean", Boolean);
KESTRO_PRIMITIVE_TYPE(char, "Char", Char);
KESTRO_PRIMITIVE_TYPE(std::int8_t, "SByte", SByte);
KESTRO_PRIMITIVE_TYPE(std::uint8_t, "Byte", Byte);
KESTRO_PRIMITIVE_TYPE(std::int16_t, "Int16", Int16);
KESTRO_PRIMITIVE_TYPE(std::uint16_t, "UInt16", UInt16);
KESTRO_PRIMITIVE_TYPE(std::int32_t, "Int32", Int32);
KESTRO_PRIMITIVE_TYPE(std::uint32_t, "UInt32", UInt32);
KESTRO_PRIMITIVE_TYPE(std::int64_t, "Int64", Int64);
KESTRO_PRIMITIVE_TYPE(std::uint64_t, "UInt64", UInt64);
KESTRO_PRIMITIVE_TYPE(float, "Single", Single);
KESTRO_PRIMITIVE_TYPE(double, "Double", Double);
KESTRO_PRIMITIVE_TYPE(std::string, "String", String);
#undef KESTRO_PRIMITIVE_TYPE

template <class T>
struct TypeTraits<std::optional<T>> {
    static TypeDesc Describe() { return detail::Generic<T>("Nullable", true); }
};
template <class T, class Alloc>
struct TypeTraits<std::vector<T, Alloc>> {
    static TypeDesc Describe() { return detail::Generic<T>("List"); }
};
template <class K, class V, class C, class Alloc>
struct TypeTraits<std::map<K, V, C, Alloc>> {
    static TypeDesc Describe() { return detail::Generic<K, V>("Dictionary"); }
};
template <class K, class V, class H, class E, class Alloc>
struct TypeTraits<std::unordered_map<K, V, H, E, Alloc>> {
    static TypeDesc Describe() { return detail::Generic<K, V>("Dictionary"); }
};
template <class K, class V, class H>
struct TypeTraits<engine::OrderedMap<K, V, H>> {
    static TypeDesc Describe() { return detail::Generic<K, V>("Dictionary"); }
};
template <class T>
struct TypeTraits<T[]> {
    static TypeDesc Describe() { return detail::Array<T>(1); }
};
template <class T, int Rank>
struct TypeTraits<ArrayOf<T, Rank>> {
    static TypeDesc Describe() { return detail::Array<T>(Rank); }
};

}  // namespace Kestro::Extensions
