#pragma once
// Events the player records fire on the bus.
#include "framework/definitions/EconomyTypes.h"

// Fired after the record has changed: lastQuantity is the count before, quantity after.
struct CurrencyChangedEvent {
    CurrencyType currencyType = CurrencyType::Coin;
    int lastQuantity = 0;
    int quantity = 0;
    // Show the change at once (true) or after the reward fly-in reaches the widget.
    bool isInstant = false;
};

struct BoosterChangedEvent {
    BoosterType boosterType = BoosterType::UNDO;
    int lastQuantity = 0;
    int quantity = 0;
    bool isInstant = false;
};

// A just-rewarded skin was looked at on the skins screen; its notice marks redraw.
struct OnSkinShopNotifyChanged {
    SkinType skinType = SkinType::NUT;
    int skinId = 0;
};

// Fired once, when a NoAds reward first removes the ads.
struct OnRemoveAds {};
