#pragma once
// The makers of the two network adapters, for the ad service to start at its start-up.
namespace Kestro::Ads {

void RegisterNetworkAdapters();

}  // namespace Kestro::Ads
