#pragma once
// One reward: a kind, the sub-type that kind uses and a quantity (seconds for infinite lives).
// Authored in definitions and built by screens; never saved in a record.
#include <string>

#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"

class RewardData {
public:
    // A Currency reward of Coin, quantity 0.
    RewardData();
    // The id stays the one the parameterless constructor formed.
    RewardData(::RewardType rewardType, ::BoosterType boosterType, int quantity);

    ::RewardType RewardType = ::RewardType::Currency;
    int Quantity = 0;

    ::CurrencyType CurrencyType() const { return _currencyType; }
    void SetCurrencyType(::CurrencyType value) { _currencyType = value; }
    ::BoosterType BoosterType() const { return _boosterType; }
    void SetBoosterType(::BoosterType value) { _boosterType = value; }
    ::SkinType SkinType() const { return _skinType; }
    void SetSkinType(::SkinType value) { _skinType = value; }
    int SkinId() const { return _skinId; }
    void SetSkinId(int value) { _skinId = value; }
    // "{kind}_{sub-type}", e.g. "Booster_UNDO", "NoAds_". Formed once, by the parameterless constructor
    // ("Currency_Coin"), or read from JSON: the setters and the kind do not change it.
    const std::string& Id() const { return _id; }

    // Every field as the content names it, the id included.
    static const Kestro::Json::MemberTable<RewardData>& JsonMembers();

private:
    void UpdateId();
    std::string GetRewardSubType() const;

    std::string _id;
    ::CurrencyType _currencyType = ::CurrencyType::Coin;
    ::BoosterType _boosterType = ::BoosterType::UNDO;
    ::SkinType _skinType = ::SkinType::NUT;
    int _skinId = 0;
};
