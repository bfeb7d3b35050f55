#pragma once
// Where the level controller's levels come from: the shipped content or a source set in its
// place, the level of the saved number (skipping those that do not load) and the level read and
// coloured ahead of the next build.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/features/ShuffleInformation.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/ThemeAsset.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Random.h"

namespace Main::Scripts::Structures::LevelMap {
class LevelResources;
}

namespace Main::Scripts::Gameplay {

class LevelSupply {
public:
    using LevelAsset = Structures::LevelMap::LevelAsset;
    using ShuffleInformation = Game::Structures::HandleDifficult::ShuffleInformation;
    using LevelSource = std::function<std::shared_ptr<const LevelAsset>(int levelNumber)>;
    using ShuffleSource = std::function<std::shared_ptr<const ShuffleInformation>()>;
    using ThemeSource = std::function<std::shared_ptr<const Game::Definitions::ThemeAsset>(const std::string& path)>;

    // A level that could not be loaded: the player was told and the next loadable one played.
    struct SkippedLevel {
        int levelNumber = 0;
        std::string reason;
    };
    // Levels tried after the one asked for before the load gives up.
    static constexpr int MaxSkippedInARow = 100;

    // The sources in place of the shipped content; what was read ahead is dropped.
    void SetContent(LevelSource levels, ShuffleSource shuffle, ThemeSource themes);
    // Whether SetContent gave the sources (they are read only when a build asks).
    bool HasOwnContent() const { return contentSet_; }
    // Whether a level source is in place yet.
    bool HasLevels() const { return static_cast<bool>(levels_); }
    // The shipped content for every source SetContent did not give.
    void EnsureContent();
    const ShuffleSource& Shuffle() const { return shuffle_; }
    const ThemeSource& Themes() const { return themes_; }

    // The shipped level for a number. After the last one the set starts again from level 1 (the
    // number goes on counting), with a notice in the log. A number inside the set whose file is
    // missing gives nothing.
    static std::shared_ptr<const LevelAsset> LoadShippedLevel(const Structures::LevelMap::LevelResources& resources,
                                                              int levelNumber);
    // The level of the saved number, or the next one that loads (the saved number moves on to
    // it, each skipped one is logged, toasted and kept); throws when none within reach loads.
    std::shared_ptr<const LevelAsset> LoadPlayable();
    // The level's own copy with every stage coloured: the one coloured ahead when the shared
    // generator still stands where it stood then, else coloured now.
    std::shared_ptr<LevelAsset> ColouredCopy(const LevelAsset& asset);
    // The level the next build will load, read now and coloured the frame after; it, when both
    // were done before the build (nothing when it did not read).
    engine::Task<std::shared_ptr<const LevelAsset>> ReadAheadAsync(engine::CancellationToken token);

    // Every level skipped in this run, oldest first.
    const std::vector<SkippedLevel>& Skipped() const { return skipped_; }

private:
    // The level's stages coloured ahead with the shared generator: `drawsBefore` is where the
    // generator stood, `drawsAfter` where colouring left it.
    struct ColouringAhead {
        std::shared_ptr<LevelAsset> coloured;
        engine::RandomGenerator drawsBefore;
        engine::RandomGenerator drawsAfter;
    };
    // The level loaded ahead of the next build, for the number it was loaded for.
    struct LevelAhead {
        int number = 0;
        std::shared_ptr<const LevelAsset> asset;
        std::optional<ColouringAhead> colouring;
    };
    static void ColourAhead(LevelAhead& ahead);

    std::shared_ptr<Structures::LevelMap::LevelResources> resources_;
    LevelSource levels_;
    ShuffleSource shuffle_;
    ThemeSource themes_;
    bool contentSet_ = false;
    std::vector<SkippedLevel> skipped_;
    std::optional<LevelAhead> levelAhead_;
    std::optional<ColouringAhead> colouringAhead_;  // the level ahead's, once the build takes that level
};

}  // namespace Main::Scripts::Gameplay
