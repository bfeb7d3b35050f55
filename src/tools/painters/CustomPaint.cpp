/*
 * Paints a level's picture onto a sprite texture one slice of rows at a time. Initialize lays out
 * a board point for each pixel; the first paint call then sorts each slice's pixels into colour
 * groups and cuts those into sub-groups, the unit that one merge paints. A sub-group is stamped by
 * several timed runs at once, and each one started counts towards its slice. When the count is
 * full a flag is raised, and the last run to end acts on it by moving the board up or reporting
 * the win. Initialize has to come first, and again after ClearPicture, which drops the slices.
 */
#include "tools/painters/CustomPaint.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "framework/core/Core.h"
#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/tween/Tween.h"

using engine::Color;
using engine::Vector3;

// Later code indexes _boardPoints and the picture's data with the same number, so the picture must
// have exactly 32 x 32 = 1024 entries. Colour groups are not built here; the painting calls do
// that when they find none.
void CustomPaint::Initialize() {
    if (!levelAsset || !levelAsset->PictureAsset || !levelAsset->Slices)
        throw engine::InvalidOperationException("No level to paint");
    if (levelAsset->PictureAsset->Data.size() != BoardSize * BoardSize)
        throw engine::InvalidOperationException("The slice painter paints 32 x 32 pictures");
    _boardPoints = CreatBoard();
    _currentSlice = 0;
    _slices.clear();
    for (size_t i = 0; i < levelAsset->Slices->size(); ++i)
        _slices.push_back({static_cast<int>(i), (*levelAsset->Slices)[i]});
}

// The board travels 4 units over the whole picture: 8 slices give 0.5 each. Without a level or
// slices the answer is 0, which avoids the division.
float CustomPaint::HeightPerSlice() const {
    const size_t slices = levelAsset && levelAsset->Slices ? levelAsset->Slices->size() : 0;
    return slices == 0 ? 0.0f : 4.0f / static_cast<float>(slices);
}

// Both axes run backwards from 2 in steps of a quarter unit: (2, 2) is cell (0, 0), and (1.75,
// 0.5) gives (1, 6). Results are not clamped to the board.
engine::Vector2Int CustomPaint::WorldToGridPosition(Vector3 worldPos) {
    return {static_cast<int>(std::nearbyint((2.0f - worldPos.x) * 4.0f)),
            static_cast<int>(std::nearbyint((2.0f - worldPos.y) * 4.0f))};
}

// Returns the points in the texture's local space, row by row, so that pixel p sits at index p =
// 32 * i + j. Being local, they stay valid when the texture is moved or its holder turned
// afterwards.
std::vector<Vector3> CustomPaint::CreatBoard() {
    if (paintableSpriteTexture == nullptr) throw engine::InvalidOperationException("No paintable texture");
    engine::Transform* texture = paintableSpriteTexture->transform();
    engine::Transform* holder = texture->Parent();
    // The holder is stood upright and the texture put at its origin before measuring, so that a
    // tilt or offset left by earlier painting does not get into the points.
    if (holder != nullptr) holder->SetRotation(engine::Quaternion::identity());
    texture->SetLocalPosition({0, 0, 0});
    const float holderY = holder != nullptr ? holder->Position().y : 0.0f;
    std::vector<Vector3> points;
    for (int i = 0; i < BoardSize; ++i)
        for (int j = 0; j < BoardSize; ++j) {
            auto* point = engine::GameObject::Create(fmt::format("Grid_{0}_{1}", i, j), gameObject()->GetScene());
            // The holder's height is added because it drops out again when the point is made local
            // to the texture, which sits at the holder's origin here.
            point->transform()->SetPosition({startPoint.x + CellSize * static_cast<float>(j),
                                             startPoint.y + holderY + CellSize * static_cast<float>(i), 0.0f});
            point->transform()->SetParent(texture, true);
            points.push_back(point->transform()->LocalPosition());
        }
    // Must follow the loop: it lays the holder flat and offsets the texture, which would spoil the
    // measuring above.
    SetPaintableSpriteTextureOnStartGame();
    return points;
}

