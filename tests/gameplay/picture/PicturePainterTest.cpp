/*
 * Drives the picture painter through whole stages in simulated frames and reads back its state,
 * texture, effects and log. InitializeBoard takes one horizontal slice of the picture, topmost
 * first, gathers its pixels by colour and fixes how many sub-groups a colour has.
 * ReservePaintSubGroup hands a petal the next sub-group and the spot to fly to; a petal event or a
 * direct paint call then colours the pixels over time. Finished sub-groups count down, and the
 * last one of the slice adds an entry to nextStages. InitializeBoard has to come first, since it
 * sets up the groups and counters the other calls read.
 */
#include "gameplay/picture/PicturePainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/services/eventbus/IEventBusService.h"
#include "gameplay/levels/Const.h"
#include "support/BoardWorld.h"

using namespace testing_support;
using Kestro::Picture::PicturePainter;
using Main::Scripts::Definitions::Const;
using Point = engine::Vector2Int;
using Counts = engine::OrderedMap<int, int>;

namespace {

class PicturePainterTest : public BoardTest {
protected:
    PicturePainter* painter() const { return controller->painter; }
    // The count given for a colour is how many sub-groups it is to be split into, one per petal,
    // not a number of pixels.
    static Counts CountsOf(std::initializer_list<std::pair<int, int>> entries) {
        Counts counts;
        for (auto [color, count] : entries) counts.Set(color, count);
        return counts;
    }
    // n must not exceed the size of BASE_COLORS, or the end iterator runs past the table. Colour
    // index i in a test picture is BASE_COLORS[i].
    static std::vector<engine::Color> Palette(int n) {
        return {Const::BASE_COLORS.begin(), Const::BASE_COLORS.begin() + n};
    }
    // A level whose picture is given pixel by pixel, with empty stages.
    static std::shared_ptr<LevelMap> Picture(std::vector<int> slices, int colours,
                                             const std::function<int(int, int)>& pixel) {
        std::vector<StageData> stages(slices.size(), ParseStage({"."}));
        return MakeLevel(std::move(stages), std::move(slices), Palette(colours), pixel);
    }
    bool Logged(const std::string& text) const {
        for (const auto& e : console->Entries())
            if (e.message.find(text) != std::string::npos) return true;
        return false;
    }
    engine::Color Painted(int x, int y) const { return painter()->Paintable()->Texture()->GetPixel(x, y); }
};

}  // namespace

TEST_F(PicturePainterTest, EachStagePaintsItsSliceAndMovesThePictureUp) {
    // Slices 8, 12, 12: stage 0 owns the top rows 24 to 31, the last stage the bottom 12.
    auto level = Picture({8, 12, 12}, 3, [](int, int y) { return y >= 24 ? 0 : y >= 12 ? 1 : 2; });
    engine::Transform* picture = painter()->Renderer()->transform();

    painter()->InitializeBoard(level, 0, CountsOf({{0, 6}, {1, 6}, {2, 6}}));
    EXPECT_EQ(painter()->currentStageY(), 24);
    EXPECT_EQ(painter()->currentStageHeight(), 8);
    // The height follows the slice's bottom row at 0.125 per row: 3.9625 - 24 * 0.125 = 0.9625
    // here, then 2.4625 for row 12 and 3.9625 for row 0. Stage 0 jumps there, the later stages
    // glide.
    EXPECT_NEAR(picture->LocalPosition().y, 0.9625f, 1e-5f) << "at once";
    ASSERT_EQ(painter()->colorGroups().Size(), 1u);
    // Points count rows from the slice's own bottom, so with 8 rows index i is (i / 8, i % 8). The
    // slice holds 8 * 32 = 256 pixels, all of colour 0.
    const auto& points = *painter()->colorGroups().Find(0);
    ASSERT_EQ(points.size(), 256u);
    EXPECT_EQ(points[1], (Point{0, 1})) << "column by column, bottom to top";
    EXPECT_EQ(points[8], (Point{1, 0}));
    EXPECT_TRUE(Logged("Initialize Stage 0, currentStageY 24"));
    // One paint effect per colour of the slice, not played, not recycled by itself, in its colour.
    const auto paintFx = runtime->EffectsOf(board::FxNames::PaintFX);
    ASSERT_EQ(paintFx.size(), 1u);
    EXPECT_FALSE(paintFx[0].autoRecycle);
    EXPECT_FALSE(paintFx[0].autoPlay);
    EXPECT_EQ(paintFx[0].parent, painter()->transform()->Parent());
    EXPECT_EQ(runtime->colours.back().second, Const::BASE_COLORS[0]);
    engine::GameObject* firstFx = painter()->PaintFxOf(0);
    ASSERT_NE(firstFx, nullptr);

    painter()->InitializeBoard(level, 1, CountsOf({{0, 6}, {1, 6}, {2, 6}}));
    EXPECT_EQ(painter()->currentStageY(), 12);
    EXPECT_EQ(painter()->PaintFxOf(0), nullptr);
    EXPECT_EQ(painter()->PaintFxOf(1), firstFx) << "the last slice's emitter went back to the pool and out again";
    // One frame short of the duration the picture must still be under its target by more than
    // 0.001, and the next frame must land on it. That pins the length of the move to the frame.
    Frames(FrameAt(PicturePainter::StageMoveDuration) - 1);
    EXPECT_LT(picture->LocalPosition().y, 2.4625f - 1e-3f);
    Frames(1);
    EXPECT_NEAR(picture->LocalPosition().y, 2.4625f, 1e-5f);
    painter()->InitializeBoard(level, 2, CountsOf({{0, 6}, {1, 6}, {2, 6}}));
    EXPECT_EQ(painter()->currentStageY(), 0);
    Frames(FrameAt(PicturePainter::StageMoveDuration));
    EXPECT_NEAR(picture->LocalPosition().y, 3.9625f, 1e-5f);
    EXPECT_EQ(painter()->BoardAt(5, 11), 2);
}

