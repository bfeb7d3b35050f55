/*
 * Fills a shop tile from offer data, takes payment in coins or by a watched video, and passes the
 * paid offer to the owner's callback. Init stores a copy of the offer, which the later tap, the
 * video result and the log lines read. It also clears the callback, so an owner has to subscribe
 * after filling, as SetupOffer does. Both payment paths meet in Deliver, and a true result from it
 * leads to the save. Coins are settled within the tap, while a video leaves a pending callback
 * that finishes the purchase later.
 */
#include "features/shop/UIShopItem.h"

#include <cctype>
#include <exception>
#include <utility>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "platform/render/RenderAssets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui/rewards/RewardTexts.h"

namespace Kestro::Shop::UI {

namespace Texts = Kestro::UI::RewardTexts;

namespace {
// An image without a picture is not drawn at all.
void Show(engine::Image* image, const std::string& sprite) {
    if (image == nullptr) return;
    // The result is set even when it is null, so a tile filled again does not keep the previous
    // offer's picture.
    image->SetSprite(engine::RenderAssets::LoadSprite(sprite));
    image->SetEnabled(image->GetSprite() != nullptr);
}
}  // namespace

std::string UIShopItem::BundleTitle(const std::string& id) {
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test,
    // and 7 is the length of "bundle_". An id without the prefix is kept whole.
    std::string name = id.rfind("bundle_", 0) == 0 ? id.substr(7) : id;
    bool wordStart = true;
    for (char& c : name) {
        if (c == '_') {
            c = ' ';
            wordStart = true;
        } else {
            // The first character after the start or an underscore is raised and the rest keep
            // their case: "bundle_big_pack" becomes "Big Pack". The cast is needed because toupper
            // is undefined for negative char values.
            if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            wordStart = false;
        }
    }
    return name;
}

void UIReward::Init(const std::string& icon, const std::string& message) {
    Show(_icon, icon);
    if (_quantity) _quantity->SetText(message);
}

void UIShopItem::Init(const ShopItemData& data) {
    _data = data;
    onPurchasedSuccessfully = nullptr;
    // Stays false until the last line, so if a step below throws, the tile refuses taps instead of
    // selling a half-filled offer.
    _isInitialized = false;
    Show(_iconImage, data.icon);
    // A pack reads as its quantity; a bundle, which lists its rewards beside it, as its name.
    if (_quantityText) {
        // An offer without rewards leaves this empty, which wipes the text of an earlier filling.
        std::string label;
        if (!data.rewards.empty())
            label = _rewardItems.empty() ? std::to_string(data.rewards.front().Quantity)
                                         : BundleTitle(data.id.empty() ? data.productId : data.id);
        _quantityText->SetText(label);
    }
    if (_priceText) {
        _priceText->gameObject()->SetActive(true);
        _priceText->SetText(data.priceType == CurrencyType::RewardedVideo ? "FREE" : std::to_string(data.price));
    }
    size_t line = 0;
    for (const RewardData& reward : data.rewards) {
        if (line >= _rewardItems.size()) break;
        if (reward.RewardType == RewardType::NoAds) continue;
        UIReward* item = _rewardItems[line++];
        if (item == nullptr) continue;
        const auto* definition = Core::GetRewardDefinition(reward);
        const std::string definitionIcon = definition ? definition->icon : std::string();
        // Infinite lives are an amount of time, so they show the definition's icon and a duration.
        // Other rewards prefer the offer's own icon and fall back on the definition's.
        if (reward.RewardType == RewardType::InfiniteLive)
            item->Init(definitionIcon, Texts::Duration(reward.Quantity));
        else
            item->Init(data.icon.empty() ? definitionIcon : data.icon, Texts::Times(reward.Quantity));
    }
    if (_buyButton) {
        // A tile filled again (a pooled copy) keeps one listener, so one tap buys once.
        const auto buy = engine::Delegate<void()>::Bind<&UIShopItem::OnClickedBuy>(this);
        _buyButton->onClick().RemoveListener(buy);
        _buyButton->onClick().AddListener(buy);
        buyButtonRef_ = _buyButton;
    }
    _isInitialized = true;
}

void UIShopItem::SetupOffer(const ShopItemData& data, OnPaid onPaid) {
    Init(data);
    onPurchasedSuccessfully = std::move(onPaid);
}

bool UIShopItem::Deliver() {
    // Without a subscriber the offer counts as not granted, so the coin path pays back.
    if (!onPurchasedSuccessfully) return false;
    // An owner that throws is turned into false, so the caller still reaches its refund instead of
    // being left by the exception.
    try {
        return onPurchasedSuccessfully(_data);
    } catch (const std::exception& e) {
        QLogger::LogError("[Shop] The offer " + _data.productId + " could not be granted: " + e.what());
        return false;
    }
}

void UIShopItem::OnClickedBuy() {
    if (!_isInitialized) {
        QLogger::Log("[Shop] A tile was tapped before it was filled; nothing is bought");
        return;
    }
    switch (_data.priceType) {
        case CurrencyType::Coin: {
            auto& currency = DataShortcut::Currency();
            // The exact amount is enough: at a price of 300, 299 coins open the popup and 300 buy.
            if (currency.GetCurrency(CurrencyType::Coin) < _data.price) {
                Core::ShowPopup("PopupNotEnoughCoin");
                return;
            }
            // The price and the grant go together: an offer nobody granted is paid back.
            currency.AddCurrency(CurrencyType::Coin, -_data.price, true);
            if (!Deliver()) {
                currency.AddCurrency(CurrencyType::Coin, _data.price, true);
                QLogger::LogError("[Shop] The offer " + _data.productId + " was not granted; its coins are given back");
                return;
            }
            // Reached after a successful grant, so the save holds the paid price and the rewards
            // together.
            DataShortcut::Save();
            return;
        }
        case CurrencyType::RewardedVideo: {
            auto& ads = Core::Ads();
            if (!ads.IsRewardedVideoLoaded()) {
                Core::ShowNoAdsAvailable();
                return;
            }
            // One pending result at a time, so one video never pays twice.
            const auto callback = SimpleBoolCallback::Bind<&UIShopItem::OnWatchRewardedVideo>(this);
            ads.UnsubscribeRewardedVideoWatchedCallback(callback);
            ads.SubscribeRewardedVideoWatchedCallback(callback);
            // Set before the video is shown, because a result arriving during that call clears the
            // flag, and setting it afterwards would leave it raised with nothing subscribed.
            videoPending_ = true;
            ads.ShowRewardedVideo();
            return;
        }
        default:
            // Shown for its price only: the shop takes coins and videos.
            QLogger::Log("[Shop] The offer " + _data.productId + " is priced in " + EnumName(_data.priceType) +
                         ", which this tile does not take; nothing is bought");
            return;
    }
}

void UIShopItem::OnWatchRewardedVideo(bool succeed) {
    // Removed before the owner runs, so a repeated result cannot grant the same video again.
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(
        SimpleBoolCallback::Bind<&UIShopItem::OnWatchRewardedVideo>(this));
    videoPending_ = false;
    if (!succeed) return;
    // Nothing was charged for a video, so a failed grant is logged with nothing to give back.
    if (!Deliver()) {
        QLogger::LogError("[Shop] The offer " + _data.productId + " was watched but not granted");
        return;
    }
    DataShortcut::Save();
}

void UIShopItem::OnDestroy() {
    if (buyButtonRef_) buyButtonRef_->onClick().RemoveAllListeners();
    // The callback is bound to this object, so a late video result would otherwise call into a
    // destroyed tile.
    if (videoPending_)
        Core::Ads().UnsubscribeRewardedVideoWatchedCallback(
            SimpleBoolCallback::Bind<&UIShopItem::OnWatchRewardedVideo>(this));
}

}  // namespace Kestro::Shop::UI