void CustomPaint::SetPaintableSpriteTextureOnStartGame() {
    engine::Transform* texture = paintableSpriteTexture->transform();
    texture->SetLocalPosition({0, HeightPerSlice(), 0});
    if (engine::Transform* holder = texture->Parent()) holder->SetRotation(engine::Quaternion::Euler(90, 0, 0));
}

// Slices hold row counts and are taken from the end of the data. With slices {4, 8, ...}, slice 0
// covers 4 * 32 = 128 pixels, 1023 down to 896, and slice 1 covers 256, 895 down to 640.
std::pair<int, int> CustomPaint::SlicePixels(const std::vector<int>& slices, int s) {
    int before = 0;
    for (int i = 0; i < s; ++i) before += BoardSize * slices[static_cast<size_t>(i)];
    const int first = BoardSize * BoardSize - before - 1;
    return {first, first - BoardSize * slices[static_cast<size_t>(s)] + 1};
}

// Groups are keyed by colour value, not palette index, so two palette entries of equal colour
// share one group. Groups stand in the order their colours are first met, walking down from the
// slice's highest pixel.
void CustomPaint::GroupColorsBySlice() {
    _sliceColorGroups.clear();
    const auto& picture = *levelAsset->PictureAsset;
    for (const auto& slice : _slices) {
        const auto [first, last] = SlicePixels(*levelAsset->Slices, slice.sliceIndex);
        std::vector<ColorGroup> groups;
        // The p >= 0 test stops the walk when the slices add up to more than 32 rows.
        for (int p = first; p >= last && p >= 0; --p) {
            const Color color = picture.Colors.at(picture.Data[static_cast<size_t>(p)]);
            auto it = std::find_if(groups.begin(), groups.end(), [&](const ColorGroup& g) { return g.color == color; });
            if (it == groups.end()) it = groups.insert(groups.end(), ColorGroup{0, color, {}, {}});
            it->points.push_back(_boardPoints[static_cast<size_t>(p)]);
        }
        int total = 0;
        for (auto& group : groups) {
            group.subGroups = SplitIntoSubGroups(slice.sliceIndex, group.points, group.color);
            total += static_cast<int>(group.subGroups.size());
        }
        _sliceColorGroups[slice.sliceIndex] = std::move(groups);
        // The number of sub-groups that must be started before the slice counts as full;
        // CheckToUpdatePicturePosition compares _fillCount with it.
        _filledPerSlice[slice.sliceIndex] = total;
    }
}

// Looks the colour up as the first equal palette entry and asks the item controller how many
// matches the slice has for it. Without a controller the colour stays in one sub-group. The
// maxSubGroups member is overwritten on each call, so it holds the last answer, not a setting.
std::vector<SubColorGroup> CustomPaint::SplitIntoSubGroups(int indexSlice, const std::vector<Vector3>& points,
                                                           const Color& color) {
    const auto& colors = levelAsset->PictureAsset->Colors;
    const int colorId = static_cast<int>(std::find(colors.begin(), colors.end(), color) - colors.begin());
    maxSubGroups = itemController != nullptr ? itemController->CountItemTupleByColor(indexSlice, colorId) : 1;
    return SplitPoints(points, maxSubGroups);
}

std::vector<SubColorGroup> CustomPaint::SplitPoints(std::vector<Vector3> points, int maxSubGroups) {
    // No matching value of the colour in the stage: nothing could ever paint it, and the run length
    // would divide by zero.
    if (maxSubGroups < 1) throw engine::ArgumentException("A colour without matching values cannot be split");
    std::stable_sort(points.begin(), points.end(), [](const Vector3& a, const Vector3& b) {
        // Points of one row can differ by float error after the change to local space, so y is
        // compared approximately before x decides.
        if (!engine::Mathf::Approximately(a.y, b.y)) return a.y > b.y;
        return a.x > b.x;
    });
    std::vector<SubColorGroup> out;
    const size_t count = points.size();
    // Rounding up keeps the number of runs within maxSubGroups but can leave fewer: 10 points for
    // 4 give runs of 3, 3, 3, 1, while 9 points for 6 give runs of 2 and only 5 sub-groups.
    // Callers therefore count the result instead of relying on maxSubGroups.
    const size_t run = count > static_cast<size_t>(maxSubGroups)
                           ? (count + static_cast<size_t>(maxSubGroups) - 1) / static_cast<size_t>(maxSubGroups)
                           : 1;
    for (size_t from = 0; from < count; from += run) {
        SubColorGroup group;
        group.worldPositions.assign(points.begin() + static_cast<std::ptrdiff_t>(from),
                                    points.begin() + static_cast<std::ptrdiff_t>(std::min(count, from + run)));
        out.push_back(std::move(group));
    }
    return out;
}

