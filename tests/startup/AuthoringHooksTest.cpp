/*
 * Runs the authoring tool that gives a building's childless direct children a colour component,
 * first without its start-up hook and then with it. The tool reaches the component through a
 * replaceable function that the start-up code installs, so the order of clearing, installing and
 * running matters.
 */
#include <gtest/gtest.h>

#include "features/home/HomeBuildingView.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "startup/AuthoringHooks.h"
#include "support/EngineWorld.h"
#include "tools/pictures/TextureSplitter.h"

namespace {

class AuthoringHooksTest : public testing_support::EngineTest {};

TEST_F(AuthoringHooksTest, OnlyTheChildrenWithoutChildrenGetTheBuildingsColourComponent) {
    auto* root = engine::GameObject::Create("Building");
    auto* tools = root->AddComponent<CreatEmptyParentExts>();
    auto child = [&](const char* name, engine::Transform* parent) {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetParent(parent, false);
        return object;
    };
    auto* wall = child("Wall", root->transform());
    auto* roof = child("Roof", root->transform());
    // This child is what rules Roof out, and being a grandchild it is passed over itself.
    auto* tile = child("Tile", roof->transform());

    // The hook is static and may still be set from earlier in the process, so it is cleared to
    // make the exception certain.
    CreatEmptyParentExts::AddColourComponent() = nullptr;
    EXPECT_THROW(tools->AddMaterialBlock(), engine::InvalidOperationException);
    startup::InstallAuthoringHooks();
    tools->AddMaterialBlock();
    tools->AddMaterialBlock();
    EXPECT_EQ(wall->GetComponentsInChildren<MaterialBlockColor>().size(), 1u) << "added once, however often it runs";
    EXPECT_EQ(roof->GetComponent<MaterialBlockColor>(), nullptr);
    EXPECT_EQ(tile->GetComponent<MaterialBlockColor>(), nullptr) << "only direct children";
    EXPECT_EQ(root->GetComponent<MaterialBlockColor>(), nullptr);
}

}  // namespace
