#pragma once
// The shop's catalogue: bundles, the free coins offer, coin packs and gem packs.
#include <map>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"

namespace Kestro::Shop::Definition {

// One offer.
struct ShopItemData {
    std::string id;
    // Resource path of the tile's picture; when set it is also each reward line's picture.
    std::string icon;
    // Coin: paid in coins; RewardedVideo: paid by a watched video; anything else only shows the price.
    CurrencyType priceType = CurrencyType::Coin;
    int price = 0;
    // The offer's key in the catalogue map.
    std::string productId;
    std::vector<RewardData> rewards;

    static const Json::MemberTable<ShopItemData>& JsonMembers() {
        static const auto table = Json::MemberTable<ShopItemData>()
                                      .Field("id", &ShopItemData::id)
                                      .Field("icon", &ShopItemData::icon)
                                      .Field("priceType", &ShopItemData::priceType)
                                      .Field("price", &ShopItemData::price)
                                      .Field("productId", &ShopItemData::productId)
                                      .ArrayField("rewards", &ShopItemData::rewards);
        return table;
    }
};

class ShopDefinition {
public:
    std::vector<ShopItemData> bundles;
    ShopItemData freeCoinPack;
    std::vector<ShopItemData> goldPacks;
    // Shown by the navigation page only.
    std::vector<ShopItemData> gemPacks;

    // A new map from productId: bundles with a key, the free pack always, coin packs with a key;
    // a later entry replaces an earlier one of the same key. Gem packs are left out.
    std::map<std::string, ShopItemData> GetShopItemDictionary() const;
    // Authoring aid: coin packs become "gold_pack_{i}", gem packs "gem_pack_{i}".
    void UpdateIds();
    // What is wrong with the offers (a price below zero, a reward of an unknown kind or with a
    // quantity below zero); empty when nothing is.
    std::vector<std::string> Problems() const;

    static const Json::MemberTable<ShopDefinition>& JsonMembers() {
        static const auto table = Json::MemberTable<ShopDefinition>()
                                      .ArrayField("bundles", &ShopDefinition::bundles)
                                      .Field("freeCoinPack", &ShopDefinition::freeCoinPack)
                                      .ArrayField("goldPacks", &ShopDefinition::goldPacks)
                                      .ArrayField("gemPacks", &ShopDefinition::gemPacks);
        return table;
    }
};

}  // namespace Kestro::Shop::Definition

using ShopDefinition = Kestro::Shop::Definition::ShopDefinition;