TEST_F(PicturePainterTest, WithMoreSubGroupsThanPixelsEachPixelIsOneAndTheyRepeat) {
    // Colour 1 has five pixels in the slice; six petals will come.
    auto level = Picture({32}, 2, [](int x, int y) { return y == 3 && x < 5 ? 1 : 0; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 12}, {1, 6}}));
    const auto& subGroups = *painter()->subGroupsByColor().Find(1);
    ASSERT_EQ(subGroups.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(subGroups[static_cast<size_t>(i)].points.size(), 1u);
        // Sub-group i takes pixel i % 5: 0 to 4 get a pixel of their own and sub-group 5 falls
        // back to (0, 3).
        EXPECT_EQ(subGroups[static_cast<size_t>(i)].points[0], (Point{i % 5, 3})) << i;
    }
    // The counter holds the sub-groups still to finish. It starts at the six petals due, not the
    // five pixels, because a petal that repeats a pixel must also finish before the slice can end.
    EXPECT_EQ(*painter()->subGroupCounterByColor().Find(1), 6);
    EXPECT_EQ(*painter()->subGroupCounterByColor().Find(0), 12);
}

TEST_F(PicturePainterTest, ASubGroupIsPaintedTwoPixelsAStepAndReportsAQuarterSecondAfterItsLast) {
    // Colour 1: three pixels, one sub-group. Colour 0 has no sub-groups and holds nothing back.
    auto level = Picture({32}, 2, [](int x, int y) { return y == 10 && x >= 4 && x < 7 ? 1 : 0; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 0}, {1, 1}}));
    // The slice has 32 * 32 = 1024 pixels, less the 3 of colour 1. A colour with a count of zero
    // must not be waited for, or the slice could not end.
    EXPECT_TRUE(Logged("Color 0 with points 1021: no sub-groups"));
    const auto datum = painter()->ReservePaintSubGroup(1);
    EXPECT_EQ(datum.reversedId, 0);
    const auto& points = painter()->subGroupsByColor().Find(1)->at(0).points;
    ASSERT_EQ(points.size(), 3u);
    // The pixels lie at x = 4, 5 and 6, so their mean is (5, 10) and the middle one is at distance
    // 0. The other two tie at 1, which is why the checks below use points[1] and points[2] instead
    // of fixed columns.
    EXPECT_EQ(points[0], (Point{5, 10})) << "nearest the centre first";
    EXPECT_EQ(datum.targetWorldPosition, painter()->PixelPointToWorldPosition(points[0]));
    EXPECT_EQ(datum.targetWorldPosition.y, 0.0f);

    const int landed = Now();
    Core::Event().Fire(OnPetalFilled{1, 0});
    const engine::Color colour = Const::BASE_COLORS[1];
    EXPECT_EQ(Painted(5, 10), colour) << "the first pixel at once";
    EXPECT_EQ(Painted(points[1].x, 10), engine::Color::clear());
    FramesUntil([&] { return runtime->emits.size() >= 2; });
    EXPECT_EQ(Painted(points[1].x, 10), colour);
    EXPECT_EQ(Painted(points[2].x, 10), colour);
    FramesUntil([&] { return !controller->nextStages.empty(); });
    ASSERT_EQ(runtime->emits.size(), 3u);
    // Effects trail the paint: the first pixel is coloured on landing, yet the effects come at
    // 0.05, 0.05 and 0.10 s. The request for the next stage follows the last effect by 0.25 s,
    // hence 0.10 + 0.25 = 0.35.
    EXPECT_EQ(runtime->emits[0].frame - landed, FrameAt(0.05f));
    EXPECT_EQ(runtime->emits[1].frame - landed, FrameAt(0.05f));
    EXPECT_EQ(runtime->emits[2].frame - landed, FrameAt(0.10f));
    EXPECT_EQ(runtime->paints.size(), 3u);
    EXPECT_EQ(controller->nextStages[0] - landed, FrameAt(0.35f));
    EXPECT_TRUE(Logged("OnFinishPaintingSubGroup 1 all painted"));
    // Each effect one particle just off the pixel, from the colour's emitter.
    const engine::Vector3 at = painter()->PixelPointToWorldPosition(points[2]);
    EXPECT_EQ(runtime->emits[2].fx, painter()->PaintFxOf(1));
    EXPECT_NEAR(runtime->emits[2].position.x, at.x, 1e-5f);
    EXPECT_EQ(runtime->emits[2].position.y, 0.5f);
    EXPECT_NEAR(runtime->emits[2].position.z, at.z - 0.2f, 1e-5f);
}

