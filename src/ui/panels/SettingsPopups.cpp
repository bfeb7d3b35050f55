/*
 * Builds the settings and pause popups in code and keeps their switches in step with the saved
 * settings. RegisterTemplates ties each template path to a BuildTemplate, which lays out the
 * window and fills the popup's fields; Init then checks those fields. On showing, the saved values
 * go into the switches before the handlers are attached; a later change is written to the saved
 * settings and, for music and sound, passed to the audio service. Version text and privacy address
 * come from LoadBuildSettings.
 */
#include "ui/panels/SettingsPopups.h"

#include <algorithm>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/neighbours/NativeScreen.h"
#include "framework/serialization/Json.h"
#include "platform/assets/DataAssets.h"
#include "platform/loop/Application.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
namespace T = PanelTemplate;
namespace P = PopupParts;

namespace {

constexpr std::size_t MaxUrlLength = 2048;

// Only a plain https address of the build is opened.
bool IsPageAddress(const std::string& url) {
    if (url.size() > MaxUrlLength || url.rfind("https://", 0) != 0 || url.size() == 8) return false;
    // Bytes 0x21 to 0x7e pass, which shuts out spaces, control characters and anything outside
    // ASCII. The cast gives a byte such as 0xC3 the value 195 whether or not char is signed.
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

// An empty address passes without a log entry. A bad one is cleared as well as logged, so later
// readers of the settings meet an empty string, which IsPageAddress refuses too.
void KeepPageAddress(std::string& url, const char* name) {
    if (url.empty() || IsPageAddress(url)) return;
    QLogger::LogError(std::string("BuildSettings: ") + name + " is not an https address; it will not be opened");
    url.clear();
}

engine::Button* MakeButton(RectTransform* parent, const char* name, Vector2 anchor, Vector2 size,
                           const std::string& sprite, const std::string& label) {
    return T::Button<NiceButton>(T::Rect(parent, name, anchor, size), sprite, label);
}

// A row with its caption and an on/off switch named after the field that holds it.
ToggleButton* Switch(RectTransform* window, const char* name, const char* caption, float y) {
    RectTransform* row = T::Rect(window, std::string(name) + "Row", {0.5f, y}, {760.0f, 120.0f});
    T::Heading(T::Rect(row, "Caption", {0.3f, 0.5f}, {420.0f, 100.0f}), caption);
    RectTransform* rect = T::Rect(row, name, {0.8f, 0.5f}, {200.0f, 100.0f});
    auto* toggle = T::Button<engine::Toggle>(rect, "UI/Button/Switch", "");
    RectTransform* on = T::Stretched(rect, "On");
    // The pictures cover the toggle's own rectangle, so they are kept out of raycasts to let a tap
    // reach the toggle.
    T::Image(on, "UI/Button/SwitchOn", {0.2f, 0.75f, 0.3f, 1.0f})->SetRaycastTarget(false);
    T::Text(T::Stretched(on, "Label"), "ON");
    RectTransform* off = T::Stretched(rect, "Off");
    T::Image(off, "UI/Button/SwitchOff", {0.5f, 0.5f, 0.5f, 1.0f})->SetRaycastTarget(false);
    T::Text(T::Stretched(off, "Label"), "OFF");
    on->gameObject()->SetActive(false);
    return rect->gameObject()->AddComponent<ToggleButton>(toggle, on->gameObject(), off->gameObject());
}

void SetSwitch(ToggleButton* button, bool value) { button->SetValue(value); }

// Attaching replaces the callback that was there and detaching stores an empty one, so attaching
// twice does not make a handler run twice.
template <auto Method, class C>
void Attach(ToggleButton* button, C* target, bool on) {
    button->onValueChanged = on ? SimpleBoolCallback::Bind<Method>(target) : SimpleBoolCallback();
}

// What both popups' switches do.
void MusicChanged(bool value) {
    // Both calls are needed: the switches read the setting at the next showing, and the audio
    // service is told of the change separately.
    DataShortcut::Setting().SetMusicEnabled(value);
    Core::Audio().SetMusicState(value);
}
void SoundChanged(bool value) {
    DataShortcut::Setting().SetSoundEnabled(value);
    Core::Audio().SetSoundState(value);
}
void VibrationChanged(bool value) { DataShortcut::Setting().SetVibrationEnabled(value); }

// The popup component has to be on the root already, because its animator is set up here and
// UIBasePopup::Init requires one.
RectTransform* BuildWindow(GameObject& root, UIBasePopup* popup, const char* title) {
    RectTransform* container = T::Root(root);
    T::Backdrop(container, 0.0f);
    RectTransform* window = P::Window(container, {900.0f, 1150.0f});
    P::PopupAnimator(popup, container, window);
    T::Heading(T::Rect(window, "Title", {0.5f, 0.91f}, {700.0f, 110.0f}), title);
    return window;
}

// Each constant pairs a field with its name. BuildTemplate names the object and fills the field
// through it, and Init checks the same constant, so a new part needs an entry here, in
// BuildTemplate and in RequireWired.
constexpr WiredPart SettingsMusic{&UIPopupSettings::_musicSwitchButton, "_musicSwitchButton"};
constexpr WiredPart SettingsSound{&UIPopupSettings::_soundSwitchButton, "_soundSwitchButton"};
constexpr WiredPart SettingsVibration{&UIPopupSettings::_vibrationSwitchButton, "_vibrationSwitchButton"};
constexpr WiredPart SettingsClose{&UIPopupSettings::_closeButton, "_closeButton"};
constexpr WiredPart SettingsPrivacy{&UIPopupSettings::_privacyButton, "_privacyButton"};
constexpr WiredPart SettingsRating{&UIPopupSettings::_ratingButton, "_ratingButton"};
constexpr WiredPart SettingsVersion{&UIPopupSettings::_versionLabel, "_versionLabel"};
constexpr WiredPart SettingsVip{&UIPopupSettings::_vipIcon, "_vipIcon"};

constexpr WiredPart PauseClose{&UIPopupPause::m_BtnClose, "m_BtnClose"};
constexpr WiredPart PauseQuit{&UIPopupPause::m_BtnQuit, "m_BtnQuit"};
constexpr WiredPart PausePrivacy{&UIPopupPause::m_BtnPrivacy, "m_BtnPrivacy"};
constexpr WiredPart PauseVersion{&UIPopupPause::m_LblVersion, "m_LblVersion"};
constexpr WiredPart PauseMusic{&UIPopupPause::m_TglMusic, "m_TglMusic"};
constexpr WiredPart PauseSound{&UIPopupPause::m_TglSound, "m_TglSound"};
constexpr WiredPart PauseVibration{&UIPopupPause::m_TglVibration, "m_TglVibration"};

}  // namespace

std::shared_ptr<const KSBuildSettings> LoadBuildSettings() {
    auto settings = std::make_shared<KSBuildSettings>();
    const std::optional<std::string> text = engine::DataAssets::LoadText(KSBuildSettings::ResourcePath);
    if (!text) {
        QLogger::LogError("BuildSettings is missing");
        return settings;
    }
    try {
        Json::DecodeText(*text, *settings);
    } catch (const Json::DecodeError& e) {
        QLogger::LogError(std::string("BuildSettings cannot be read: ") + e.what());
        // A new object, because decoding may have filled some fields of the first one before it
        // threw.
        return std::make_shared<KSBuildSettings>();
    }
    KeepPageAddress(settings->privacyPolicyUrl, "privacyPolicyUrl");
    KeepPageAddress(settings->storePageUrl, "storePageUrl");
    return settings;
}

void OpenPolicyPage(const std::string& url) {
    Kestro::Ads::NativeScreen::SetCurrentScreen(Kestro::Ads::NativeScreenTypes::POLICY);
    // Checked again although LoadBuildSettings clears bad addresses, since the popups pass an
    // empty string when they hold no settings.
    if (!IsPageAddress(url)) {
        QLogger::LogError("No privacy page to open");
        return;
    }
    QLogger::Log("Open page " + url);
    engine::Application::OpenURL(url);
}

// ---- Settings ----

void UIPopupSettings::BuildTemplate(GameObject& root) {
    auto* panel = root.AddComponent<UIPopupSettings>();
    RectTransform* window = BuildWindow(root, panel, "Settings");
    // The rows step down by 0.12 of the window height: of 1150 units that is 138, which leaves 18
    // between rows 120 high.
    SettingsMusic.Set(panel, Switch(window, SettingsMusic.name, "Music", 0.74f));
    SettingsSound.Set(panel, Switch(window, SettingsSound.name, "Sound", 0.62f));
    SettingsVibration.Set(panel, Switch(window, SettingsVibration.name, "Vibration", 0.5f));
    SettingsPrivacy.Set(panel, MakeButton(window, SettingsPrivacy.name, {0.5f, 0.34f}, {460.0f, 120.0f},
                                          "UI/Button/Blue", "Privacy Policy"));
    SettingsRating.Set(
        panel, MakeButton(window, SettingsRating.name, {0.5f, 0.2f}, {460.0f, 120.0f}, "UI/Button/Green", "Rate Us"));
    SettingsClose.Set(panel,
                      MakeButton(window, SettingsClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));
    SettingsVersion.Set(panel, T::Heading(T::Rect(window, SettingsVersion.name, {0.5f, 0.07f}, {600.0f, 60.0f}), ""));
    RectTransform* vip = T::Rect(window, SettingsVip.name, {0.08f, 0.94f}, {120.0f, 120.0f});
    T::Image(vip, "UI/Icon/Vip")->SetRaycastTarget(false);
    SettingsVip.Set(panel, vip->gameObject());
}

void UIPopupSettings::Init(const std::string& id) {
    UIBasePopup::Init(id);
    // Lists the parts that OnBeforeFocus and Listen use without a null test.
    RequireWired(this, SettingsMusic, SettingsSound, SettingsVibration, SettingsClose, SettingsPrivacy, SettingsRating,
                 SettingsVersion, SettingsVip);
}

void UIPopupSettings::OnBeforeFocus() {
    // Read once and kept for later showings. A failed read also leaves an object here, so it is
    // not tried again.
    if (!_buildSettings) _buildSettings = LoadBuildSettings();
    _versionLabel->SetText(_buildSettings->buildVersion);
    // Before any handler is attached, so showing the saved values changes nothing.
    auto& setting = DataShortcut::Setting();
    SetSwitch(_musicSwitchButton, setting.MusicEnabled());
    SetSwitch(_soundSwitchButton, setting.SoundEnabled());
    SetSwitch(_vibrationSwitchButton, setting.VibrationEnabled());
    _vipIcon->SetActive(DataShortcut::VipAccess().IsSubscribed());
}

// Run with true by OnAfterFocus and with false by OnBeforeLostFocus, so the switches have no
// handlers when OnBeforeFocus sets them at the next showing. A new button or switch needs one line
// here, which serves both directions.
void UIPopupSettings::Listen(bool on) {
    Attach<&UIPopupSettings::OnMusicChanged>(_musicSwitchButton, this, on);
    Attach<&UIPopupSettings::OnSoundChanged>(_soundSwitchButton, this, on);
    Attach<&UIPopupSettings::OnVibrationChanged>(_vibrationSwitchButton, this, on);
    P::Listen<&UIPopupSettings::OnCloseButtonClicked>(_closeButton, this, on);
    P::Listen<&UIPopupSettings::OnRatingButtonClicked>(_ratingButton, this, on);
    P::Listen<&UIPopupSettings::OnPrivacyButtonClicked>(_privacyButton, this, on);
}

void UIPopupSettings::OnMusicChanged(bool value) { MusicChanged(value); }
void UIPopupSettings::OnSoundChanged(bool value) { SoundChanged(value); }
void UIPopupSettings::OnVibrationChanged(bool value) { VibrationChanged(value); }
void UIPopupSettings::OnCloseButtonClicked() { Close(); }

void UIPopupSettings::OnRatingButtonClicked() {
    auto args = PanelArgs::Popup();
    args->WithMode(ShowMode::HISTORY);
    Core::ShowPopup("Rating", args);
}

void UIPopupSettings::OnPrivacyButtonClicked() {
    // Before the first showing there are no settings, and the empty string makes OpenPolicyPage
    // log an error and open nothing.
    OpenPolicyPage(_buildSettings ? _buildSettings->privacyPolicyUrl : "");
}

// ---- Pause ----

void UIPopupPause::BuildTemplate(GameObject& root) {
    auto* panel = root.AddComponent<UIPopupPause>();
    RectTransform* window = BuildWindow(root, panel, "Paused");
    PauseMusic.Set(panel, Switch(window, PauseMusic.name, "Music", 0.74f));
    PauseSound.Set(panel, Switch(window, PauseSound.name, "Sound", 0.62f));
    PauseVibration.Set(panel, Switch(window, PauseVibration.name, "Vibration", 0.5f));
    PausePrivacy.Set(panel, MakeButton(window, PausePrivacy.name, {0.5f, 0.34f}, {460.0f, 120.0f}, "UI/Button/Blue",
                                       "Privacy Policy"));
    PauseQuit.Set(panel,
                  MakeButton(window, PauseQuit.name, {0.5f, 0.2f}, {460.0f, 120.0f}, "UI/Button/Red", "Restart"));
    PauseClose.Set(panel,
                   MakeButton(window, PauseClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));
    PauseVersion.Set(panel, T::Heading(T::Rect(window, PauseVersion.name, {0.5f, 0.07f}, {600.0f, 60.0f}), ""));
    // Read while the template is built, whereas the settings popup waits for its first
    // OnBeforeFocus.
    panel->m_BuildSetting = LoadBuildSettings();
}

void UIPopupPause::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, PauseClose, PauseQuit, PausePrivacy, PauseVersion, PauseMusic, PauseSound, PauseVibration);
}

