#pragma once
// The ids of the screens that the layers under the UI show by id. The UI's panel classes take
// their ids from here, so the two cannot drift apart; the panel lists (UIPrefabDefinitions.json)
// spell the same strings.
namespace Kestro::UI::PanelIds {

inline constexpr const char* PopupMessage = "PopupMessage";
inline constexpr const char* Transition = "Transition";

}  // namespace Kestro::UI::PanelIds