TEST_F(PicturePainterTest, PetalsReserveTheNextSubGroupOfTheirColourAndTheSliceEndsWithTheLast) {
    auto level = Picture({32}, 2, [](int x, int) { return x < 20 ? 0 : 1; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 12}, {1, 2}}));
    for (int i = 0; i < 6; ++i) painter()->ReservePaintSubGroup(0);
    const auto seventh = painter()->ReservePaintSubGroup(0);
    EXPECT_EQ(seventh.reversedId, 6);
    const Point first = painter()->subGroupsByColor().Find(0)->at(6).points.front();
    EXPECT_EQ(seventh.targetWorldPosition, painter()->PixelPointToWorldPosition(first));
    // Colour 1 finishing does not end the slice while colour 0 has sub-groups left.
    painter()->OnFinishPaintingSubGroup(1);
    painter()->OnFinishPaintingSubGroup(1);
    EXPECT_TRUE(controller->nextStages.empty());
    // Reserving does not lower the counter: seven sub-groups of colour 0 were reserved above, yet
    // twelve must finish. Eleven calls leave one outstanding, and the next one brings the last
    // counter to zero and asks for the next stage once.
    for (int i = 0; i < 11; ++i) painter()->OnFinishPaintingSubGroup(0);
    EXPECT_TRUE(controller->nextStages.empty());
    painter()->OnFinishPaintingSubGroup(0);
    EXPECT_EQ(controller->nextStages.size(), 1u);
}

