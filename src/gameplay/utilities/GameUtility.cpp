/*
 * Reads and extends comma-joined id texts, maps a stage to its range of picture entries and
 * matches colours against the base palette. Nothing is kept between calls. LastValue relies on
 * ToListIDs, so a malformed text throws through both, while CountElements only looks at commas.
 * GetOffsetFromPalette goes through IndexOfBaseColor and takes over its fallback for an unknown
 * colour.
 */
#include "gameplay/utilities/GameUtility.h"

#include <charconv>
#include <limits>

#include "framework/logging/QLogger.h"
#include "gameplay/levels/Const.h"
#include "platform/core/Exceptions.h"

namespace Main::Scripts::Gameplay::Utilities {

using Definitions::Const;

std::vector<int> GameUtility::ToListIDs(std::string_view src) {
    std::vector<int> ids;
    size_t from = 0;
    // The bound includes src.size() so that an empty text or a trailing comma yields one last
    // empty piece, which is skipped; the step past the end then stops the loop.
    while (from <= src.size()) {
        size_t comma = src.find(',', from);
        if (comma == std::string_view::npos) comma = src.size();
        const std::string_view piece = src.substr(from, comma - from);
        if (!piece.empty()) {
            int value = 0;
            const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // from_chars stops at the first character it cannot use, so the end check is what
            // rejects "12a"; the error check covers overflow and pieces without leading digits.
            if (error != std::errc{} || end != piece.data() + piece.size())
                throw engine::Exception("The tube list \"" + std::string(src) +
                                        "\" holds a piece that is not a number");
            ids.push_back(value);
        }
        from = comma + 1;
    }
    return ids;
}

// Equals the length of ToListIDs only when no piece is empty: "3,,7" counts 3 but parses to two
// ids.
int GameUtility::CountElements(std::string_view src) {
    if (src.empty()) return 0;
    int count = 1;
    for (char c : src)
        if (c == ',') ++count;
    return count;
}

bool GameUtility::LastValue(std::string_view src, int& value) {
    // Set before parsing, so value is -1 on a false return and also when ToListIDs throws.
    value = -1;
    if (src.empty()) return false;
    const auto ids = ToListIDs(src);
    if (ids.empty()) return false;
    value = ids.back();
    return true;
}

void GameUtility::AppendAsList(std::string& src, int id) {
    if (!src.empty()) src += ",";
    src += std::to_string(id);
}

std::pair<int, int> GameUtility::GetIndexInPicture(const std::vector<int>& slices, int stageIndex) {
    auto slice = [&](size_t i) {
        if (i >= slices.size()) throw std::out_of_range("The level has no slice for stage " + std::to_string(i));
        return slices[i];
    };
    // Slices are heights in rows of 32 entries. With {10, 12, 10}, stage 0 gets [704, 1024), stage
    // 1 [320, 704) and stage 2 [0, 320); the ranges meet only if the heights add up to 32.
    if (slices.size() == 3) {
        switch (stageIndex) {
            case 0: return {1024 - 32 * slice(0), 1024};
            case 1: return {1024 - 32 * (slice(0) + slice(1)), 1024 - 32 * slice(0)};
            case 2: return {0, 32 * slice(2)};
            default: break;
        }
    } else {
        switch (stageIndex) {
            case 0: return {1024 - 32 * slice(0), 1024};
            case 1: return {0, 32 * slice(1)};
            default: break;
        }
    }
    throw std::out_of_range("stageIndex " + std::to_string(stageIndex) + " is outside the level's stages");
}

int GameUtility::IndexOfBaseColor(const Color& color) {
    for (int i = 0; i < Const::PALETTE_SIZE; ++i)
        if (ColorMath::Approx(Const::BASE_COLORS[static_cast<size_t>(i)], color, 0.001f)) return i;
    QLogger::LogError("Unable to find base color " + ColorToString(color));
    // A miss is logged, not thrown, and index 5 makes GetOffsetFromPalette return (0, 0.2).
    return 5;
}

Vector2 GameUtility::GetOffsetFromPalette(const Color& color) {
    const int i = IndexOfBaseColor(color);
    // Five entries to a row, each 0.2 wide and high: index 7 gives (0.4, 0.2).
    return {static_cast<float>(i % 5) * 0.2f, static_cast<float>(i / 5) * 0.2f};
}

Color GameUtility::GetSimilarColorFromPalette(const Color& color) {
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < Const::BASE_COLORS.size(); ++i) {
        const float distance = ColorMath::AmplitudeBetween(Const::BASE_COLORS[i], color);
        // The strict comparison keeps the earliest entry on a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return Const::BASE_COLORS[best];
}

}  // namespace Main::Scripts::Gameplay::Utilities
