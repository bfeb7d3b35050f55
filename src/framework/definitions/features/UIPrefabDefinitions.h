#pragma once
// The panel lists: which panel templates each scene loads, under which id, layer and order.
#include <string>
#include <vector>

#include "framework/neighbours/PanelArgs.h"
#include "framework/resources/ResourceAsset.h"
#include "framework/serialization/MemberTable.h"

namespace Kestro::UI {

struct UIPrefabDefinitions {
    struct Datum {
        std::string _id = "None";
        PanelLayer Layer = PanelLayer::Default;
        int Order = 1;
        Kestro::Data::ResourceAsset PrefabReference;

        const std::string& Id() const { return _id; }
        // The sorting order of the panel's canvas.
        int LayerOrder() const { return static_cast<int>(Layer) + Order; }

        static const Json::MemberTable<Datum>& JsonMembers() {
            static const auto table = Json::MemberTable<Datum>()
                                          .Field("_id", &Datum::_id)
                                          .Field("Layer", &Datum::Layer)
                                          .Field("Order", &Datum::Order)
                                          .Field("PrefabReference", &Datum::PrefabReference);
            return table;
        }
    };

    // Loaded once at start-up and never unloaded.
    std::vector<Datum> Global;
    // The list of the scene "Bootstrap".
    std::vector<Datum> Loading;
    std::vector<Datum> Home;
    std::vector<Datum> Game;

    static const Json::MemberTable<UIPrefabDefinitions>& JsonMembers() {
        static const auto table = Json::MemberTable<UIPrefabDefinitions>()
                                      .ArrayField("Global", &UIPrefabDefinitions::Global)
                                      .ArrayField("Loading", &UIPrefabDefinitions::Loading)
                                      .ArrayField("Home", &UIPrefabDefinitions::Home)
                                      .ArrayField("Game", &UIPrefabDefinitions::Game);
        return table;
    }
};

}  // namespace Kestro::UI

using UIPrefabDefinitions = Kestro::UI::UIPrefabDefinitions;
