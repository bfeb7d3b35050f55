// The shared panels through the real service and the pointer path: the curtain, the message
// popup, the warning and tutorial panels, the banner strip and the button widgets.
#include "ui/panels/CommonPanels.h"

#include <gtest/gtest.h>

#include "framework/data/RecordEvents.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "support/UIWorld.h"
#include "ui/widgets/NiceButton.h"

using namespace testing_support;
namespace UI = Kestro::UI;

namespace {

// Gives the tests short access to the curtain and to label texts, by the ids under which the
// service knows the panels.
class CommonPanelsTest : public UIWorld {
protected:
    UI::UIPanelTransition* Curtain() const { return Panel<UI::UIPanelTransition>("Transition"); }
    // Neither lookup is checked for null, so the panel must be loaded and must have a label of
    // that name.
    std::string Label(const std::string& id, const std::string& name) const {
        return Panel<UI::UIBasePanel>(id)->FindWidget<engine::Text>(name)->GetText();
    }
};

}  // namespace

TEST_F(CommonPanelsTest, TheCurtainCoversBeforeTheShowEndsAndOpensFromTheCentre) {
    LoadAll();
    ASSERT_NE(Curtain(), nullptr);
    auto covering = Core::ShowTransitionAsync();
    EXPECT_FALSE(covering.IsCompleted());
    const int frames = RunUntilDone(covering);
    // Half a second at 50 frames a second.
    EXPECT_NEAR(frames, 25, 1);
    // The scale of this point tells how far the curtain is open: 0 when it covers the screen,
    // OpenScale when it is fully open.
    auto* point = Curtain()->_pointRectTransform;
    EXPECT_NEAR(point->LocalScale().x, 0.0f, 1e-4f) << "covered";
    EXPECT_EQ(point->AnchoredPosition(), engine::Vector2(0.0f, 0.0f)) << "nothing selected: the centre";
    // While up it takes every touch.
    ui->ShowPanel("Screen");
    // Settling first lets Screen finish its show, so a tap without effect is down to the curtain
    // and not to a panel that is still opening.
    Settle();
    Tap("Screen", "_closeButton");
    EXPECT_TRUE(Open("Screen"));

    auto opening = Core::CloseTransitionAsync();
    EXPECT_GE(RunUntilDone(opening), 24);
    EXPECT_NEAR(point->LocalScale().x, UI::UIPanelTransition::OpenScale, 1e-3f);
    EXPECT_FALSE(Open("Transition"));

    // It closes onto the control that was just pressed.
    Tap("Screen", "_closeButton");
    engine::GameObject* pressed = Panel("Screen")->FindWidget("_closeButton");
    auto again = Core::ShowTransitionAsync();
    // One frame is enough, because the point takes its place at the start of the cover and not at
    // its end.
    StepFrame();
    EXPECT_EQ(point->Position(), pressed->transform()->Position());
    RunUntilDone(again);
}

TEST_F(CommonPanelsTest, TheMessagePopupShowsItsTextsAndEitherButtonBringsBackThePopupItCovered) {
    LoadAll();
    struct Case {
        const char* button;
    };
    for (const Case& c : {Case{"_okayButton"}, Case{"_closeButton"}}) {
        // A is open first, so the message has a popup to cover and later to bring back. While the
        // message is up, A does not count as open.
        ui->ShowPopup("A");
        Settle();
        Core::ShowNoAdsAvailable();
        Settle();
        ASSERT_TRUE(Open("PopupMessage")) << c.button;
        EXPECT_FALSE(Open("A"));
        EXPECT_EQ(Label("PopupMessage", "_titleLabel"), "No Ads Available");
        EXPECT_EQ(Label("PopupMessage", "_messageLabel"),
                  "We were unable to find any ads to show! Please try again shortly.");
        Tap("PopupMessage", c.button);
        Settle();
        EXPECT_FALSE(Open("PopupMessage")) << c.button;
        EXPECT_TRUE(Open("A")) << c.button;
        // A came back with the button press; closing it gives the second button the same start as
        // the first.
        ui->Close("A");
        Settle();
    }
    // No title given: the title label stays empty.
    auto args = UI::PanelArgs::Popup();
    args->AddData("message", std::string("Only a text"));
    ui->ShowPopup("PopupMessage", args);
    Settle();
    EXPECT_EQ(Label("PopupMessage", "_titleLabel"), "");
    EXPECT_EQ(Label("PopupMessage", "_messageLabel"), "Only a text");
    EXPECT_EQ(Panel<UI::UIPopupMessage>("PopupMessage")->FindWidget("_vipIcon"), nullptr) << "no VIP access";
}

