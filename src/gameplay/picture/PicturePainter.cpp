/*
 * Paints a picture onto a texture slice by slice. InitializeBoard copies the stage's slice of
 * colour indices, groups its pixels by colour and notes how many sub-groups each colour is to
 * have. ReservePaintSubGroup hands out the next sub-group's id and target, and
 * PaintSubGroupByColor paints that id in a coroutine. A coroutine that finishes lowers its
 * colour's counter, and once no counter is above zero the host is told to go to the next stage.
 * Setup must come before InitializeBoard, which uses the renderer and the texture it stores.
 */
#include "gameplay/picture/PicturePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/logging/QLogger.h"
#include "gameplay/board/BoardHost.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/FxNames.h"
#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/loop/Console.h"
#include "platform/loop/Time.h"
#include "platform/tween/Tween.h"

namespace Kestro::Picture {

using Main::Scripts::Gameplay::BoardRuntime;
using Main::Scripts::Gameplay::FxNames;

void PicturePainter::Setup(Main::Scripts::Gameplay::IBoardHost& host, const Settings& settings) {
    host_ = &host;
    _renderer = engine::RequireWired(this, settings.renderer, "_renderer");
    _paintableSpriteTexture = engine::RequireWired(this, settings.paintable, "_paintableSpriteTexture");
    _useRandomTexture = settings.useRandomTexture;
    _textureIndex = settings.textureIndex;
    _mainTextureBlendMode = settings.mainTextureBlendMode;
    _baseTextures = settings.baseTextures;
}

int PicturePainter::BoardAt(int x, int y) const {
    if (x < 0 || x >= BoardSize || y < 0 || y >= _currentStageHeight) throw std::out_of_range("Outside the slice");
    // The slice is stored column by column, and y counts from the slice's own first row: with a
    // slice height of 10, (3, 4) is entry 34.
    return _board[static_cast<size_t>(x * _currentStageHeight + y)];
}

engine::GameObject* PicturePainter::PaintFxOf(int colorIndex) const {
    const auto* fx = _paintFxPerColor.Find(colorIndex);
    return fx ? fx->Get() : nullptr;
}

void PicturePainter::InitializeBoard(std::shared_ptr<const LevelAsset> levelAsset, int stage,
                                     const engine::OrderedMap<int, int>& numberOfSubGroupsByColor) {
    // Both checks come before any member is written, so a call refused here leaves the previous
    // stage as it was.
    if (!levelAsset || !levelAsset->PictureAsset || !levelAsset->Slices)
        throw engine::ArgumentNullException("levelAsset");
    const auto& slices = *levelAsset->Slices;
    if (stage < 0 || static_cast<size_t>(stage) >= slices.size())
        throw engine::ArgumentOutOfRangeException("stage", "The level has no such stage");
    _levelAsset = std::move(levelAsset);
    _currentStage = stage;
    _currentStageHeight = slices[static_cast<size_t>(stage)];
    _currentStageY = 0;
    // The slices after this one lie on the lower rows. With slice heights 10, 12 and 8, stage 0
    // starts at row 20, stage 1 at row 8 and stage 2 at row 0.
    for (size_t i = static_cast<size_t>(stage) + 1; i < slices.size(); ++i) _currentStageY += slices[i];

    _colorGroups.Clear();
    _subGroupsByColor.Clear();
    _subGroupCounterByColor.Clear();
    _reversedIdByColor.Clear();
    _paintOrderByColor.Clear();
    // Stage 0 begins a new picture. Cancelling the old source stops the coroutines linked to it,
    // and the exchange has the new source in place before that happens. Later stages keep both the
    // run and the texture, so what has been painted stays.
    if (stage == 0) {
        std::exchange(run_, std::make_unique<engine::CancellationTokenSource>())->Cancel();
        _paintableSpriteTexture->ClearTexture();
    }

    const auto& data = _levelAsset->PictureAsset->Data;
    // Data runs by rows of BoardSize while _board runs by columns of the slice height. With the
    // slice starting at row 8, its pixel (3, 2) is read from 3 + 10 * BoardSize; at() throws when
    // the picture has fewer rows than the slices ask for.
    _board.assign(static_cast<size_t>(BoardSize * _currentStageHeight), 0);
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < _currentStageHeight; ++y)
            _board[static_cast<size_t>(x * _currentStageHeight + y)] =
                data.at(static_cast<size_t>(x + (_currentStageY + y) * BoardSize));

