#pragma once
// How the records reach the services around them. The facade Core will take this over; until
// it exists, this is the one place that resolves them from the service container.
#include <string>

#include "framework/services/container/ServiceContainer.h"

namespace Kestro::CoreAccess {

// The service registered under T; a type never registered is the container's error.
template <class T>
T& Get() {
    return Services::ServiceContainer::Get<T>();
}

// The service registered under T, or nothing when no container runs or none is registered
// (the ads layer's services, which a run may be without).
template <class T>
T* Find() {
    if (!Services::ServiceContainer::HasInstance()) return nullptr;
    try {
        return &Services::ServiceContainer::Get<T>();
    } catch (const engine::Exception& e) {
        // Only T's own absence; an error from inside its Load goes on.
        const std::string absent = "No service of type '" + Extensions::TypeExtensions::GetFriendlyName<T>() +
                                   "' with ID '" + Services::ServiceContainer::DEFAULT_ID + "'";
        if (std::string(e.what()).rfind(absent, 0) == 0) return nullptr;
        throw;
    }
}

}  // namespace Kestro::CoreAccess
