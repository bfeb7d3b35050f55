/*
 * Builds the shop's lookup by product, numbers the packs and checks the offers. The three methods
 * are independent: the lookup copies the offers as they are and does not run the check, and only
 * UpdateIds changes the definition.
 */
#include "framework/definitions/features/ShopDefinition.h"

#include <fmt/format.h>

namespace Kestro::Shop::Definition {

std::map<std::string, ShopItemData> ShopDefinition::GetShopItemDictionary() const {
    std::map<std::string, ShopItemData> map;
    for (const ShopItemData& bundle : bundles)
        if (!bundle.productId.empty()) map[bundle.productId] = bundle;
    // Stored without the empty-key test the lists get, so the map has at least one entry. Coming
    // after the bundles and before the coin packs, it replaces a bundle with the same key and is
    // itself replaced by such a coin pack.
    map[freeCoinPack.productId] = freeCoinPack;
    for (const ShopItemData& pack : goldPacks)
        if (!pack.productId.empty()) map[pack.productId] = pack;
    return map;
}

void ShopDefinition::UpdateIds() {
    // The ids follow list position, starting at "gold_pack_0", so running this after a reorder
    // gives the packs different ids. The productId is left alone.
    for (size_t i = 0; i < goldPacks.size(); ++i) goldPacks[i].id = fmt::format("gold_pack_{0}", i);
    for (size_t i = 0; i < gemPacks.size(); ++i) gemPacks[i].id = fmt::format("gem_pack_{0}", i);
}

std::vector<std::string> ShopDefinition::Problems() const {
    std::vector<std::string> problems;
    // Appends to the list instead of stopping at the first finding, so one offer can add several
    // lines.
    auto check = [&problems](const ShopItemData& offer, const std::string& where) {
        if (offer.price < 0)
            problems.push_back(fmt::format("the shop offer {0} has the price {1}", where, offer.price));
        for (const RewardData& reward : offer.rewards) {
            const int kind = static_cast<int>(reward.RewardType);
            // The range test relies on the reward kinds being numbered without gaps from Currency
            // (0) to NoAds (4): -1 and 5 are reported. A kind added after NoAds needs this upper
            // bound moved.
            if (kind < static_cast<int>(RewardType::Currency) || kind > static_cast<int>(RewardType::NoAds))
                problems.push_back(fmt::format("the shop offer {0} has a reward of unknown kind {1}", where, kind));
            if (reward.Quantity < 0)
                problems.push_back(
                    fmt::format("the shop offer {0} has a reward with the quantity {1}", where, reward.Quantity));
        }
    };
    for (size_t i = 0; i < bundles.size(); ++i) check(bundles[i], fmt::format("bundles[{0}]", i));
    check(freeCoinPack, "freeCoinPack");
    for (size_t i = 0; i < goldPacks.size(); ++i) check(goldPacks[i], fmt::format("goldPacks[{0}]", i));
    for (size_t i = 0; i < gemPacks.size(); ++i) check(gemPacks[i], fmt::format("gemPacks[{0}]", i));
    return problems;
}

}  // namespace Kestro::Shop::Definition
