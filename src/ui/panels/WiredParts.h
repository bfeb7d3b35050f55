#pragma once
// A screen's wired parts, each written once as its field and the name its object carries, so the
// builder that makes the part and the check in Init read the same entry:
//
//     constexpr WiredPart CloseButton{&UIPopupLose::m_BtnClose, "m_BtnClose"};
//     CloseButton.Set(panel, MakeButton(window, CloseButton.name, ...));   // the builder
//     RequireWired(this, CloseButton, RetryButton);                        // Init
#include "platform/core/Wiring.h"

namespace Kestro::UI {

template <class Owner, class Part>
struct WiredPart {
    Part* Owner::*field;
    const char* name;

    // Stores the part in the owner's field and returns it.
    Part* Set(Owner* owner, Part* part) const { return owner->*field = part; }
    // The part, checked: a missing one stops the game naming the owner's object and the part.
    Part* Require(const Owner* owner) const { return engine::RequireWired(owner, owner->*field, name); }
};

template <class Owner, class Part>
WiredPart(Part* Owner::*, const char*) -> WiredPart<Owner, Part>;

// Checks every part given (see WiredPart::Require).
template <class Owner, class... Parts>
void RequireWired(const Owner* owner, const Parts&... parts) {
    (parts.Require(owner), ...);
}

}  // namespace Kestro::UI
