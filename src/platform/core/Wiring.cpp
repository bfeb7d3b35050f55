/*
 * Both overloads end in one line on standard error and an abort; the component form only builds
 * the owner text first.
 */
#include "platform/core/Wiring.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"
#include "platform/loop/Console.h"

namespace engine {

void MissingWiredPart(std::string_view owner, std::string_view part) {
    // A string_view need not end in a zero byte, so each one is printed with an explicit length.
    std::fprintf(stderr, "%.*s: wired part '%.*s' is missing\n", static_cast<int>(owner.size()), owner.data(),
                 static_cast<int>(part.size()), part.data());
    std::fflush(stderr);
    std::abort();
}

void MissingWiredPart(const Component* owner, std::string_view part) {
    std::string who = "a component";
    if (owner != nullptr) {
        who = DemangledName(typeid(*owner));
        // A component without a game object is named by its type alone.
        if (owner->gameObject() != nullptr) who += " on '" + owner->gameObject()->Name() + "'";
    }
    MissingWiredPart(std::string_view(who), part);
}

}  // namespace engine
