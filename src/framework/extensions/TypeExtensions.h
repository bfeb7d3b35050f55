#pragma once
// Readable type names for the messages of the container, the event bus and the cache.
#include <array>
#include <optional>
#include <string>

#include "framework/extensions/TypeDesc.h"

namespace Kestro::Extensions {

class TypeExtensions {
public:
    // Aliases indexed by type code; empty where the code has none.
    static const std::array<std::optional<std::string>, 19>& typeAliases();

    // "List<int>", "int[,]", "int?" (with aliasNullable), "Dictionary<string, int>"; names carry no
    // namespace, so two types of the same short name read alike.
    static std::string GetFriendlyName(const TypeDesc& type, bool aliasNullable = true,
                                       bool includeSpaceAfterComma = true);
    template <class T>
    static std::string GetFriendlyName(bool aliasNullable = true, bool includeSpaceAfterComma = true) {
        return GetFriendlyName(TypeOf<T>(), aliasNullable, includeSpaceAfterComma);
    }
    // The arguments joined by "," (", " with the space), without brackets.
    static std::string GetFriendlyGenericArguments(const TypeDesc& type, bool includeSpaceAfterComma);
    // The alias of its type code ("int" for Int32); false, alias untouched, for an enum or a code with none.
    static bool TryGetNameAliasNonArray(const TypeDesc& type, std::string& alias);
    // Peels array types, adding their brackets outermost first; true when the type was an array.
    static bool TryGetInnerElementType(const TypeDesc*& type, std::string& arrayBrackets);
};

}  // namespace Kestro::Extensions
