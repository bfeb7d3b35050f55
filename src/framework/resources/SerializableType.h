#pragma once
// A storable reference to a type: its qualified name, with the readable name beside it. There is
// no reflection, so a name resolves only to a type that has been converted in this run.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/extensions/TypeExtensions.h"

namespace Kestro::Util {

class SerializableType {
public:
    SerializableType() = default;
    SerializableType(std::string assemblyQualifiedName, std::string friendlyName)
        : AssemblyQualifiedName(std::move(assemblyQualifiedName)), TypeFriendlyName(std::move(friendlyName)) {}

    // static SerializableType From() {
    // T's qualified and readable names; T can be found by its name from then on.
    template <class T>
    static SerializableType From() {
        return FromType(typeid(T), Extensions::TypeExtensions::GetFriendlyName(Extensions::TypeOf<T>(), false, false));
    }
    // The qualified name of T ("Kestro::Services::IEventBusService").
    template <class T>
    static std::string GetTypeFullName() {
        return From<T>().AssemblyQualifiedName;
    }

    // The type named, when it has been converted in this run.
    std::optional<std::type_index> Type() const { return GetTypeFromFullName(AssemblyQualifiedName); }

    // By qualified name only.
    bool Equals(const SerializableType& other) const { return AssemblyQualifiedName == other.AssemblyQualifiedName; }
    friend bool operator==(const SerializableType& a, const SerializableType& b) { return a.Equals(b); }
    size_t GetHashCode() const { return std::hash<std::string>{}(AssemblyQualifiedName); }

    // The stored part.
    std::string AssemblyQualifiedName;
    std::string TypeFriendlyName;

    // How many types the caches hold; for tests.
    static size_t CacheSize();

private:
    static SerializableType FromType(const std::type_info& type, const std::string& friendlyName);
    static std::optional<std::type_index> GetTypeFromFullName(const std::string& name);
};

}  // namespace Kestro::Util

template <>
struct std::hash<Kestro::Util::SerializableType> {
    size_t operator()(const Kestro::Util::SerializableType& t) const { return t.GetHashCode(); }
};
