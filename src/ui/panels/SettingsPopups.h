#pragma once
// The settings popup (home) and the pause popup (in a level): music, sound and vibration
// switches kept in SettingData, the build's version and the privacy-policy page; settings also
// leads to the rating popup, pause to a restart of the level.
#include <memory>
#include <string>

#include "framework/resources/BuildSettings.h"
#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestro::UI {

class ToggleButton;

// The "BuildSettings" asset as read from the resources. A page address that is not https is
// left out with a logged error; an unreadable asset gives an empty one, logged.
std::shared_ptr<const KSBuildSettings> LoadBuildSettings();
// Opens a page outside the game, after marking that the coming return is not a resume; a
// headless run only records and logs it. An empty address opens nothing.
void OpenPolicyPage(const std::string& url);

// "Settings".
class UIPopupSettings final : public UIBasePopup {
public:
    static constexpr const char* Id = "Settings";
    static constexpr const char* TemplatePath = "UI/Popups/Settings";

    ToggleButton* _musicSwitchButton = nullptr;
    ToggleButton* _soundSwitchButton = nullptr;
    ToggleButton* _vibrationSwitchButton = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Button* _privacyButton = nullptr;
    engine::Button* _ratingButton = nullptr;
    engine::Text* _versionLabel = nullptr;
    engine::GameObject* _vipIcon = nullptr;
    // May be left empty in the template: read from the resources then.
    std::shared_ptr<const KSBuildSettings> _buildSettings;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnMusicChanged(bool value);
    void OnSoundChanged(bool value);
    void OnVibrationChanged(bool value);
    void OnCloseButtonClicked();
    void OnRatingButtonClicked();
    void OnPrivacyButtonClicked();

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

// "Pause".
class UIPopupPause final : public UIBasePopup {
public:
    static constexpr const char* Id = "Pause";
    static constexpr const char* TemplatePath = "UI/Popups/Pause";

    engine::Button* m_BtnClose = nullptr;
    engine::Button* m_BtnQuit = nullptr;
    engine::Button* m_BtnPrivacy = nullptr;
    engine::Text* m_LblVersion = nullptr;
    ToggleButton* m_TglMusic = nullptr;
    ToggleButton* m_TglSound = nullptr;
    ToggleButton* m_TglVibration = nullptr;
    std::shared_ptr<const KSBuildSettings> m_BuildSetting;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void HandleMusicChanged(bool value);
    void HandleSoundChanged(bool value);
    void HandleVibrationChanged(bool value);
    void CloseOnClick();
    void QuitOnClick();
    void PrivacyOnClick();

protected:
    void OnBeforeFocus() override;
    void OnBeforeLostFocus() override;
    void Listen(bool on) override;

private:
    void Switches(bool on);
};

struct SettingsPopups {
    static void RegisterTemplates();
};

}  // namespace Kestro::UI
