#pragma once
// How the records reach the services around them. The facade Core will take this over; until
// it exists, this is the one place that resolves them from the service container.
#include "framework/services/container/ServiceContainer.h"

namespace Kestro::CoreAccess {

// The service registered under T; a type never registered is the container's error.
template <class T>
T& Get() {
    return Services::ServiceContainer::Get<T>();
}

// The service registered under T, or nothing when no container runs, none is registered or its
// scene object is gone (the ads layer's services, which a run may be without).
template <class T>
T* Find() {
    return Services::ServiceContainer::Find<T>();
}

}  // namespace Kestro::CoreAccess