    // Points keep slice rows, and _currentStageY is added when a place on the picture is needed.
    // The order of the loops makes a colour's first point the one with the smallest x, then the
    // smallest y.
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < _currentStageHeight; ++y)
            _colorGroups[_board[static_cast<size_t>(x * _currentStageHeight + y)]].push_back({x, y});

    pendingSplits_.Clear();
    for (const auto& [color, points] : _colorGroups) {
        const int* found = numberOfSubGroupsByColor.Find(color);
        const int count = found ? *found : 0;
        _reversedIdByColor.Set(color, 0);
        // Only a count below the number of pixels needs clustering and is put off. For 40 pixels a
        // count of 5 waits, 40 or 60 give single-pixel groups at once, and 0 gives none.
        if (count > 0 && count < static_cast<int>(points.size())) {
            // Clustered when first asked for; its seed is drawn now, so the shared generator
            // moves on exactly as when the clustering ran here.
            pendingSplits_.Set(color, {engine::Random::Shared().Next(INT_MIN, INT_MAX), count});
            // The counter can be set before the split has run, because clustering into count
            // groups yields exactly that many, empty ones included.
            _subGroupCounterByColor.Set(color, count);
            _subGroupsByColor.Set(color, {});
            continue;
        }
        auto subGroups = SplitColorGroupIntoSubGroups(color, count);
        // A colour given no sub-groups starts at 0 here and so does not hold the stage back.
        _subGroupCounterByColor.Set(color, static_cast<int>(subGroups.size()));
        _subGroupsByColor.Set(color, std::move(subGroups));
    }

    // Must follow the loop above, since it spawns one effect for each colour in the counter map.
    SetupPaintEffects();
    QLogger::LogNotice(fmt::format("Initialize Stage {0}, currentStageY {1}", stage, _currentStageY));

    // The picture shifts by one cell for each row between stage starts: going from row 20 to row 8
    // raises it by 12 cells.
    const float y = static_cast<float>(BoardSize - _currentStageY) * CellSize - 2.0f + 0.0625f + 1.9f;
    engine::Transform* t = _renderer->transform();
    if (stage == 0) {
        // A slide still running from an earlier stage would pull the picture away from the place
        // set next.
        engine::TweenRunner::Kill(t);
        t->SetLocalPosition({0.0f, y, 0.0f});
    } else {
        engine::Tweens::LocalMove(t, {0.0f, y, 0.0f}, StageMoveDuration).SetEase(engine::Ease::Linear);
    }
}

void PicturePainter::SetupPaintEffects() {
    // The last stage's effects are given back before the map is cleared, as the map is how they
    // are found.
    for (auto& [color, fx] : _paintFxPerColor)
        if (fx) BoardRuntime::Recycle(fx.Get());
    _paintFxPerColor.Clear();
    const auto& colors = _levelAsset->PictureAsset->Colors;
    for (const auto& [color, counter] : _subGroupCounterByColor) {
        engine::GameObject* fx = BoardRuntime::Current().SpawnFx(FxNames::PaintFX, engine::Vector3::zero(),
                                                                 transform()->Parent(), false, false);
        _paintFxPerColor.Set(color, fx);
        // A colour index beyond the asset's list still gets an effect, but its paint colour is not
        // set.
        if (fx && color >= 0 && static_cast<size_t>(color) < colors.size())
            BoardRuntime::Current().SetupPaintColor(fx, colors[static_cast<size_t>(color)]);
    }
}

const std::vector<SubGroup>* PicturePainter::SubGroupsOf(int color) const {
    if (const PendingSplit* pending = pendingSplits_.Find(color)) {
        // A private generator built from the stored seed gives the same split whenever it is first
        // asked for, and leaves the shared generator untouched.
        engine::RandomGenerator generator(pending->seed);
        auto subGroups = SplitColorGroupIntoSubGroups(color, pending->count, nullptr, &generator);
        // The entry is erased after the split because pending points into this map and its count
        // and seed are read above.
        pendingSplits_.Erase(color);
        _subGroupsByColor.Set(color, std::move(subGroups));
    }
    return _subGroupsByColor.Find(color);
}