TEST_F(CommonPanelsTest, TheWarningClosesItselfAfterItsAnimation) {
    // The template must be registered before LoadTemplate asks for it by the same path. The
    // instance is then handed to the service under an id, which ShowPanel uses from there on.
    engine::Resources::RegisterTemplate("Test/Warning", &UI::UIPanelWarning::BuildTemplate);
    auto* warning =
        engine::Instantiate(*engine::Resources::LoadTemplate("Test/Warning"))->GetComponent<UI::UIPanelWarning>();
    ui->RegisterLazyPanel("PanelWarning", warning, UI::PanelLayer::Overlay, 701);
    ui->ShowPanel("PanelWarning");
    StepFrames(5);
    EXPECT_EQ(warning->_hardSkeletonAnimation->Playing(0), warning->_hardLevelShowAnimationName);
    EXPECT_TRUE(warning->pIsOpen());
    // The show animation, then 0.8 of the hide and the fade: closed by itself.
    StepFrames(static_cast<int>(
                   (UI::UIPanelWarning::ShowLength + 0.8f * UI::UIPanelWarning::HideLength + UI::UIPanelWarning::Fade) /
                   FrameStep) +
               5);
    // Nothing in the test calls Close. The wait adds the full show, 0.8 of the hide, the fade and
    // five spare frames.
    EXPECT_EQ(warning->pState(), UI::PanelState::Closed);
    // The panel closes before the hide animation has run out, so that one is still the current
    // animation on track 0.
    EXPECT_EQ(warning->_hardSkeletonAnimation->Playing(0), warning->_hardLevelHideAnimationName);
}

TEST_F(CommonPanelsTest, TheTutorialTextHidesWhenTheLevelEndsButNotWhenPlayStarts) {
    engine::Resources::RegisterTemplate("Test/Tutorial", &UI::UIPanelTutorial::BuildTemplate);
    auto* tutorial =
        engine::Instantiate(*engine::Resources::LoadTemplate("Test/Tutorial"))->GetComponent<UI::UIPanelTutorial>();
    ui->RegisterLazyPanel("PanelTutorial", tutorial, UI::PanelLayer::Default, 510);
    ui->ShowPanel("PanelTutorial");
    // Opening the panel shows no text by itself; ShowTutorial does that.
    EXPECT_FALSE(tutorial->_tutorialInstructionText->gameObject()->ActiveSelf());
    tutorial->ShowTutorial("Tap a flower", false, {});
    EXPECT_TRUE(tutorial->_tutorialInstructionText->gameObject()->ActiveSelf());
    // Play comes first to show that not just any change of game state hides the text; Win then
    // does.
    Core::Play();
    EXPECT_TRUE(tutorial->_tutorialInstructionText->gameObject()->ActiveSelf());
    Core::Win();
    EXPECT_FALSE(tutorial->_tutorialInstructionText->gameObject()->ActiveSelf());
    EXPECT_FALSE(tutorial->_isHandActive);
}

TEST_F(CommonPanelsTest, TheHandAppearsOnceAndFollowsThePointItIsShown) {
    // The hand is placed from a point in the world, which needs a main camera. With an
    // orthographic size of 10 the view reaches 10 units up from its centre, so the later point at
    // y = 5 is well inside it.
    auto* eye = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    eye->SetOrthographic(true);
    eye->SetOrthographicSize(10.0f);
    eye->SetMainCamera(true);
    eye->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    engine::Resources::RegisterTemplate("Test/Tutorial", &UI::UIPanelTutorial::BuildTemplate);
    auto* tutorial =
        engine::Instantiate(*engine::Resources::LoadTemplate("Test/Tutorial"))->GetComponent<UI::UIPanelTutorial>();
    ui->RegisterLazyPanel("PanelTutorial", tutorial, UI::PanelLayer::Default, 510);
    ui->ShowPanel("PanelTutorial");
    tutorial->ShowTutorial("", true, {0.0f, 0.0f, 0.0f});
    // Read before any frame runs: the call itself already places the hand.
    const engine::Vector2 first = tutorial->_handRectTransform->AnchoredPosition();
    StepFrames(static_cast<int>(UI::UIPanelTutorial::AppearLength / FrameStep) + 3);
    EXPECT_TRUE(tutorial->_handAnimator->GetCurrentAnimatorStateInfo(0).IsName("Hand_Tut")) << "idling";
    // The hand is already idling, so a second call may only move it. Playing the appear animation
    // again would leave the idle state that is checked two frames later.
    tutorial->ShowTutorial("", true, {0.0f, 5.0f, 0.0f});
    StepFrames(2);
    EXPECT_TRUE(tutorial->_handAnimator->GetCurrentAnimatorStateInfo(0).IsName("Hand_Tut")) << "no second appear";
    EXPECT_GT(tutorial->_handRectTransform->AnchoredPosition().y, first.y) << "moved up with the point";
    tutorial->HideTutorial();
    StepFrames(2);
    EXPECT_TRUE(tutorial->_handAnimator->GetCurrentAnimatorStateInfo(0).IsName("Hand_Tut_Disappear"));
}

