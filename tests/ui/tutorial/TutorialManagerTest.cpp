// A guide step over the real overlay and the player's records: shown, tapped through the pointer
// path, saved as passed.
#include "ui/tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include "framework/tessara/tutorial/BaseTutorial.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "support/DataWorld.h"
#include "support/EngineWorld.h"

using Step = TutorialData::TutorialStep;
using Kestro::UI::TutorialManager;
using Tessara::Tutorial::BaseTutorial;

namespace {

class TutorialManagerTest : public testing_support::HeadlessFixture<testing_support::DataWorld> {
protected:
    // The pointer state is static, so it is reset before and after each test to keep a tap in one
    // from affecting the next. Services start before the overlay and button are made.
    void SetUp() override {
        HeadlessFixture::SetUp();
        engine::PointerEvents::Reset();
        StartServices();
        MakeScreen();
    }
    // The overlay over a screen with one 160 x 160 button.
    void MakeScreen() {
        // Called again after a new run, this replaces both the overlay and the button pointers,
        // while the count of undos carries on.
        overlay = BaseTutorial::Instantiate();
        engine::GameObject* screen = engine::GameObject::Create("Screen");
        screen->AddComponent<engine::Canvas>();
        engine::GameObject* go = engine::GameObject::Create("Undo");
        auto* rt = go->AddComponent<engine::RectTransform>();
        go->SetParent(screen);
        rt->SetAnchoredPosition({-200.0f, -600.0f});
        rt->SetSizeDelta({160.0f, 160.0f});
        button = go->AddComponent<engine::Button>();
        button->SetTargetGraphic(go->AddComponent<engine::Image>());
        button->onClick().AddListener([this] { ++undos; });
    }
    void TearDown() override {
        engine::PointerEvents::Reset();
        HeadlessFixture::TearDown();
    }
    // Taps the midpoint of two opposite corners through the pointer events instead of calling
    // onClick, so an overlay lying above the button gets the chance to take the tap.
    void TapButton() {
        engine::Vector3 corners[4];
        dynamic_cast<engine::RectTransform*>(button->transform())->GetWorldCorners(corners);
        engine::PointerEvents::Tap({(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
    }
    // The skip text turning active marks the end of the intro. The limit of 500 frames makes a
    // guide that never gets there fail the test instead of hanging it.
    void TypeOut() {
        for (int frames = 0; frames < 500 && !overlay->m_TextSkip->gameObject()->ActiveInHierarchy(); ++frames)
            StepFrame();
        ASSERT_TRUE(overlay->m_TextSkip->gameObject()->ActiveInHierarchy());
    }

    BaseTutorial* overlay = nullptr;
    engine::Button* button = nullptr;
    int undos = 0;
};

}  // namespace

TEST_F(TutorialManagerTest, AStepIsShownUntilItsTargetIsTappedThenSavedAndNeverShownAgain) {
    ASSERT_TRUE(TutorialManager::ShowStep(Step::GUIDE_UNDO, button, "Tap to take back a move"));
    EXPECT_TRUE(overlay->m_Canvas->Enabled());
    TapButton();  // during the intro: taken by the overlay, it only hurries the step
    EXPECT_EQ(undos, 0);
    TypeOut();
    EXPECT_EQ(overlay->m_TextGuide->GetText(), "Tap to take back a move");
    // Having been shown in full does not pass a step; only the tap on its target does.
    EXPECT_FALSE(DataShortcut::Tutorial().IsPassed(Step::GUIDE_UNDO));

    // The same tap as before now reaches the button. That one tap counts the undo, closes the
    // overlay and records the step.
    TapButton();
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(overlay->m_Canvas->Enabled());
    EXPECT_TRUE(DataShortcut::Tutorial().IsPassed(Step::GUIDE_UNDO));
    Pause();
    const std::optional<std::string> saved = SavedText("TutorialData");
    ASSERT_TRUE(saved.has_value());
    // The list holds the step's number, and the closing bracket right after it proves that nothing
    // else was recorded.
    EXPECT_NE(saved->find("\"m_PassedSteps\":[0]"), std::string::npos) << *saved;

    // Passed: the guide stays away, and the next run still knows it.
    NextRun();
    MakeScreen();
    EXPECT_FALSE(TutorialManager::ShowStep(Step::GUIDE_UNDO, button, "again"));
    EXPECT_FALSE(overlay->m_Canvas->Enabled());
    // The refusal belongs to the passed step alone: another step still shows on the same overlay
    // and button.
    EXPECT_TRUE(TutorialManager::ShowStep(Step::GUIDE_SHUFFLE, button, "Mix the flowers"));
}

TEST_F(TutorialManagerTest, NoOverlayOrNoTargetShowsNothing) {
    // The overlay exists here, so the missing target is the only reason to refuse.
    EXPECT_FALSE(TutorialManager::ShowStep(Step::GUIDE_MAGNET, nullptr, "x"));
    EXPECT_TRUE(console->Contains("No button to guide to; the step is not shown"));
    // Destroyed immediately, because no frame is stepped before the next call, which must already
    // find the overlay gone.
    engine::Object::DestroyImmediate(overlay->gameObject());
    EXPECT_FALSE(TutorialManager::ShowStep(Step::GUIDE_MAGNET, button, "x"));
    EXPECT_TRUE(console->Contains("No guide overlay; the step is not shown"));
    // A refused step is not marked as passed, so it can still be shown later.
    EXPECT_FALSE(DataShortcut::Tutorial().IsPassed(Step::GUIDE_MAGNET));
}
