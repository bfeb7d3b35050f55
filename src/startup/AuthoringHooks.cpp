/*
 * Gives CreatEmptyParentExts a callback that adds a MaterialBlockColor to a part, unless the part
 * already has one.
 */
#include "startup/AuthoringHooks.h"

#include "features/home/HomeBuildingView.h"
#include "platform/core/Object.h"
#include "tools/pictures/TextureSplitter.h"

namespace startup {

void InstallAuthoringHooks() {
    CreatEmptyParentExts::AddColourComponent() = [](engine::GameObject& part) {
        if (part.GetComponent<MaterialBlockColor>() == nullptr) part.AddComponent<MaterialBlockColor>();
    };
}

}  // namespace startup