TEST_F(CommonPanelsTest, TheBannerStripHidesOnceTheAdsAreRemoved) {
    engine::Resources::RegisterTemplate("Test/Banner", &UI::UIPanelBannerAds::BuildTemplate);
    auto* banner =
        engine::Instantiate(*engine::Resources::LoadTemplate("Test/Banner"))->GetComponent<UI::UIPanelBannerAds>();
    ui->RegisterLazyPanel("PanelBannerAds", banner, UI::PanelLayer::Default, 550);
    ui->ShowPanel("PanelBannerAds");
    EXPECT_TRUE(banner->_bannerContainer->ActiveSelf());
    // The strip reacts within Fire, as no frame runs before the next check. Only the container is
    // switched off; the panel stays registered as open.
    Kestro::Services::ServiceCache::EventBus().Fire(OnRemoveAds{});
    EXPECT_FALSE(banner->_bannerContainer->ActiveSelf());
    EXPECT_TRUE(banner->pIsOpen()) << "open until the next scene load closes it";
}

TEST_F(CommonPanelsTest, ButtonWidgetsHoldBackClicksAndReportOnlyChanges) {
    namespace T = UI::PanelTemplate;
    auto* root = engine::GameObject::Create("Widgets");
    engine::RectTransform* container = T::Root(*root);
    // Taps go by screen position, so the canvas gets a high order to be the one that receives
    // them.
    root->GetComponent<engine::Canvas>()->SetSortingOrder(900);
    auto* nice = T::Button<UI::NiceButton>(T::Rect(container, "Nice", {0.5f, 0.5f}, {200.0f, 200.0f}), "UI/Button", "");
    // An Animated button splits a click in two: the tap only sets listenable, and ExecuteListener
    // then runs the handlers. The second ExecuteListener finds nothing waiting, so clicks stays at
    // 1.
    nice->type = UI::NiceButton::ClickType::Animated;
    int clicks = 0;
    nice->onClick().AddListener(engine::Delegate<void()>([&clicks] { ++clicks; }));
    engine::PointerEvents::Tap(UI::WidgetScreenCentre(nice->gameObject()));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(nice->listenable);
    nice->ExecuteListener();
    nice->ExecuteListener();
    EXPECT_EQ(clicks, 1);
    // With None the tap runs the handlers directly, which brings clicks to 2.
    nice->type = UI::NiceButton::ClickType::None;
    engine::PointerEvents::Tap(UI::WidgetScreenCentre(nice->gameObject()));
    EXPECT_EQ(clicks, 2);

    auto* toggle =
        T::Button<engine::Toggle>(T::Rect(container, "Switch", {0.5f, 0.2f}, {200.0f, 100.0f}), "UI/Toggle", "");
    auto* on = engine::GameObject::Create("On");
    auto* off = engine::GameObject::Create("Off");
    // The two objects start out matching a value of false, the one SetValue repeats below without
    // a report.
    on->SetActive(false);
    auto* button = toggle->gameObject()->AddComponent<UI::ToggleButton>(toggle, on, off);
    std::vector<bool> reported;
    button->onValueChanged = SimpleBoolCallback([&reported](bool v) { reported.push_back(v); });
    button->SetValue(false);
    EXPECT_TRUE(reported.empty()) << "unchanged";
    engine::PointerEvents::Tap(UI::WidgetScreenCentre(toggle->gameObject()));
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    // A change made by code is reported just like one made by a tap; what counts is that the value
    // differs.
    button->SetValue(false);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->ActiveSelf());
}