// Kept apart from Listen because the switches get their handlers earlier than the buttons: at the
// end of OnBeforeFocus, before the opening animation, rather than after it.
void UIPopupPause::Switches(bool on) {
    Attach<&UIPopupPause::HandleMusicChanged>(m_TglMusic, this, on);
    Attach<&UIPopupPause::HandleSoundChanged>(m_TglSound, this, on);
    Attach<&UIPopupPause::HandleVibrationChanged>(m_TglVibration, this, on);
}

void UIPopupPause::OnBeforeFocus() {
    if (m_BuildSetting) m_LblVersion->SetText(m_BuildSetting->buildVersion);
    auto& setting = DataShortcut::Setting();
    SetSwitch(m_TglMusic, setting.MusicEnabled());
    SetSwitch(m_TglSound, setting.SoundEnabled());
    SetSwitch(m_TglVibration, setting.VibrationEnabled());
    // Has to stay last: with handlers attached sooner, setting the switches above could write the
    // values back and call the audio service.
    Switches(true);
}

void UIPopupPause::Listen(bool on) {
    P::Listen<&UIPopupPause::CloseOnClick>(m_BtnClose, this, on);
    P::Listen<&UIPopupPause::QuitOnClick>(m_BtnQuit, this, on);
    P::Listen<&UIPopupPause::PrivacyOnClick>(m_BtnPrivacy, this, on);
}

