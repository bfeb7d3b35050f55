/*
 * Builds a reward's id from its kind and the one sub-type that kind uses, and maps the fields to
 * JSON. The parameterless constructor forms the id and the other one delegates to it, so the id
 * exists before the given kind and booster are stored.
 */
#include "framework/data/RewardData.h"

RewardData::RewardData() { UpdateId(); }

RewardData::RewardData(::RewardType rewardType, ::BoosterType boosterType, int quantity) : RewardData() {
    RewardType = rewardType;
    _boosterType = boosterType;
    Quantity = quantity;
}

void RewardData::UpdateId() { _id = EnumName(RewardType) + "_" + GetRewardSubType(); }

std::string RewardData::GetRewardSubType() const {
    // The kind selects which sub-type field counts; the other sub-type fields keep their values
    // but stay out of the id.
    switch (RewardType) {
        case ::RewardType::Currency: return EnumName(_currencyType);
        case ::RewardType::Booster: return EnumName(_boosterType);
        case ::RewardType::Skin: return EnumName(_skinType);
        default: return "";
    }
}

const Kestro::Json::MemberTable<RewardData>& RewardData::JsonMembers() {
    static const auto table = Kestro::Json::MemberTable<RewardData>()
                                  .Field("_id", &RewardData::_id)
                                  .Field("RewardType", &RewardData::RewardType)
                                  .Field("_currencyType", &RewardData::_currencyType)
                                  .Field("_boosterType", &RewardData::_boosterType)
                                  .Field("_skinType", &RewardData::_skinType)
                                  .Field("_skinId", &RewardData::_skinId)
                                  .Field("Quantity", &RewardData::Quantity);
    return table;
}