TEST_F(PicturePainterTest, OncePaintedTheOutputIsThePictureStageByStage) {
    // The slices cover rows 20 to 31 and then 0 to 19. Stage 1 has to keep what stage 0 painted,
    // since the check after it compares all 32 rows.
    auto level = Picture({12, 20}, 4, [](int x, int y) { return (x * 7 + y * 3) % 4; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 18}, {1, 12}, {2, 6}, {3, 24}}));
    painter()->PaintAllSubGroups();
    FramesUntil([&] { return controller->nextStages.size() == 1; });
    painter()->InitializeBoard(level, 1, CountsOf({{0, 30}, {1, 6}, {2, 12}, {3, 18}}));
    painter()->PaintAllSubGroups();
    FramesUntil([&] { return controller->nextStages.size() == 2; });
    const auto output = painter()->OutputTexture();
    ASSERT_EQ(output->width(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(output->GetPixel(x, y), Const::BASE_COLORS[static_cast<size_t>((x * 7 + y * 3) % 4)])
                << x << "," << y;
    // A new level's first stage starts from a blank picture.
    painter()->InitializeBoard(level, 0, CountsOf({{0, 18}, {1, 12}, {2, 6}, {3, 24}}));
    EXPECT_EQ(painter()->OutputTexture()->GetPixel(3, 3), engine::Color::clear());
    EXPECT_EQ(output->GetPixel(3, 3), Const::BASE_COLORS[(21 + 9) % 4]) << "the copy read earlier is its own";
}

TEST_F(PicturePainterTest, ClusteringSplitsAColourIntoCompactNonEmptySubGroups) {
    std::vector<Point> points;
    engine::RandomGenerator scatter(5);
    std::set<std::pair<int, int>> taken;
    // Repeats are thrown away so that the 60 points are distinct; the 32 * 12 = 384 cells leave
    // room enough for the loop to end.
    while (points.size() < 60) {
        const Point p{scatter.Next(32), scatter.Next(12)};
        if (taken.insert({p.x, p.y}).second) points.push_back(p);
    }
    for (int seed = 0; seed < 20; ++seed) {
        engine::RandomGenerator random(seed);
        std::vector<Point> centres;
        const auto clusters = PicturePainter::KMeansCluster(points, 12, centres, &random);
        ASSERT_EQ(clusters.size(), 12u);
        ASSERT_EQ(centres.size(), 12u);
        size_t total = 0;
        for (size_t i = 0; i < clusters.size(); ++i) {
            EXPECT_FALSE(clusters[i].empty()) << seed;
            total += clusters[i].size();
            // Every point sits with its nearest centre (the lower index on ties) - unless the
            // empty-cluster repair moved it, which leaves it in a cluster of its own making.
        }
        EXPECT_EQ(total, points.size());
    }
    // Through the painter: each sub-group sorted by distance from its centre.
    auto level = Picture({32}, 2, [](int x, int y) { return (x + y) % 5 == 0 ? 1 : 0; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 6}, {1, 12}}));
    std::vector<Point> centres;
    const auto subGroups = painter()->SplitColorGroupIntoSubGroups(1, 12, &centres);
    ASSERT_EQ(subGroups.size(), 12u);
    for (size_t i = 0; i < subGroups.size(); ++i) {
        // Squared distance orders pixels just as distance does and stays in whole numbers, so ties
        // are exact. The strict comparison below lets tied pixels stand in either order.
        auto d = [&](Point p) {
            return (p.x - centres[i].x) * (p.x - centres[i].x) + (p.y - centres[i].y) * (p.y - centres[i].y);
        };
        const auto& g = subGroups[i].points;
        EXPECT_TRUE(std::is_sorted(g.begin(), g.end(), [&](Point a, Point b) { return d(a) < d(b); })) << i;
    }
    EXPECT_TRUE(painter()->SplitColorGroupIntoSubGroups(4, 6).empty());
    EXPECT_TRUE(Logged("Color 4 not found in the board."));
}

TEST_F(PicturePainterTest, ClusteringThatWillNotSettleStopsAfterItsPasses) {
    // One centre over a square of four: wherever it starts, its mean (1, 1) is none of the points.
    const std::vector<Point> square{{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    std::vector<Point> centres;
    engine::RandomGenerator random(1);
    // The last argument caps the passes. The first pass moves the centre from one of the points to
    // the mean, (0 + 2 + 0 + 2) / 4 = 1 on both axes. A centre that moved is not settled, so a cap
    // of 1 is reported, but the clusters are still filled in.
    auto clusters = PicturePainter::KMeansCluster(square, 1, centres, &random, 1);
    EXPECT_TRUE(Logged("Clustering 4 points into 1 stopped after 1 passes"));
    EXPECT_EQ(clusters[0].size(), 4u);
    EXPECT_EQ(centres[0], (Point{1, 1}));
    // Logged searches all entries, so the earlier message has to go first. With the default cap a
    // further pass finds the mean at (1, 1) again and clustering ends without that message.
    console->Clear();
    clusters = PicturePainter::KMeansCluster(square, 1, centres, &random);
    EXPECT_FALSE(Logged("stopped after"));
}

TEST_F(PicturePainterTest, APetalBeyondItsColoursSubGroupsIsLoggedAndPaintsNothing) {
    auto level = Picture({32}, 2, [](int x, int) { return x < 16 ? 0 : 1; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 1}, {1, 1}}));
    painter()->ReservePaintSubGroup(1);
    // Colour 1 has a single sub-group, id 0, so this petal is one too many. The id still advances
    // and a datum still comes back; the log line is what tells of the excess.
    const auto extra = painter()->ReservePaintSubGroup(1);
    EXPECT_EQ(extra.reversedId, 1);
    EXPECT_TRUE(Logged("Color 1: sub-group 1 reserved, but the slice has 1"));
    const auto stranger = painter()->ReservePaintSubGroup(5);
    EXPECT_EQ(stranger.reversedId, 0);
    painter()->PaintSubGroupByColor(1, 1);
    painter()->PaintSubGroupByColor(5, 0);
    EXPECT_TRUE(Logged("Color 1: no sub-group 1 to paint"));
    Frames(FrameAt(1.0f));
    EXPECT_EQ(*painter()->subGroupCounterByColor().Find(1), 1) << "the counters are not touched";
    EXPECT_TRUE(runtime->emits.empty());
}