std::vector<SubColorGroup> CustomPaint::SplitSubGroupToSmallerSubgroup(const SubColorGroup& subGroup) {
    const size_t count = subGroup.worldPositions.size();
    if (count < MaxParts) return {subGroup};
    // Rounded up, so there are at most six parts and sometimes fewer: 7 points give runs of 2, 2,
    // 2, 1, and 13 give 3, 3, 3, 3, 1.
    const size_t run = (count + MaxParts - 1) / MaxParts;
    std::vector<SubColorGroup> parts;
    for (size_t from = 0; from < count; from += run) {
        const size_t to = std::min(count, from + run);
        SubColorGroup part;
        part.worldPositions.assign(subGroup.worldPositions.begin() + static_cast<std::ptrdiff_t>(from),
                                   subGroup.worldPositions.begin() + static_cast<std::ptrdiff_t>(to));
        // Grid positions are optional: SplitPoints fills in only world positions, so the parts of
        // its sub-groups have none.
        if (subGroup.gridPositions.size() >= to)
            part.gridPositions.assign(subGroup.gridPositions.begin() + static_cast<std::ptrdiff_t>(from),
                                      subGroup.gridPositions.begin() + static_cast<std::ptrdiff_t>(to));
        parts.push_back(std::move(part));
    }
    return parts;
}

// Paints one sub-group a call, following a cursor of slice, colour group and sub-group. The cursor
// is separate from the currentFill that DrawByColorIndex advances, though both add to the same
// _fillCount.
void CustomPaint::PaintByColor() {
    const bool playing = isPlaying ? isPlaying() : Core::State().CurrentState() == Kestro::Services::GameState::PLAYING;
    // While the board moves, _currentSlice still names the slice just finished, so painting waits
    // until the tween has ended.
    if (!playing || _isMovingBoard) return;
    if (_sliceColorGroups.empty()) {
        engine::Console::LogWarning("No color groups found. Running GroupColorsBySlice first.");
        GroupColorsBySlice();
        if (_sliceColorGroups.empty()) return;
    }
    // Passes that only advance the cursor use up the loop, and the bound keeps it from spinning
    // without end; a pass that paints returns at once.
    for (size_t guard = 0; guard <= _boardPoints.size() + _slices.size() + 1; ++guard) {
        auto found = _sliceColorGroups.find(_currentFillSlice);
        if (found == _sliceColorGroups.end() || found->second.empty()) {
            engine::Console::LogWarning(
                fmt::format("No color groups for slice {0}, resetting to first slice", _currentFillSlice));
            _currentFillSlice = _currentColorGroupIndex = _currentSubGroupIndex = 0;
            return;
        }
        auto& groups = found->second;
        if (_currentColorGroupIndex >= static_cast<int>(groups.size())) {
            _currentColorGroupIndex = _currentSubGroupIndex = 0;
            _currentFillSlice = (_currentFillSlice + 1) % static_cast<int>(_slices.size());
            engine::Console::Log(fmt::format("Moving to next slice: {0}", _currentFillSlice));
            continue;
        }
        if (_currentSubGroupIndex >=
            static_cast<int>(groups[static_cast<size_t>(_currentColorGroupIndex)].subGroups.size())) {
            ++_currentColorGroupIndex;
            _currentSubGroupIndex = 0;
            continue;
        }
        // The next slice's points land where the board will be once it has moved up: wait for it.
        if (_currentFillSlice > _currentSlice) return;
        PaintByColor(_currentFillSlice, _currentColorGroupIndex, _currentSubGroupIndex);
        ++_currentSubGroupIndex;
        ++_paintedCount;
        CheckToUpdatePicturePosition();
        return;
    }
}

