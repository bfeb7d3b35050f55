/*
 * Gives AdControllerFactory one maker each for ADMOB and APPLOVIN, so an adapter is built only
 * when Create asks for it.
 */
#include "ads/networks/NetworkAdapters.h"

#include <memory>

#include "ads/networks/Admob.h"
#include "ads/networks/Applovin.h"

namespace Kestro::Ads {

void RegisterNetworkAdapters() {
    AdControllerFactory::Register(AdProvider::ADMOB, [] { return std::make_unique<Admob>(); });
    AdControllerFactory::Register(AdProvider::APPLOVIN, [] { return std::make_unique<Applovin>(); });
}

}  // namespace Kestro::Ads
