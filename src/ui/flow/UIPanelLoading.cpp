/*
 * Shows the loading screen and holds the player there until the remote settings and ads are ready
 * or a time limit runs out. BuildTemplate assembles and wires the panel, Start registers and shows
 * it, and gaining focus sets off HandleLoading. That coroutine drives the progress bar alongside
 * the waits, may show an app-open ad, counts the opening and finally hands over to Core::Game().
 */
#include "ui/flow/UIPanelLoading.h"

#include <limits>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/neighbours/IRemoteService.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Wiring.h"
#include "platform/device/SystemInfo.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/UISlider.h"

namespace Kestro::UI {

namespace T = PanelTemplate;

namespace {

// Ties a field to the name of its object, so that BuildTemplate creates and sets the part and Init
// checks it from one definition.
constexpr WiredPart LoadingTitle{&UIPanelLoading::_titleAnimation, "_titleAnimation"};
constexpr WiredPart LoadingSlider{&UIPanelLoading::_slider, "_slider"};

}  // namespace

void UIPanelLoading::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    T::Image(T::Stretched(container, "Background"), "UI/Loading/Background");
    engine::RectTransform* title = T::Rect(container, LoadingTitle.name, {0.5f, 0.7f}, {900.0f, 500.0f});
    T::Image(T::Rect(title, "Logo", {0.5f, 0.72f}, {340.0f, 340.0f}), "UI/Loading/Logo")->SetRaycastTarget(false);
    engine::Text* name = T::Text(T::Rect(title, "Title", {0.5f, 0.08f}, {1000.0f, 180.0f}), "Petal Paint");
    name->SetFontSize(130.0f);
    name->SetColor({1.0f, 0.55f, 0.75f, 1.0f});
    auto* skeleton = title->gameObject()->AddComponent<engine::SkeletonGraphic>();
    UISlider* slider = UISlider::Create(container, LoadingSlider.name, {0.5f, 0.15f}, {800.0f, 60.0f});
    // Added before the animations are registered, because their names are read from the panel's
    // own fields.
    auto* panel = root.AddComponent<UIPanelLoading>();
    skeleton->AddAnimation(panel->_showTitleAnimation, TitleShowLength);
    skeleton->AddAnimation(panel->_idleTitleAnimation, TitleIdleLength);
    LoadingTitle.Set(panel, skeleton);
    LoadingSlider.Set(panel, slider);
}

void UIPanelLoading::Start() {
    // Registration comes first, since ShowPanel finds the panel by this Id.
    Core::UI().RegisterLazyPanel(Id, this, PanelLayer::Default, SortingOrder);
    Core::ShowPanel(Id, nullptr);
}

void UIPanelLoading::Init(const std::string& id) {
    UIBasePanel::Init(id);
    // Checks the wiring before _slider is used on the next line.
    RequireWired(this, LoadingTitle, LoadingSlider);
    _slider->Init();
}

std::string UIPanelLoading::pAttachedSceneId() const { return engine::SceneManager::SceneNameAt(0); }

engine::Task<> UIPanelLoading::TransitionInAsync(engine::CancellationToken) {
    _titleAnimation->SetAnimation(0, _showTitleAnimation, false);
    // Queued on the same track, so the looping idle takes over when the one-shot title animation
    // ends. The transition does not wait for either.
    _titleAnimation->AddAnimation(0, _idleTitleAnimation, true, 0.0f);
    co_return;
}

engine::Task<> UIPanelLoading::TransitionOutAsync(engine::CancellationToken) { co_return; }

void UIPanelLoading::OnAfterFocus() { HandleLoading().Forget(); }

engine::Task<> UIPanelLoading::HandleLoading() {
    using engine::DelayType;
    using engine::LoopTiming;
    // The panel may be destroyed during a wait, so self is tested after each one before a member
    // is touched again.
    engine::Ref<UIPanelLoading> self(this);
    const engine::CancellationToken panelToken = _cancellationToken;
    engine::Task<> first = engine::ToTask(engine::Delay(FirstDelay, DelayType::UnscaledDeltaTime));
    co_await first;
    if (!self) co_return;
    QLogger::Log("Loading game....");
    progressCts_ = std::make_shared<engine::CancellationTokenSource>();
    const engine::CancellationToken progress = progressCts_->Token();
    _slider->SetTimeIndependent(true);
    // Not awaited: the bar creeps towards 100 while the waits below go on, and the fast fill later
    // takes it the rest of the way.
    _slider->ProcessAsync(100.0f, SlowFill, progress).Forget();
    Core::UI().LoadAdditional();

    const float t0 = engine::Time::UnscaledTime();
    // Both waits measure from the same t0, so they share one limit: time spent on the services is
    // no longer there for the ad. Unscaled time keeps the limit running even when the game's time
    // scale is 0.
    auto timeUp = [t0] { return engine::Time::UnscaledTime() - t0 >= WaitLimit; };
    auto& remote = Kestro::Services::ServiceContainer::Get<Kestro::Services::IRemoteService>();
    engine::Task<> services = engine::ToTask(engine::WaitUntil(
        [&remote, timeUp] { return (remote.HasFetched() && Core::Ads().HasInitialized()) || timeUp(); },
        LoopTiming::Frame, progress));
    co_await services;
    if (!self) co_return;

    const auto& ads = DataShortcut::Ads();
    const bool enableAppOpenAds = ads.enableAOAForOpenGame && !ads.isAdsRemoved && ads.enableAds;
    const bool firstOpen = DataShortcut::User().openedGameTime == 0;
    engine::Task<> appOpen = engine::ToTask(engine::WaitUntil(
        [firstOpen, enableAppOpenAds, timeUp] {
            // Ends at once on a first opening or when app-open ads are off; otherwise it holds for
            // the ad until the shared limit.
            return firstOpen || !enableAppOpenAds || Core::Ads().IsAppOpenAdLoaded() || timeUp();
        },
        LoopTiming::Frame, panelToken));
    co_await appOpen;
    if (!self) co_return;

    engine::Task<> filled = _slider->ProcessAsync(100.0f, FastFill, progress);
    co_await filled;
    if (!self) co_return;
    QLogger::Log("### Finished loading game....");
    auto& user = DataShortcut::User();
    // The count does not yet include this opening: on the third one it is 2 and passes, while 0
    // and 1 need enableAppOpenAdsOnFirstOpen.
    if (ads.enableAOAForOpenGame && (user.openedGameTime > 1 || ads.enableAppOpenAdsOnFirstOpen))
        Core::Ads().ShowAppOpenAd();
    Core::Ads().RequestBanner(0.0f);
    engine::Task<> settle =
        engine::ToTask(engine::Delay(EndDelay, DelayType::UnscaledDeltaTime, LoopTiming::Frame, progress));
    co_await settle;
    if (!self) co_return;
    // Raised only after the ad decision that reads it. The test stops the count at the largest
    // int, as going past it would be undefined behaviour.
    if (user.openedGameTime < std::numeric_limits<int>::max()) user.openedGameTime += 1;
    QLogger::CrashReportSetKey("opened_time", std::to_string(user.openedGameTime));
    QLogger::CrashReportSetUserId(engine::SystemInfo::DeviceUniqueIdentifier());
    Core::Game();
}

}  // namespace Kestro::UI
