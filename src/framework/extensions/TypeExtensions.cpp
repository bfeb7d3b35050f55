/*
 * Builds readable type names from TypeDesc values, so a vector of optional int reads "List<int?>".
 * GetFriendlyName peels off array ranks, tries the alias table, and otherwise uses the short name,
 * calling itself through GetFriendlyGenericArguments for generic arguments.
 */
#include "framework/extensions/TypeExtensions.h"

#include "platform/loop/Console.h"

namespace Kestro::Extensions {

std::string ShortTypeName(const std::type_info& type) {
    std::string name = engine::DemangledName(type);
    // Drop template arguments: cut at the '<' that matches the final '>'.
    if (!name.empty() && name.back() == '>') {
        // Scanning back from the end, nested brackets balance out: in "Map<int, List<int>>" the
        // depth reaches 2 and returns to 0 only at the first '<', leaving "Map".
        int depth = 0;
        for (size_t i = name.size(); i-- > 0;) {
            if (name[i] == '>')
                ++depth;
            else if (name[i] == '<' && --depth == 0) {
                name.resize(i);
                break;
            }
        }
    }
    // Must follow the cut above, or a "::" inside the template arguments would be taken for the
    // scope.
    auto scope = name.rfind("::");
    if (scope != std::string::npos) name = name.substr(scope + 2);
    return name;
}

// Indexed by TypeCode value, so the order must match that enum. An empty entry means no alias.
const std::array<std::optional<std::string>, 19>& TypeExtensions::typeAliases() {
    static const std::array<std::optional<std::string>, 19> aliases = {
        "void", std::nullopt, "DBNull", "bool",  "char",   "sbyte",   "byte",       "short",      "ushort", "int",
        "uint", "long",       "ulong",  "float", "double", "decimal", std::nullopt, std::nullopt, "string",
    };
    return aliases;
}

bool TypeExtensions::TryGetNameAliasNonArray(const TypeDesc& type, std::string& alias) {
    auto code = static_cast<size_t>(type.code);
    const auto& table = typeAliases();
    // Enumerations carry the code of their underlying type; without the isEnum test an int-based
    // one would be named "int".
    if (code >= table.size() || !table[code] || type.isEnum) return false;
    alias = *table[code];
    return true;
}

bool TypeExtensions::TryGetInnerElementType(const TypeDesc*& type, std::string& arrayBrackets) {
    if (type->arrayRank == 0) return false;
    while (type->arrayRank > 0) {
        // Outer ranks come first, with one comma fewer than the rank: a rank 2 array of int arrays
        // gives "[,][]".
        arrayBrackets += "[" + std::string(static_cast<size_t>(type->arrayRank - 1), ',') + "]";
        type = type->element.get();
    }
    return true;
}

std::string TypeExtensions::GetFriendlyGenericArguments(const TypeDesc& type, bool includeSpaceAfterComma) {
    std::string out;
    for (size_t i = 0; i < type.arguments.size(); ++i) {
        if (i > 0) out += includeSpaceAfterComma ? ", " : ",";
        // Nested names always use "?" and spaced commas, whatever the outer call asked for.
        out += GetFriendlyName(type.arguments[i], true, true);
    }
    return out;
}

std::string TypeExtensions::GetFriendlyName(const TypeDesc& type, bool aliasNullable, bool includeSpaceAfterComma) {
    const TypeDesc* inner = &type;
    std::string suffix;
    TryGetInnerElementType(inner, suffix);

    std::string name;
    if (TryGetNameAliasNonArray(*inner, name)) {
        // the alias is the name
    } else if (!inner->isGeneric) {
        name = inner->name;
    } else if (aliasNullable && inner->isNullableWrapper) {
        name = GetFriendlyName(inner->arguments.front(), true, true) + "?";
    } else {
        name = inner->name;
        auto mark = name.find('`');
        // Cuts the argument-count marker: "Dictionary`2" becomes "Dictionary".
        if (mark != std::string::npos && mark > 0) name.resize(mark);
        name += "<" + GetFriendlyGenericArguments(*inner, includeSpaceAfterComma) + ">";
    }
    return name + suffix;
}

}  // namespace Kestro::Extensions