void UIPopupPause::OnBeforeLostFocus() {
    // The base call takes the button handlers off through Listen(false). The switches are not part
    // of Listen, so they need their own call, or the next OnBeforeFocus would set them with
    // handlers still attached.
    UIBasePopup::OnBeforeLostFocus();
    Switches(false);
}

void UIPopupPause::HandleMusicChanged(bool value) { MusicChanged(value); }
void UIPopupPause::HandleSoundChanged(bool value) { SoundChanged(value); }
void UIPopupPause::HandleVibrationChanged(bool value) { VibrationChanged(value); }
void UIPopupPause::CloseOnClick() { Close(); }

void UIPopupPause::QuitOnClick() {
    Core::Ads().ShowInterstitial();
    // Close only hands a request to the UI service and is not awaited, so Replay is called without
    // waiting for the closing animation to end.
    Close();
    Core::Replay();
}

void UIPopupPause::PrivacyOnClick() { OpenPolicyPage(m_BuildSetting ? m_BuildSetting->privacyPolicyUrl : ""); }

void SettingsPopups::RegisterTemplates() {
    engine::Resources::RegisterTemplate(UIPopupSettings::TemplatePath, &UIPopupSettings::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPopupPause::TemplatePath, &UIPopupPause::BuildTemplate);
}

}  // namespace Kestro::UI