// Works on _currentSlice, the slice in place, rather than on the cursor of PaintByColor. An index
// outside the palette, or a colour the slice lacks, paints nothing and counts nothing.
std::vector<SubColorGroup> CustomPaint::DrawByColorIndex(int colorIndex) {
    if (_sliceColorGroups.empty()) GroupColorsBySlice();
    const auto& colors = levelAsset->PictureAsset->Colors;
    if (colorIndex < 0 || colorIndex >= static_cast<int>(colors.size())) return {};
    auto found = _sliceColorGroups.find(_currentSlice);
    if (found == _sliceColorGroups.end()) return {};
    auto& groups = found->second;
    const Color color = colors[static_cast<size_t>(colorIndex)];
    auto group = std::find_if(groups.begin(), groups.end(), [&](const ColorGroup& g) { return g.color == color; });
    // Every sub-group of the colour already painted: a further merge has nothing left to show.
    if (group == groups.end() || group->currentFill >= static_cast<int>(group->subGroups.size())) return {};
    auto parts = PaintByColor(_currentSlice, static_cast<int>(group - groups.begin()), group->currentFill);
    ++group->currentFill;
    ++_paintedCount;
    CheckToUpdatePicturePosition();
    return parts;
}

std::vector<SubColorGroup> CustomPaint::PaintByColor(int key, int idGroup, int idSubGroup) {
    const auto& group = _sliceColorGroups.at(key).at(static_cast<size_t>(idGroup));
    paintDecal2D.color = group.color;
    // All runs started below share this list, so it is emptied once here and not in each run.
    _visitedPositions.clear();
    const auto& subGroup = group.subGroups.at(static_cast<size_t>(idSubGroup));
    if (subGroup.worldPositions.empty()) return {};
    auto parts = SplitSubGroupToSmallerSubgroup(subGroup);
    // The runs are not awaited, so the parts fill side by side while the caller goes on to its
    // counting.
    for (const auto& part : parts) FloodFill(group.color, part).Forget();
    return parts;
}

// The sub-group is taken by value because the run outlives the call that started it. Points are
// stamped one at a time with fillDelay before each.
engine::Task<> CustomPaint::FloodFill(Color newColor, SubColorGroup subGroup) {
    auto start = engine::Delay(0.5f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame,
                               engine::GetCancellationTokenOnDestroy(this));
    // Raised before the first wait, so that runs started together are all counted before one of
    // them can end.
    ++runningFills_;
    co_await start;
    for (Vector3 point : subGroup.worldPositions) {
        if (std::find(_visitedPositions.begin(), _visitedPositions.end(), point) != _visitedPositions.end()) continue;
        auto wait = engine::Delay(fillDelay, engine::DelayType::DeltaTime, engine::LoopTiming::Frame,
                                  engine::GetCancellationTokenOnDestroy(this));
        co_await wait;
        // Stored before the shift below, since the search above compares unshifted board points.
        _visitedPositions.push_back(point);
        // The board has moved up by a slice height in the world a slice; Draw doubles board units
        // into the world, so the point follows it by half that.
        point.y += HeightPerSlice() * static_cast<float>(_currentSlice) / 2.0f;
        Stamp(point, newColor);
    }
    // Only the last run to end moves the board or wins: a run still stamping would land shifted.
    if (--runningFills_ > 0) co_return;
    // The flag is raised by the caller just after the runs start, while they are still in their
    // opening half-second wait, so the last one finds it set.
    if (_readyToMoveUp) {
        _readyToMoveUp = false;
        UpdatePicturePosition();
    }
    if (_readyWin) {
        _readyWin = false;
        if (win)
            win();
        else
            Core::Win();
    }
}

void CustomPaint::PaintNormal() {
    std::vector<int> order(_boardPoints.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // A Fisher-Yates shuffle. The upper bound of the integer range is left out, so i + 1 lets an
    // entry stay where it is.
    for (int i = static_cast<int>(order.size()) - 1; i >= 1; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(engine::Random::Range(0, i + 1))]);
    const auto& picture = *levelAsset->PictureAsset;
    for (int p : order)
        Stamp(_boardPoints[static_cast<size_t>(p)], picture.Colors.at(picture.Data[static_cast<size_t>(p)]));
}

