/*
 * Checks that loading a resource asset by runtime key reaches the asset loader once however many
 * requests are made, and that a path serves when no key is set. The fixture empties the static
 * loader and key helper before each test, then registers one template under a path and a key that
 * names that path.
 */
#include "framework/resources/AssetKeyHelper.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetLoader.h"
#include "support/EngineWorld.h"

using namespace Kestro;

namespace {
class ResourceLoadTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        engine::AssetLoader::Clear();
        AssetKey::AssetKeyHelper::Clear();
        engine::Resources::RegisterTemplate("UI/Panels/Win", [](engine::GameObject&) {});
        engine::AssetLoader::RegisterKey("win-key", "UI/Panels/Win");
    }
};
}  // namespace

TEST_F(ResourceLoadTest, AKeyIsLoadedOnceAndSharedByEveryRequest) {
    Data::ResourceAsset asset;
    asset.AssetReference.RuntimeKey = "win-key";
    auto first = asset.LoadAsync();
    // Asked for before the first request has been run, so it must share that load instead of
    // starting a second.
    auto second = asset.LoadAsync();
    RunUntilDone(first);
    RunUntilDone(second);
    ASSERT_NE(first.Result(), nullptr);
    EXPECT_EQ(first.Result(), second.Result());
    auto third = asset.LoadAsync();
    EXPECT_TRUE(third.IsCompleted());  // loaded already: at once
    EXPECT_EQ(engine::AssetLoader::LoadCount("win-key"), 1);
}

TEST_F(ResourceLoadTest, APathIsUsedWithoutAKeyAndAMissOnBothIsLogged) {
    Data::ResourceAsset byPath;
    byPath.ResourcePath = "UI/Panels/Win";
    auto found = byPath.LoadAsync();
    EXPECT_EQ(found.Result()->Path(), "UI/Panels/Win");

    Data::ResourceAsset missing;
    missing.ResourcePath = "UI/Panels/Nowhere";
    auto none = missing.LoadAsync();
    EXPECT_EQ(none.Result(), nullptr);
    EXPECT_TRUE(console->Contains("[ResourceAsset] Load failed: UI/Panels/Nowhere"));
}
