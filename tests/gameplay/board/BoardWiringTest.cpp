#include <gtest/gtest.h>

#include "support/BoardWorld.h"

using namespace testing_support;

namespace {
using BoardWiringDeathTest = BoardTest;
}  // namespace

// A board piece missing a part or its level controller stops the game where it is set up or first
// serves, naming what is missing, instead of playing on without it.
TEST_F(BoardWiringDeathTest, APieceMissingAPartOrItsHostStopsTheGameNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* grid = engine::GameObject::Create("LooseGrid")->AddComponent<board::GridController>();
    auto* walls = engine::GameObject::Create("Walls")->AddComponent<engine::Tilemap>();
    EXPECT_DEATH(grid->Setup(*controller, grid->transform(),
                             engine::Resources::LoadTemplate(board::BoardContent::GridItemPath), walls, nullptr),
                 "GridController on 'LooseGrid': wired part 'shadow tile map' is missing");

    auto* cell = engine::GameObject::Create("LooseCell")->AddComponent<board::GridItem>();
    EXPECT_DEATH(cell->SetParts(nullptr, nullptr), "GridItem on 'LooseCell': wired part 'collider' is missing");

    // A cell copied from the template by hand, not laid by the grid, has no host to serve.
    auto* copy = board::BoardRuntime::Spawn<board::GridItem>(
        engine::Resources::LoadTemplate(board::BoardContent::GridItemPath), nullptr, {});
    ASSERT_NE(copy, nullptr);
    EXPECT_DEATH(copy->SetType(StageData::CellType::Empty), "wired part 'board host' is missing");
}