// Puts down an opaque stamp in the colour, then a white pattern of random strength over it. One
// index serves both lists, so a base keeps its matching pattern; a random index is 0, 1 or 2. The
// shared decal is set up anew for each stamp.
void CustomPaint::Stamp(Vector3 position, const Color& color) {
    const int index = isRandomColor ? engine::Random::Range(0, 3) : textureIndex;
    auto pick = [&](const std::vector<std::shared_ptr<const engine::Texture2D>>& textures) {
        return index >= 0 && index < static_cast<int>(textures.size()) ? textures[static_cast<size_t>(index)] : nullptr;
    };
    paintDecal2D.color = color;
    paintDecal2D.opacity = 1.0f;
    paintDecal2D.texture = pick(baseTextures);
    // An index outside the base list falls back to the built-in dot, so the pixel still gets its
    // colour.
    if (!paintDecal2D.texture) paintDecal2D.texture = engine::PaintDecal2D::Dot();
    paintDecal2D.blendMode = mainTextblendMode;
    Draw(position);
    // A scene without pattern textures gets the plain colour.
    auto pattern = pick(patternTextures);
    if (!pattern) return;
    paintDecal2D.color = Color::white();
    paintDecal2D.opacity = engine::Random::Range(0.15f, 1.0f);
    paintDecal2D.texture = std::move(pattern);
    paintDecal2D.blendMode = patterntTextblendMode;
    Draw(position);
}

// The board lies flat, so board y becomes world z. With 8 slices, point (1, 3) lands at x = 2 plus
// the texture's x and z = 2 * (3 + 0.5) = 7 plus the holder's z. The texture's own z is not read,
// which is why FloodFill adds the board's travel to the point beforehand.
void CustomPaint::Draw(Vector3 position) {
    engine::Transform* texture = paintableSpriteTexture->transform();
    engine::Transform* holder = texture->Parent();
    const float holderZ = holder != nullptr ? holder->Position().z : 0.0f;
    const Vector3 world{2.0f * position.x + texture->Position().x, 0.0f,
                        2.0f * (position.y + HeightPerSlice()) + holderZ};
    _hitCache.Paint(paintDecal2D, world, texture->Rotation(), preview, priority, pressure);
}

// Runs once for each sub-group started, not finished. It only raises a flag, because the stamps of
// that sub-group are still to come.
void CustomPaint::CheckToUpdatePicturePosition() {
    ++_fillCount;
    if (_fillCount < _filledPerSlice[_currentSlice]) return;
    if (_currentSlice < static_cast<int>(_slices.size()) - 1) {
        engine::Console::LogError("Ready to Move Up");
        _readyToMoveUp = true;
    } else {
        engine::Console::LogError("Ready to WIN");
        _readyWin = true;
    }
}

void CustomPaint::UpdatePicturePosition() {
    _isMovingBoard = true;
    engine::Transform* texture = paintableSpriteTexture->transform();
    engine::Tweens::LocalMoveY(texture, texture->LocalPosition().y + HeightPerSlice(), 1.0f)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([this] {
            _isMovingBoard = false;
            _fillCount = 0;
            // The slice advances only once the board has arrived, because FloodFill derives its
            // shift from _currentSlice.
            ++_currentSlice;
        });
}

// The board points are kept, so PaintNormal still works afterwards, but slice painting finds no
// slices until Initialize has run again.
void CustomPaint::ClearPicture() {
    _fillCount = _paintedCount = _currentSlice = 0;
    _currentFillSlice = _currentColorGroupIndex = _currentSubGroupIndex = 0;
    for (auto& [slice, groups] : _sliceColorGroups)
        for (auto& group : groups) group.currentFill = 0;
    _visitedPositions.clear();
    _slices.clear();
    _sliceColorGroups.clear();
    if (paintableSpriteTexture != nullptr) {
        paintableSpriteTexture->ClearTexture();
        SetPaintableSpriteTextureOnStartGame();
    }
}
