#pragma once
// The meta-game popups' templates: daily reward, lucky wheel, daily targets, VIP rewards, rating.
namespace Kestro::Popups {

// Registers each popup's template (and the templates they instantiate) under its resource path.
void RegisterMetaPopupTemplates();

}  // namespace Kestro::Popups
