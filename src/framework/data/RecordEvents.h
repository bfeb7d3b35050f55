#pragma once
// Events the player records fire on the bus.
#include "framework/definitions/EconomyTypes.h"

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

struct OnSkinShopNotifyChanged {
    SkinType skinType = SkinType::NUT;
    int skinId = 0;
};

struct OnRemoveAds {};