const engine::OrderedMap<int, std::vector<SubGroup>>& PicturePainter::subGroupsByColor() const {
    // The colours are copied out first, because SubGroupsOf erases from pendingSplits_ and must
    // not do so while it is being walked.
    std::vector<int> pending;
    for (const auto& [color, split] : pendingSplits_) pending.push_back(color);
    for (int color : pending) SubGroupsOf(color);
    return _subGroupsByColor;
}

std::vector<SubGroup> PicturePainter::SplitColorGroupIntoSubGroups(int color, int numberOfSubGroups,
                                                                   std::vector<Point>* centroids,
                                                                   engine::RandomGenerator* generator) const {
    std::vector<SubGroup> subGroups;
    const auto* found = _colorGroups.Find(color);
    if (found == nullptr || found->empty()) {
        engine::Console::LogError(fmt::format("Color {0} not found in the board.", color));
        return subGroups;
    }
    const std::vector<Point>& points = *found;
    const int n = static_cast<int>(points.size());
    const int k = numberOfSubGroups;
    std::vector<Point> centres;
    if (k <= 0) {
        // No petal of this colour will come: nothing to paint it with, and nothing to wait for.
        QLogger::LogError(fmt::format("Color {0} with points {1}: no sub-groups to split into", color, n));
    } else if (k < n) {
        // Clusters and centres come back in step, so centres[i] belongs to clusters[i].
        auto clusters = KMeansCluster(points, k, centres, generator);
        for (size_t i = 0; i < clusters.size(); ++i) {
            auto& cluster = clusters[i];
            const Point centre = centres[i];
            // Nearest the centre first, ties in cluster order: each distance worked out once.
            std::vector<std::pair<int, Point>> byDistance;
            byDistance.reserve(cluster.size());
            for (const Point& p : cluster)
                byDistance.push_back({(p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y), p});
            std::stable_sort(byDistance.begin(), byDistance.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // The order matters later: ReservePaintSubGroup aims at the first point, and
            // PaintRoutine follows the list, so a group is painted from its middle outwards.
            for (size_t j = 0; j < cluster.size(); ++j) cluster[j] = byDistance[j].second;
            if (cluster.empty())
                QLogger::LogError(
                    fmt::format("Color {0} with points {1}: Subgroup {2} in {3} is empty", color, n, i, k));
            subGroups.push_back({std::move(cluster)});
        }
    } else {
        // With at least as many groups as pixels, each group is a single pixel and pixels repeat:
        // 3 pixels and 5 groups give pixels 0, 1, 2, 0, 1. Every id then has something to paint.
        for (int i = 0; i < k; ++i) {
            const Point p = points[static_cast<size_t>(i % n)];
            subGroups.push_back({{p}});
            centres.push_back(p);
        }
    }
    if (centroids) *centroids = std::move(centres);
    return subGroups;
}

std::vector<std::vector<PicturePainter::Point>> PicturePainter::KMeansCluster(const std::vector<Point>& points, int k,
                                                                              std::vector<Point>& centroids,
                                                                              engine::RandomGenerator* generator,
                                                                              int maxPasses) {
    std::optional<engine::RandomGenerator> fresh;
    // Without a generator from the caller, the shared one gives a single draw, however many passes
    // follow.
    if (generator == nullptr) fresh.emplace(engine::Random::Shared().Next(INT_MIN, INT_MAX));
    engine::RandomGenerator& random = generator ? *generator : *fresh;
    const int n = static_cast<int>(points.size());
    std::vector<std::vector<Point>> clusters(static_cast<size_t>(std::max(k, 0)));
    centroids.clear();
    // The steps below read centroids[0] and draw from n points, so they need at least one of each.
    if (k <= 0 || n == 0) return clusters;
    // The same point can be drawn twice. Ties then go to the lower index, which leaves the other
    // cluster empty for the refill step in the pass below.
    for (int i = 0; i < k; ++i) centroids.push_back(points[static_cast<size_t>(random.Next(n))]);

    auto sq = [](Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    for (int pass = 1;; ++pass) {
        for (auto& c : clusters) c.clear();
        for (const Point& p : points) {
            size_t best = 0;
            int bestDistance = sq(p, centroids[0]);
            for (size_t i = 1; i < centroids.size(); ++i)
                if (const int d = sq(p, centroids[i]); d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            clusters[best].push_back(p);
        }
        bool moved = false;
        for (size_t i = 0; i < clusters.size(); ++i) {
            if (!clusters[i].empty()) continue;
            size_t largest = 0;
            for (size_t j = 1; j < clusters.size(); ++j)
                if (clusters[j].size() > clusters[largest].size()) largest = j;
            // With n at least k, an empty cluster means that another holds two or more, so this
            // branch needs more clusters than points. There is nothing to give away, so the
            // centroid is drawn anew and another pass is forced.
            if (clusters[largest].size() <= 1) {
                centroids[i] = points[static_cast<size_t>(random.Next(n))];
                moved = true;
            } else {
                auto& from = clusters[largest];
                // The donor has at least two points and so cannot be emptied. The point is copied
                // before the erase, after which the iterator would no longer name it.
                const auto at = from.begin() + random.Next(static_cast<int>(from.size()));
                clusters[i].push_back(*at);
                from.erase(at);
            }
        }
        for (size_t i = 0; i < clusters.size(); ++i) {
            const auto& cluster = clusters[i];
            if (cluster.empty()) continue;
            float sx = 0.0f, sy = 0.0f;
            for (const Point& p : cluster) {
                sx += static_cast<float>(p.x);
                sy += static_cast<float>(p.y);
            }
            const float count = static_cast<float>(cluster.size());
            // The mean is rounded to a whole pixel, so centroids can settle exactly and equality
            // can serve as the test for movement. Points (0, 0), (1, 0) and (4, 0) average 1.67
            // across and give (2, 0).
            const Point centre{engine::Mathf::RoundToInt(sx / count), engine::Mathf::RoundToInt(sy / count)};
            if (!(centre == centroids[i])) {
                centroids[i] = centre;
                moved = true;
            }
        }
        if (!moved) break;
        // The random refills can keep centroids moving, so the passes are capped. The clusters of
        // the last pass still hold each point once and are returned as they are.
        if (pass >= maxPasses) {
            QLogger::LogError(fmt::format("Clustering {0} points into {1} stopped after {2} passes", n, k, pass));
            break;
        }
    }
    return clusters;
}

engine::Vector2 PicturePainter::PixelPointToLocalPosition(Point point) const {
    return {static_cast<float>(point.x) * CellSize - 2.0f + 0.0625f,
            static_cast<float>(point.y) * CellSize - 2.0f + 0.0625f};
}

// Expects a row of the whole picture, so the callers here add the stage's first row to a slice
// point before asking.
engine::Vector3 PicturePainter::PixelPointToWorldPosition(Point point) const {
    const engine::Vector2 local = PixelPointToLocalPosition(point);
    engine::Vector3 world{local.x, local.y, 0.0f};
    world = _paintableSpriteTexture->transform()->TransformPoint(world);
    // Flattened after the transform, so the result lies on the plane y = 0; PaintRoutine gives its
    // effects a height of their own.
    world.y = 0.0f;
    return world;
}

ReversedPaintDatum PicturePainter::ReservePaintSubGroup(int colorIndex) {
    int& next = _reversedIdByColor[colorIndex];
    // Each call uses up an id, even past the last sub-group. With two groups the third call gets
    // id 2 and the colour's first pixel as its target, and PaintSubGroupByColor later turns that
    // id away.
    const int id = next++;
    const auto* subGroups = SubGroupsOf(colorIndex);
    if (subGroups != nullptr && static_cast<size_t>(id) < subGroups->size() &&
        !(*subGroups)[static_cast<size_t>(id)].points.empty()) {
        const Point first = (*subGroups)[static_cast<size_t>(id)].points.front();
        return {id, PixelPointToWorldPosition({first.x, first.y + _currentStageY})};
    }
    // More petals than sub-groups (or a colour the slice lacks): the petal still flies, to the
    // colour's first pixel or the slice's middle, and paints nothing.
    QLogger::LogError(fmt::format("Color {0}: sub-group {1} reserved, but the slice has {2}", colorIndex, id,
                                  subGroups ? subGroups->size() : 0));
    const auto* points = _colorGroups.Find(colorIndex);
    const Point target = points && !points->empty() ? points->front() : Point{BoardSize / 2, _currentStageHeight / 2};
    return {id, PixelPointToWorldPosition({target.x, target.y + _currentStageY})};
}

// Each id should be painted once, because a finished routine lowers the colour's counter whichever
// id it was given.
void PicturePainter::PaintSubGroupByColor(int colorIndex, int reservedId, const engine::CancellationToken& attempt) {
    const auto* subGroups = SubGroupsOf(colorIndex);
    if (subGroups == nullptr || reservedId < 0 || static_cast<size_t>(reservedId) >= subGroups->size()) {
        QLogger::LogError(fmt::format("Color {0}: no sub-group {1} to paint", colorIndex, reservedId));
        return;
    }
    // The sub-group and the stage's first row are passed by value, so a routine that is still
    // waiting when another stage is set up goes on with its own pixels and rows.
    PaintRoutine(colorIndex, (*subGroups)[static_cast<size_t>(reservedId)], _currentStageY, attempt).Forget();
}

void PicturePainter::PaintPixel(const engine::Color& color, Point wholePicturePoint) {
    int textureIndex = _textureIndex;
    if (_useRandomTexture) textureIndex = engine::Random::Range(0, static_cast<int>(_baseTextures.size()));
    _paintDecal.color = color;
    _paintDecal.opacity = 1.0f;
    // An index outside the list falls back to the dot, which also covers an empty list of base
    // textures.
    _paintDecal.texture = textureIndex >= 0 && static_cast<size_t>(textureIndex) < _baseTextures.size()
                              ? _baseTextures[static_cast<size_t>(textureIndex)]
                              : engine::PaintDecal2D::Dot();
    _paintDecal.blendMode = _mainTextureBlendMode;
    _hitCache.Paint(_paintDecal, PixelPointToWorldPosition(wholePicturePoint),
                    _paintableSpriteTexture->transform()->Rotation(), false, 0, 50.0f);
}

engine::Task<> PicturePainter::PaintRoutine(int colorIndex, SubGroup subGroup, int stageY,
                                            engine::CancellationToken attempt) {
    // The coroutine may still be suspended when the painter is destroyed, so self is tested after
    // each wait before a member is used.
    engine::Ref<PicturePainter> self(this);
    // Ends with the painter, with its run (a new level) and with the attempt.
    const auto stop = engine::CancellationTokenSource::CreateLinkedTokenSource(
        {engine::GetCancellationTokenOnDestroy(this), run_->Token(), attempt});
    const engine::CancellationToken token = stop->Token();
    const auto& colors = _levelAsset->PictureAsset->Colors;
    // Copied rather than referred to, since _levelAsset can be replaced while the routine waits. A
    // colour index outside the list throws here, before a pixel is painted.
    const engine::Color color = colors.at(static_cast<size_t>(colorIndex));
    // The pacing is counted from the landing, so frames that overrun a step do not add up.
    const std::int64_t landed = engine::Time::ScaledNanos();
    std::int64_t deadline = landed;
    auto waitFor = [&](float seconds) {
        // Rounding to whole microseconds drops the float's error: a step of 0.03 seconds adds
        // exactly 30,000,000 nanoseconds.
        deadline += static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6)) * 1000;
        // A late frame makes the next wait shorter. With steps of 30 ms, a first wait that ends at
        // 50 ms leaves 10 ms until the second deadline at 60, and one already past waits zero.
        const std::int64_t left = std::max<std::int64_t>(deadline - engine::Time::ScaledNanos(), 0);
        return engine::Delay(static_cast<float>(static_cast<double>(left) / 1e9), engine::DelayType::DeltaTime,
                             engine::LoopTiming::Frame, token);
    };
    int counter = 0;
    for (const Point& p : subGroup.points) {
        if (!self || token.IsCancellationRequested()) co_return;
        const Point whole{p.x, p.y + stageY};
        self->PaintPixel(color, whole);
        // One step covers two pixels: the waits fall after pixels 0, 2 and 4, so a group of five
        // takes three steps before the finishing delay. The pixel's effect and sound come after
        // its wait.
        if (counter % 2 == 0) co_await waitFor(PixelStep);
        if (!self || token.IsCancellationRequested()) co_return;
        ++counter;
        const engine::Vector3 world = self->PixelPointToWorldPosition(whole);
        // Looked up for each pixel instead of being held across the waits, because
        // SetupPaintEffects may have recycled the effect in between.
        if (engine::GameObject* fx = self->PaintFxOf(colorIndex))
            BoardRuntime::Current().EmitPaint(fx, {world.x, 0.5f, world.z - 0.2f});
        BoardRuntime::Current().PlayPetalPaint();
    }
    co_await waitFor(FinishDelay);
    if (!self || token.IsCancellationRequested()) co_return;
    // A cancelled routine returns before this point and leaves the counter alone, so a sub-group
    // counts once its whole list has been gone through.
    self->OnFinishPaintingSubGroup(colorIndex);
}

void PicturePainter::OnFinishPaintingSubGroup(int colorIndex) {
    int* counter = _subGroupCounterByColor.Find(colorIndex);
    if (counter == nullptr) return;
    --*counter;
    if (*counter > 0) return;
    // The stage ends when each colour is used up. With one group left of colour 3 and two of
    // colour 5, finishing colour 3 stops here, and the last group of colour 5 calls NextStage.
    for (const auto& [color, left] : _subGroupCounterByColor)
        if (left > 0) return;
    QLogger::LogNotice(fmt::format("OnFinishPaintingSubGroup {0} all painted", colorIndex));
    host_->NextStage();
}

std::shared_ptr<engine::Texture2D> PicturePainter::OutputTexture() const {
    return _paintableSpriteTexture->GetReadableCopy();
}

void PicturePainter::PaintAllSubGroups() {
    std::vector<std::pair<int, size_t>> order;
    // Asking through subGroupsByColor runs the pending splits first, so the lookup in the loop
    // below finds each colour's finished groups.
    for (const auto& [color, subGroups] : subGroupsByColor()) order.emplace_back(color, subGroups.size());
    // Colours with the most sub-groups go first, and equal counts keep the map's order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [color, count] : order)
        for (size_t id = 0; id < count; ++id)
            PaintRoutine(color, (*_subGroupsByColor.Find(color))[id], _currentStageY, {}).Forget();
}

void PicturePainter::PaintAllSubGroupsByColor(int colorIndex) {
    const auto* subGroups = SubGroupsOf(colorIndex);
    if (subGroups == nullptr) return;
    // The ids come straight from the list, so the next id that ReservePaintSubGroup will hand out
    // does not move.
    for (size_t id = 0; id < subGroups->size(); ++id) PaintSubGroupByColor(colorIndex, static_cast<int>(id));
}

bool PicturePainter::SaveToFile(int level, const std::filesystem::path& folder) const {
    auto texture = OutputTexture();
    // False covers two cases: no readable copy, which returns without a log entry, and a failed
    // write, which logs the error text.
    if (!texture) return false;
    std::string error;
    if (texture->SavePNG(folder / fmt::format("Picture_{0}.png", level), &error)) return true;
    QLogger::LogError("The picture could not be saved: " + error);
    return false;
}

void PicturePainter::SetupPaintOrderByColorCount() {
    std::vector<std::pair<int, size_t>> order;
    for (const auto& [color, subGroups] : subGroupsByColor()) order.emplace_back(color, subGroups.size());
    // Fewest sub-groups first, the reverse of PaintAllSubGroups. If colours 2, 4 and 7 have 5, 1
    // and 3 groups, colour 4 gets rank 0, colour 7 rank 1 and colour 2 rank 2.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    _paintOrderByColor.Clear();
    for (size_t rank = 0; rank < order.size(); ++rank)
        _paintOrderByColor.Set(order[rank].first, static_cast<int>(rank));
}

}  // namespace Kestro::Picture