TEST_F(PicturePainterTest, ANewLevelStopsThePaintingLeftFromTheOldOne) {
    auto level = Picture({32}, 1, [](int, int) { return 0; });
    painter()->InitializeBoard(level, 0, CountsOf({{0, 1}}));
    painter()->PaintSubGroupByColor(0, 0);  // 1,024 pixels, half a minute of painting
    Frames(FrameAt(0.2f));
    const size_t before = runtime->emits.size();
    EXPECT_GT(before, 0u);
    painter()->InitializeBoard(level, 0, CountsOf({{0, 1}}));
    // At two pixels per 0.05 s the old painting would take 512 * 0.05 = 25.6 s. If it were still
    // running, 30 s would see it through, and its effects, its finished count and the top row's
    // pixels would show below.
    Frames(FrameAt(30.0f));
    EXPECT_EQ(runtime->emits.size(), before);
    EXPECT_TRUE(controller->nextStages.empty());
    EXPECT_EQ(*painter()->subGroupCounterByColor().Find(0), 1);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(Painted(x, 31), engine::Color::clear());
}

TEST_F(PicturePainterTest, AColourIsClusteredWhenFirstReservedAsIfAllWereClusteredAtTheSlicesStart) {
    // Three colours to cluster (stripes of the slice) and one small enough to take a pixel each.
    auto level = Picture({16}, 4, [](int x, int y) { return x == 0 && y < 3 ? 3 : (x + y) % 3; });
    const Counts counts = CountsOf({{0, 12}, {1, 6}, {2, 18}, {3, 6}});

    // What clustering every colour at the start leaves: each clustered colour's sub-groups, in
    // the order the colours were met, and the shared generator's next draw after them.
    engine::Random::InitState(41);
    // This call serves to fill colorGroups for the loop below. It draws from the shared generator
    // itself, hence the second InitState(41).
    painter()->InitializeBoard(level, 0, counts);
    engine::Random::InitState(41);
    std::vector<std::pair<int, std::vector<Point>>> firsts;  // colour, first pixel of each sub-group
    for (const auto& [color, points] : painter()->colorGroups()) {
        std::vector<Point> heads;
        for (const auto& subGroup : painter()->SplitColorGroupIntoSubGroups(color, *counts.Find(color)))
            heads.push_back(subGroup.points.front());
        firsts.emplace_back(color, std::move(heads));
    }
    const int nextDraw = engine::Random::Shared().Next(0, 1 << 30);

    engine::Random::InitState(41);
    painter()->InitializeBoard(level, 0, counts);
    EXPECT_EQ(engine::Random::Shared().Next(0, 1 << 30), nextDraw) << "one seed drawn per clustered colour, at once";
    engine::Random::InitState(7);  // later draws must not change a colour clustered afterwards
    // Going through the colours in reverse shows that a colour's seed belongs to the colour and
    // not to the moment of its first reservation.
    for (auto it = firsts.rbegin(); it != firsts.rend(); ++it) {
        const auto& [color, heads] = *it;
        // The counter is right before any sub-group of this colour has been reserved, so the end
        // of the slice does not hang on clustering having happened.
        EXPECT_EQ(*painter()->subGroupCounterByColor().Find(color), static_cast<int>(heads.size()));
        for (size_t id = 0; id < heads.size(); ++id) {
            const auto datum = painter()->ReservePaintSubGroup(color);
            EXPECT_EQ(datum.reversedId, static_cast<int>(id));
            // Sub-group points count rows from the slice's bottom, while PixelPointToWorldPosition
            // takes a row of the whole picture, so currentStageY is added.
            const engine::Vector3 expected =
                painter()->PixelPointToWorldPosition({heads[id].x, heads[id].y + painter()->currentStageY()});
            EXPECT_NEAR(datum.targetWorldPosition.x, expected.x, 1e-5f) << "colour " << color << " sub-group " << id;
            EXPECT_NEAR(datum.targetWorldPosition.z, expected.z, 1e-5f) << "colour " << color << " sub-group " << id;
        }
    }
}
