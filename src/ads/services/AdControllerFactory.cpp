/*
 * Keeps one maker per ad network in a single map and builds a new adapter from it on each Create,
 * or returns null for a network without a maker.
 */
#include <map>

#include "ads/services/IAdController.h"

namespace Kestro::Ads {

namespace {
std::map<AdProvider, AdControllerFactory::Maker>& Makers() {
    // Built on first use, so a Register during static initialisation finds the map ready.
    static std::map<AdProvider, AdControllerFactory::Maker> makers;
    return makers;
}
}  // namespace

void AdControllerFactory::Register(AdProvider provider, Maker maker) {
    if (maker)
        Makers()[provider] = std::move(maker);
    else
        Makers().erase(provider);
}

bool AdControllerFactory::Has(AdProvider provider) { return Makers().count(provider) != 0; }

std::unique_ptr<IAdController> AdControllerFactory::Create(AdProvider provider) {
    auto it = Makers().find(provider);
    if (it == Makers().end()) return nullptr;
    return it->second();
}

void AdControllerFactory::Clear() { Makers().clear(); }

}  // namespace Kestro::Ads
