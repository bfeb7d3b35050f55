/*
 * Drives the home scene from a prepared player record through taps and stepped frames, then
 * compares what is on show with what was saved. A test writes the record first and builds the
 * scene second, since the scene takes its buildings, flower and arrows from the record as it is
 * built. From there a tap on the flower sends petals to the current part, each arrival updates the
 * saved count and fill, and a finished part or building changes both the record and the view. The
 * last test checks the petal draw and the flight curve without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/home/HomeBuildingView.h"
#include "features/home/HomeController.h"
#include "features/home/HomePetal.h"
#include "features/home/HomeScene.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "support/EventRecorder.h"
#include "support/HomeWorld.h"
#include "ui/home/UIPanelHome.h"

using namespace testing_support;
using engine::Vector3;
using Kestro::Building::BuildingObject;
using Kestro::Building::HomeBuildingController;
using Kestro::Home::HomeScene;

namespace {

// Despite the name, this is the number of petals that fill one part, not the number of parts in a
// building.
constexpr int Parts = HomeScene::PetalsPerPart;

class HomeBuildingTest : public HomeWorld {
protected:
    // The screen size is fixed before the home is loaded, because TapFlower turns a world position
    // into screen coordinates and relies on a known size.
    void SetUp() override {
        HomeWorld::SetUp();
        engine::Screen::SetSize(540, 960);
        LoadHome();
    }
    // The scene as the game flow finds it, with "Home" shown as it does without petals.
    void BuildScene() {
        // Call this after the record has been prepared; changes made to the record later are not
        // what the scene was built from. The controller is looked up in the finished scene and
        // registered with Core before the panel is shown.
        HomeScene::Build();
        controller = engine::SceneManager::FindObjectOfType<Kestro::Controller::HomeController>();
        Core::SetController(controller);
        ui->ShowPanel("Home");
        StepFrames(3);
        view = controller->HomeBuildingController();
    }
    static HomeBuildingData& Record() { return DataShortcut::HomeBuilding(); }
    // Building b has its first `done` parts completed.
    static void Built(int b, int done) {
        HomeBuildingData& data = Record();
        // Has to come before any write to FillStatus, which is indexed by building below. A test
        // that adds a half-filled part therefore does so after calling Built.
        data.InitializeFillStatus();
        data.CurrentBuildingIndex = b;
        data.TotalBuildingBuilt[static_cast<std::size_t>(b)] = done;
        // Each entry pairs the petal count with the fill value. 1.15 marks a completed part,
        // whereas a part that merely has all its petals stands at 1.0. Built(0, 11) completes
        // parts 0 to 10 and leaves part 11 open.
        for (int k = 0; k < done; ++k) data.FillStatus[static_cast<std::size_t>(b)].Set(k, {Parts, 1.15f});
    }
    // Searched anew on each call and null once the flower is gone, so tests ask again instead of
    // keeping a pointer across frames.
    HomePetal* Flower() const { return engine::SceneManager::FindObjectOfType<HomePetal>(); }
    // A finger on the flower, through the board camera's pointer path.
    void TapFlower() {
        HomePetal* flower = Flower();
        ASSERT_NE(flower, nullptr);
        const Vector3 screen = engine::Camera::Main()->WorldToScreenPoint(flower->transform()->Position());
        engine::PointerEvents::Tap({screen.x, screen.y});
    }
    // The placeholder text lets a comparison fail with a readable message where a missing flower
    // or label would otherwise be dereferenced.
    std::string Count() const { return Flower() && Flower()->textPetal ? Flower()->textPetal->GetText() : "(gone)"; }
    static std::pair<int, float> Saved(int b, int part) {
        const auto* entry = Record().FillStatus[static_cast<std::size_t>(b)].Find(part);
        // A part without an entry gives -1, which is below any petal count, so RunUntilPetals
        // keeps stepping until the first petal has been saved.
        return entry ? *entry : std::pair<int, float>{-1, -1.0f};
    }
    // Frames until the saved petal count of the part reaches `petals` (or a limit).
    void RunUntilPetals(int b, int part, int petals) {
        // Reaching the limit of 3000 frames is not reported here; the expectations that follow in
        // the caller fail instead.
        for (int i = 0; i < 3000 && Saved(b, part).first < petals; ++i) StepFrame();
    }

    Kestro::Controller::HomeController* controller = nullptr;
    HomeBuildingController* view = nullptr;
};

TEST_F(HomeBuildingTest, ANewRecordShowsTheFirstBuildingBeingFilledAndPlaceholdersForTheOthers) {
    Record().TotalCollectedPeta = 0;
    BuildScene();
    // One real building and the two placeholders below make three in all. Placeholder i stands at
    // 30 times i + 1, so at 30 and 60, one step of the view apart.
    ASSERT_EQ(view->BuildingObjects().size(), 1u);
    BuildingObject* first = view->BuildingObjects()[0];
    const Vector3 at = first->transform()->LocalPosition();
    EXPECT_NEAR(at.x, 0.4953865f, 1e-5f);
    EXPECT_NEAR(at.y, 0.3f, 1e-5f);
    EXPECT_NEAR(at.z, 8.0f, 1e-5f);
    for (std::size_t k = 0; k < first->PartData().size(); ++k) {
        EXPECT_EQ(first->PartData()[k].materialBlockColor->gameObject()->ActiveSelf(), k == 0) << k;
        EXPECT_FALSE(first->PartData()[k].animator->gameObject()->ActiveSelf()) << k;
    }
    ASSERT_EQ(view->ConstructionObjects().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const Vector3 p = view->ConstructionObjects()[static_cast<std::size_t>(i)]->transform()->LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 30.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(p.y, 0.5f);
        EXPECT_FLOAT_EQ(p.z, 6.5f);
    }
    EXPECT_FLOAT_EQ(view->mBuildingContainer->Position().x, 0.0f);
    EXPECT_FLOAT_EQ(view->mSkyBoxObject->Position().x, 3.0f);
    EXPECT_EQ(Flower(), nullptr) << "no petals, no flower";
    EXPECT_TRUE(Open("Home"));
}

TEST_F(HomeBuildingTest, SavedPartsShowRevealedBeingFilledOrHidden) {
    Record().TotalCollectedPeta = 0;
    Built(0, 2);
    Record().FillStatus[0].Set(2, {5, 0.5f});
    BuildScene();
    BuildingObject* first = view->BuildingObjects()[0];
    // The shader property named Color1 carries the fill value as a float, as the 0.5 and 1.15
    // checks below show.
    const int fillId = MaterialBlockColor::Color1;
    struct Case {
        int part;
        bool revealed;
        bool filling;
    };
    for (const Case c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        const auto& part = first->PartData()[static_cast<std::size_t>(c.part)];
        EXPECT_EQ(part.animator->gameObject()->ActiveSelf(), c.revealed) << c.part;
        EXPECT_EQ(part.materialBlockColor->gameObject()->ActiveSelf(), c.filling) << c.part;
    }
    engine::Material& filling = first->PartData()[2].materialBlockColor->Renderer()->GetMaterial();
    // An unset property comes back empty; -1 then stands in for it and fails the comparison
    // without touching an empty optional.
    EXPECT_FLOAT_EQ(filling.GetFloat(fillId).value_or(-1.0f), 0.5f);
    EXPECT_FLOAT_EQ(filling.GetFloat(MaterialBlockColor::EdgeWidth).value_or(-1.0f), 0.1f);
    EXPECT_EQ(filling.GetColor(MaterialBlockColor::EdgeColor).value_or(engine::Color{}), (engine::Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(first->PartData()[0].materialBlockColor->Renderer()->GetMaterial().GetFloat(fillId).value_or(-1.0f),
                    1.15f);
}

TEST_F(HomeBuildingTest, TheBuildingArrowsSlideTheViewAndShowOnlyWhereThereIsABuildingToGoTo) {
    Record().TotalCollectedPeta = 0;
    BuildScene();
    // Gives left and right as a pair. FindWidget returns null for an arrow that is not on show, so
    // null means there is no building on that side.
    auto arrows = [&] {
        auto* home = dynamic_cast<Kestro::UI::UIBasePanel*>(ui->FindPanel("Home"));
        return std::pair<bool, bool>{home->FindWidget("leftBuildingBtn") != nullptr,
                                     home->FindWidget("rightBuildingBtn") != nullptr};
    };
    EXPECT_EQ(arrows(), (std::pair<bool, bool>{false, true}));
    Recorder<Kestro::Building::SwitchBuildingEvent> switches;
    Tap("Home", "rightBuildingBtn");
    // Checked before any frame is stepped: the arrows follow the new index at once, while the view
    // needs the frames below to slide over.
    EXPECT_EQ(arrows(), (std::pair<bool, bool>{true, true}));
    StepFrames(60);
    EXPECT_FLOAT_EQ(view->mBuildingContainer->Position().x, -30.0f);
    Tap("Home", "rightBuildingBtn");
    EXPECT_EQ(arrows(), (std::pair<bool, bool>{true, false}));
    StepFrames(60);
    EXPECT_FLOAT_EQ(view->mBuildingContainer->Position().x, -60.0f);
    // The sky moves a tenth as far as the buildings, which gives depth: from 3 to -3 while the
    // container goes from 0 to -60.
    EXPECT_FLOAT_EQ(view->mSkyBoxObject->Position().x, -3.0f);
    Tap("Home", "leftBuildingBtn");
    StepFrames(60);
    EXPECT_FLOAT_EQ(view->mBuildingContainer->Position().x, -30.0f);
    ASSERT_EQ(switches.seen.size(), 3u);
    EXPECT_EQ(switches.seen[0].Direction, 1);
    EXPECT_EQ(switches.seen[2].Direction, -1);

    // No direction is a caller's mistake: logged, and the arrows stay with the view.
    auto* home = dynamic_cast<Kestro::UI::UIPanelHome*>(ui->FindPanel("Home"));
    ASSERT_NE(home, nullptr);
    home->SwitchBuilding(0);
    StepFrames(60);
    EXPECT_TRUE(console->Contains("SwitchBuilding(0) ignored"));
    EXPECT_EQ(home->CurrentBuildingIndex(), 1);
    EXPECT_EQ(arrows(), (std::pair<bool, bool>{true, true}));
    EXPECT_FLOAT_EQ(view->mBuildingContainer->Position().x, -30.0f);
    EXPECT_EQ(switches.seen.size(), 3u);
}

TEST_F(HomeBuildingTest, PetalsFillAPartOneByOneAndTheNextCompletesItWithoutCost) {
    BuildScene();
    EXPECT_FALSE(Open("Home")) << "the flower has the screen";
    ASSERT_NE(Flower(), nullptr);
    EXPECT_EQ(Count(), "999");
    TapFlower();
    std::vector<std::string> counts;
    for (int p = 1; p <= Parts; ++p) {
        // Stops in the very frame in which petal p is saved, so the label read next belongs to
        // that petal: 998 after the first, 999 - Parts after the last.
        RunUntilPetals(0, 0, p);
        counts.push_back(Count());
    }
    EXPECT_EQ(counts.front(), "998");
    EXPECT_EQ(counts.back(), std::to_string(999 - Parts));
    EXPECT_NEAR(Saved(0, 0).second, 1.0f, 1e-4f);
    // One more arrival completes the part: saved at 1.15, no petal paid, the flower waits.
    for (int i = 0; i < 600 && Record().TotalBuildingBuilt[0] == 0; ++i) StepFrame();
    EXPECT_EQ(Record().TotalBuildingBuilt[0], 1);
    EXPECT_FLOAT_EQ(Saved(0, 0).second, 1.15f);
    EXPECT_EQ(Saved(0, 0).first, Parts);
    StepFrames(60);
    // The count is read again 60 frames later to show that the completing arrival was free and
    // that no further petal left the flower.
    EXPECT_EQ(Count(), std::to_string(999 - Parts));
    EXPECT_FALSE(Flower()->IsSpinning());
    EXPECT_TRUE(Flower()->title->ActiveSelf());
    const auto& parts = view->BuildingObjects()[0]->PartData();
    EXPECT_TRUE(parts[0].animator->gameObject()->ActiveSelf()) << "revealed";
    EXPECT_TRUE(parts[1].materialBlockColor->gameObject()->ActiveSelf()) << "the next part's block shows";
    // A new tap fills the next part.
    TapFlower();
    RunUntilPetals(0, 1, 1);
    EXPECT_EQ(Saved(0, 1).first, 1);
}

TEST_F(HomeBuildingTest, TheLastPartOfABuildingBringsTheNextBuildingAndTheHomeScreenBack) {
    Built(0, 11);
    BuildScene();
    TapFlower();
    // Waits for the building index to move on. Only part 11 was open, so one tap has to bring its
    // petals, its completion and the switch to the next building.
    for (int i = 0; i < 3000 && Record().CurrentBuildingIndex == 0; ++i) StepFrame();
    EXPECT_EQ(Record().CurrentBuildingIndex, 1);
    EXPECT_EQ(Record().TotalBuildingBuilt[0], 12);
    StepFrames(60);
    EXPECT_EQ(Flower(), nullptr) << "the flower shrank away";
    EXPECT_TRUE(Open("Home"));
    ASSERT_EQ(view->BuildingObjects().size(), 2u);
    // The new building takes the place of a placeholder, so the sum stays at three: two buildings
    // and one placeholder.
    EXPECT_EQ(view->ConstructionObjects().size(), 1u);
    EXPECT_FLOAT_EQ(view->BuildingObjects()[1]->transform()->LocalPosition().x, 30.0f - 0.5f);
    EXPECT_TRUE(view->BuildingObjects()[1]->PartData()[0].materialBlockColor->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(view->mBuildingContainer->Position().x, 0.0f) << "the view stays";
    EXPECT_EQ(Record().TotalCollectedPeta, 999 - Parts);
}

TEST_F(HomeBuildingTest, TheLastPetalsClosesTheFlowerAndPetalsStillInFlightFillForFree) {
    Record().TotalCollectedPeta = 3;
    BuildScene();
    TapFlower();
    for (int i = 0; i < 600 && Record().TotalCollectedPeta > 0; ++i) StepFrame();
    EXPECT_EQ(Count(), "0");
    StepFrames(120);
    EXPECT_EQ(Flower(), nullptr);
    EXPECT_TRUE(Open("Home"));
    // At least 3, not exactly 3: petals already thrown when the count reached zero still land and
    // fill the part, and the stock must stay at 0 and not go negative.
    EXPECT_GE(Saved(0, 0).first, 3);
    EXPECT_EQ(Record().TotalCollectedPeta, 0);
}

TEST_F(HomeBuildingTest, PetalsAreThrownFromAShuffleBagAndCurvesWithoutLengthStayPut) {
    HomePetal& bag = *engine::GameObject::Create("Bag")->AddComponent<HomePetal>();
    // The entries are empty because the draw needs only their number; no scene or petal object is
    // involved.
    for (int i = 0; i < 6; ++i) bag._petalData.emplace_back(nullptr, nullptr);
    for (int round = 0; round < 3; ++round) {
        std::vector<int> drawn;
        for (int i = 0; i < 6; ++i) drawn.push_back(bag.SelectPetalIndex());
        std::sort(drawn.begin(), drawn.end());
        // Sorting hides the order and leaves the set: six draws must give each index exactly once.
        // Three rounds also cover the refilling of the bag, where an index might otherwise be
        // repeated or lost.
        EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5})) << round;
    }
    Vector3 c1, c2;
    // Start and end are the same point, so there is no direction to derive a curve from. Both
    // control points must fall on that point and not turn into invalid numbers from a division by
    // a zero length.
    AutoBezierMovement::CalculateControlPoints({1, 2, 3}, {1, 2, 3}, 1.0f, c1, c2);
    EXPECT_EQ(c1, (Vector3{1, 2, 3}));
    EXPECT_EQ(c2, (Vector3{1, 2, 3}));
}

}  // namespace
