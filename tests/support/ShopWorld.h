#pragma once
// The rewards world with the shop and the skins screen loaded too.
#include "features/shop/UIPanelShop.h"
#include "support/RewardsWorld.h"

namespace testing_support {

class ShopWorld : public RewardsWorld {
protected:
    void RegisterScreens(Kestro::UI::UIPrefabDefinitions& lists) override {
        RewardsWorld::RegisterScreens(lists);
        Kestro::Shop::UI::RegisterShopTemplates();
        lists.Home.push_back(Entry("Shop", PanelLayer::Default, 60, "UI/Panels/Shop"));
        lists.Home.push_back(Entry("Skin", PanelLayer::Default, 61, "UI/Panels/Skin"));
    }
};

}  // namespace testing_support
