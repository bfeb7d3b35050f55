#include "gameplay/controller/LevelSupply.h"

#include <utility>

#include <fmt/format.h>

#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "gameplay/controller/GameHooks.h"
#include "gameplay/levels/LevelResources.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Exceptions.h"

namespace Main::Scripts::Gameplay {

using Structures::LevelMap::LevelResources;

void LevelSupply::SetContent(LevelSource levels, ShuffleSource shuffle, ThemeSource themes) {
    levels_ = std::move(levels);
    shuffle_ = std::move(shuffle);
    themes_ = std::move(themes);
    levelAhead_.reset();
    contentSet_ = true;
}

std::shared_ptr<const LevelSupply::LevelAsset> LevelSupply::LoadShippedLevel(const LevelResources& resources,
                                                                             int levelNumber) {
    if (auto level = resources.LoadLevelNumber(levelNumber)) return level;
    // The set ends at its highest number: a gap before it is a missing level, not the end.
    const int count = resources.LastLevelNumber();
    if (count == 0 || levelNumber < 1)
        throw engine::NullReferenceException(fmt::format("There is no level asset for level {0}", levelNumber));
    if (levelNumber <= count) return nullptr;
    const int again = (levelNumber - 1) % count + 1;
    QLogger::LogNotice(fmt::format("Level {0} is past the last of the {1} levels: level {2} is played again",
                                   levelNumber, count, again));
    return resources.LoadLevelNumber(again);
}

void LevelSupply::EnsureContent() {
    if (levels_ && shuffle_ && themes_) return;
    if (!resources_) {
        resources_ = std::make_shared<LevelResources>();
        // Later levels are then found parsed: no frame of play parses a level file.
        resources_->ParseAllAhead();
    }
    auto resources = resources_;
    if (!levels_) levels_ = [resources](int n) { return LoadShippedLevel(*resources, n); };
    if (!shuffle_) shuffle_ = [resources] { return resources->LoadShuffleInformation(); };
    if (!themes_) themes_ = resources->ThemeLoader();
}

std::shared_ptr<const LevelSupply::LevelAsset> LevelSupply::LoadPlayable() {
    auto& levelData = DataShortcut::Level();
    const int first = levelData.Current() + 1;
    // What was loaded ahead serves the next build only.
    auto ahead = std::exchange(levelAhead_, std::nullopt);
    colouringAhead_.reset();
    std::string lastReason;
    for (int tries = 0; tries <= MaxSkippedInARow; ++tries) {
        const int number = first + tries;
        if (number - 1 > LevelData::MaxCurrent) break;
        std::shared_ptr<const LevelAsset> asset;
        std::string reason;
        try {
            if (ahead && ahead->number == number) {
                asset = ahead->asset;
                colouringAhead_ = std::move(ahead->colouring);
            } else {
                asset = levels_(number);
            }
            if (!asset) reason = "there is no level asset for it";
        } catch (const engine::NullReferenceException&) {
            throw;  // no level set at all: nothing to skip to
        } catch (const std::exception& e) {
            reason = e.what();
        }
        if (asset) {
            if (number != first) levelData.SetLevel(number - 1);
            return asset;
        }
        QLogger::LogError(fmt::format("Level {0} cannot be loaded ({1}); it is skipped", number, reason));
        GameHooks::Toast(fmt::format("Level {0} could not be loaded, so it is skipped", number));
        skipped_.push_back({number, reason});
        lastReason = std::move(reason);
    }
    throw engine::NullReferenceException(
        fmt::format("No level from level {0} on can be loaded (last: {1})", first, lastReason));
}

void LevelSupply::ColourAhead(LevelAhead& ahead) {
    // Coloured with the shared generator, which is then put back: nobody else's draws move.
    auto& draws = engine::Random::Shared();
    ColouringAhead colouring{ahead.asset->Clone(), draws, draws};
    try {
        colouring.coloured->RegenerateFlagsAllStages();
    } catch (const std::exception&) {
        draws = colouring.drawsBefore;
        return;  // the build colours it again and reports what is wrong
    }
    colouring.drawsAfter = draws;
    draws = colouring.drawsBefore;
    ahead.colouring = std::move(colouring);
}

std::shared_ptr<LevelSupply::LevelAsset> LevelSupply::ColouredCopy(const LevelAsset& asset) {
    auto& draws = engine::Random::Shared();
    if (auto ahead = std::exchange(colouringAhead_, std::nullopt); ahead && draws == ahead->drawsBefore) {
        draws = ahead->drawsAfter;
        return ahead->coloured;
    }
    auto copy = asset.Clone();
    copy->RegenerateFlagsAllStages();
    return copy;
}

engine::Task<std::shared_ptr<const LevelSupply::LevelAsset>> LevelSupply::ReadAheadAsync(
    engine::CancellationToken token) {
    EnsureContent();
    const int number = DataShortcut::Level().Current() + 1;
    std::shared_ptr<const LevelAsset> asset;
    try {
        asset = levels_(number);
        // The table's parse is kept by the level resources for the build to find.
        shuffle_();
    } catch (const std::exception&) {
        co_return nullptr;  // the build loads it again and reports what is wrong
    }
    if (!asset || asset->Stages.empty()) co_return nullptr;
    levelAhead_ = LevelAhead{number, asset, std::nullopt};
    // A frame of its own: colouring every stage is about as much work as reading the level.
    engine::Task<> frame = engine::ToTask(engine::NextFrame(engine::LoopTiming::Frame, token));
    co_await frame;
    if (!levelAhead_ || levelAhead_->asset != asset) co_return nullptr;  // the build came first
    ColourAhead(*levelAhead_);
    co_return asset;
}

}  // namespace Main::Scripts::Gameplay
