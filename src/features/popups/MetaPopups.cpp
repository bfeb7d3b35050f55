/*
 * Fills the engine's resource registry with the builders of the meta-game popups and of the item
 * views they use. Each entry pairs a path with the address of a static BuildTemplate-style
 * function, so nothing here touches a live popup.
 */
#include "features/popups/MetaPopups.h"

#include "features/dailyreward/UIPopupDailyReward.h"
#include "features/dailytarget/UIPopupDailyTarget.h"
#include "features/luckywheel/UILuckyWheelPopup.h"
#include "features/vipaccess/VipAndRatingPopups.h"
#include "platform/scene/Resources.h"

namespace Kestro::Popups {

// Has to run before the first of these paths is loaded.
void RegisterMetaPopupTemplates() {
    using engine::Resources;
    Resources::RegisterTemplate(DailyReward::UI::UIPopupDailyReward::TemplatePath,
                                &DailyReward::UI::UIPopupDailyReward::BuildTemplate);
    Resources::RegisterTemplate(LuckyWheel::UILuckyWheelPopup::TemplatePath,
                                &LuckyWheel::UILuckyWheelPopup::BuildTemplate);
    // The slot view the wheel's definition names.
    Resources::RegisterTemplate("LuckyWheel/WheelItem", &LuckyWheel::UILuckyWheelPopup::BuildSlotTemplate);
    Resources::RegisterTemplate(DailyTarget::UIPopupDailyTarget::TemplatePath,
                                &DailyTarget::UIPopupDailyTarget::BuildTemplate);
    // The path is a literal here, not a constant of the row's class, so a change to it must be
    // repeated wherever the mission row is looked up.
    Resources::RegisterTemplate("DailyTarget/MissionRow", &DailyTarget::UIDailyTargetItem::BuildTemplate);
    Resources::RegisterTemplate(UI::UIPopupVipAccessRewards::TemplatePath, &UI::UIPopupVipAccessRewards::BuildTemplate);
    Resources::RegisterTemplate(UI::UIPopupRating::TemplatePath, &UI::UIPopupRating::BuildTemplate);
}

}  // namespace Kestro::Popups
