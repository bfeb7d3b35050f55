#pragma once
// An offer tile of the shop and its reward lines: shows one offer and takes its payment. Once
// paid, the tile hands the offer to its owner, which grants it.
#include <functional>
#include <string>
#include <vector>

#include "framework/definitions/features/ShopDefinition.h"
#include "platform/core/Object.h"
#include "ui/navigation/UINavigationPages.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestro::Shop::UI {

using Definition::ShopItemData;

// One reward line of a bundle tile.
class UIReward final : public engine::Behaviour {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _quantity = nullptr;

    // An icon with no art hides the image; either part may be missing.
    void Init(const std::string& icon, const std::string& message);
};

class UIShopItem final : public engine::Behaviour, public Kestro::UI::Navigation::IShopOfferTile {
public:
    // The owner grants the offer's rewards and says whether they were granted; a tile whose owner
    // does not (or fails) gives its coins back.
    using OnPurchasedSuccessfully = std::function<bool(const ShopItemData&)>;

    OnPurchasedSuccessfully onPurchasedSuccessfully;
    engine::Image* _iconImage = nullptr;
    engine::Text* _quantityText = nullptr;
    engine::Button* _buyButton = nullptr;
    engine::Text* _priceText = nullptr;
    std::vector<UIReward*> _rewardItems;

    // Fills the tile and readies its buy button (one listener however often filled); drops the
    // owner's subscription, so the owner subscribes afterwards. A pack reads as its first
    // reward's quantity, a bundle as its title; a video offer's price reads "FREE". Reward lines
    // beyond the tile's own are left out, and no-ads rewards get no line.
    void Init(const ShopItemData& data);
    // "bundle_no_ads" reads "No Ads".
    static std::string BundleTitle(const std::string& id);
    // Fills the tile for the pager's shop page and subscribes it.
    void SetupOffer(const ShopItemData& data, OnPaid onPaid) override;
    // Coins: too few open "PopupNotEnoughCoin" and take nothing; else the price is taken, the
    // owner grants, and the game is saved (or the price given back when nobody granted). Video:
    // shows one, or the no-ads message when none is loaded. Any other price type, or a tile not
    // yet filled, buys nothing and logs why.
    void OnClickedBuy();
    // The video's end: watched through, the owner grants and the game is saved; the callback is
    // dropped either way.
    void OnWatchRewardedVideo(bool succeed);
    const ShopItemData& Data() const { return _data; }

    // Drops the button's listeners and a pending video callback.
    void OnDestroy() override;

private:
    // Hands the offer to the owner; false when nobody took it.
    bool Deliver();

    ShopItemData _data;
    bool _isInitialized = false;
    bool videoPending_ = false;
    engine::Ref<engine::Button> buyButtonRef_;
};

}  // namespace Kestro::Shop::UI
