#pragma once
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"

class SkinShopData : public ISaveData, public IVersionedData {
public:
    // The skin equipped of each type.
    int SelectedNutId() const { return selectedNutId_; }
    int SelectedBoltId() const { return selectedBoltId_; }
    int SelectedThemeId() const { return selectedThemeId_; }

    std::vector<int> UnlockedNutIds;
    std::vector<int> UnlockedBoltIds;
    std::vector<int> UnlockedThemeIds;
    // Granted as a reward and not yet looked at on the skins screen.
    std::vector<int> JustRewardedNutIds;
    std::vector<int> JustRewardedBoltIds;
    std::vector<int> JustRewardedThemeIds;

    // Each operation works on the lists of its skin type. Another type value gives false or -1 from a
    // query; a change with one changes nothing and logs an error.
    bool IsSkinUnlocked(SkinType skinType, int id) const;
    // Adds an id not yet owned (and sends "buy_item_nut", "buy_item_bolt" or "buy_item_background" with
    // the level number, when analytics run); a reward is also noted as just rewarded, once per call, so
    // the same id may be noted twice.
    void UnlockSkin(SkinType skinType, int id, bool isReward);
    // Equips the id as it is: owning it is not checked.
    void Use(SkinType skinType, int id);
    int GetSelectedId(SkinType skinType) const;
    // Whether any of the type, or that id, was rewarded and not yet looked at.
    bool HasNotify(SkinType skinType) const;
    bool HasNotify(SkinType skinType, int skinId) const;
    // Removes the first occurrence from the just-rewarded list; fires OnSkinShopNotifyChanged always, an
    // id not in the list (or a type outside the three) included.
    void CheckoutJustRewardedSkin(SkinType skinType, int skinId);

    virtual int Version() const { return 0; }

    // Equips and owns the skin definition's default nut, bolt and theme.
    void SetupDefaultValues() override;
    void Migrate() override {}

    static const Kestro::Json::MemberTable<SkinShopData>& JsonMembers();

private:
    std::vector<int>* Unlocked(SkinType skinType);
    const std::vector<int>* Unlocked(SkinType skinType) const;
    std::vector<int>* JustRewarded(SkinType skinType);
    const std::vector<int>* JustRewarded(SkinType skinType) const;

    int selectedNutId_ = 0;
    int selectedBoltId_ = 0;
    int selectedThemeId_ = 0;
};
