#pragma once
// Popups that hand out boosters and coins during a level: the introduction of a booster on the
// level it becomes available, the offer of more of one booster, and the coins for a video when
// the player has too few.
#include <memory>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "framework/definitions/EconomyTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PlayableDirector.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class Button;
class Image;
class Template;
class Text;
}  // namespace engine

namespace Kestro::UI {

// "PopupNewBooster": data "booster_type".
class UIPopupNewBooster final : public UIBasePopup {
public:
    static constexpr const char* Id = "PopupNewBooster";
    static constexpr const char* TemplatePath = "UI/Popups/PopupNewBooster";
    static constexpr const char* DirectorPath = "UI/Popups/BoosterDemonstration";

    engine::Button* m_BtnClaim = nullptr;
    engine::Text* m_Title = nullptr;
    engine::Text* m_Description = nullptr;
    engine::Image* m_IconBooster = nullptr;
    const engine::Template* m_Director = nullptr;
    std::shared_ptr<const engine::TimelineAsset> srcTimelineUndo, srcTimelineMoreSlot, srcTimelineShuffle,
        srcTimelineMagnet;
    BoosterType m_BoosterType = BoosterType::UNDO;
    engine::Ref<engine::PlayableDirector> m_PlayableDirector;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void ClaimOnClick();

protected:
    void OnBeforeFocus() override;
    void OnBeforeLostFocus() override;
    void Listen(bool on) override;

private:
    void RecycleDirector();
};

// "PopupMoreBooster": data "boosterType"; nothing in the game opens it yet.
class UIPopupMoreBooster final : public UIBasePopup {
public:
    static constexpr const char* Id = "PopupMoreBooster";
    static constexpr const char* TemplatePath = "UI/Popups/PopupMoreBooster";
    static constexpr int PRICE = 500;

    engine::Button* _buyButtonByAds = nullptr;
    engine::Image* _boosterIconByAds = nullptr;
    engine::Image* _boosterIconByCoin = nullptr;
    engine::Text* _boosterQuantityByAds = nullptr;
    engine::Text* _boosterQuantityByCoin = nullptr;
    engine::Button* _buyButtonByCoin = nullptr;
    engine::Text* _labelPrice = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Text* _titleLabel = nullptr;
    engine::GameObject* _vipIcon = nullptr;
    BoosterType _boosterType = BoosterType::UNDO;
    int _rewardAmount = 2;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnBuyButtonClicked();
    void OnWatchButtonClicked();
    void HandleOnWatchVideoReward(bool succeed);
    void OnCloseClicked();

protected:
    // Listens from the start of its show.
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

// "PopupNotEnoughCoin".
class UIPopupNotEnoughCoins final : public UIBasePopup {
public:
    static constexpr const char* Id = "PopupNotEnoughCoin";
    static constexpr const char* TemplatePath = "UI/Popups/PopupNotEnoughCoin";
    static constexpr int COIN_REWARD = 250;
    // The skins screen, whose coin counter takes the coins while it is open.
    static constexpr const char* SkinsId = "Skin";

    engine::Button* _closeButton = nullptr;
    engine::Button* _watchButton = nullptr;
    engine::Text* _coinLabel = nullptr;
    engine::GameObject* _vipIcon = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnCloseButtonClicked();
    void OnWatchButtonClicked();
    void HandleOnWatchVideoReward(bool succeed);
    void ClaimRewards();

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

struct OfferPopups {
    static void RegisterTemplates();
};

}  // namespace Kestro::UI
