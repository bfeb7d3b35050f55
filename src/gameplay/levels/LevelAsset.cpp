/*
 * Copies a level into one whose stages can be changed, and writes stages out as JSON through
 * LevelJson and an atomic file write. A copy points at the same picture and slices as its source,
 * while its stages and cells are duplicated, so filling or regenerating them leaves the source as
 * it was.
 */
#include "gameplay/levels/LevelAsset.h"

#include <cstdio>

#include "gameplay/levels/LevelJson.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"
#include "platform/storage/FileWrite.h"

namespace Main::Scripts::Structures::LevelMap {

int PictureAsset::GetId(int, int) const { return 0; }

Color PictureAsset::GetColor(int, int) const { return Color{0, 0, 0, 0}; }

std::shared_ptr<Texture2D> PictureAsset::ToTexture2D() const { return nullptr; }

std::string PictureAsset::ColorToHex(const Color& color) {
    auto byte = [](float channel) {
        // Clamped first, then rounded to the nearest step: 0.5 gives 128, written 80, and 1.7
        // gives 255, written FF.
        const float clamped = channel < 0 ? 0 : (channel > 1 ? 1 : channel);
        return static_cast<unsigned>(clamped * 255.0f + 0.5f);
    };
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    return text;
}

std::shared_ptr<LevelAsset> LevelAsset::Clone() const {
    auto copy = std::make_shared<LevelAsset>();
    copy->name = name;
    copy->PictureAsset = PictureAsset;
    copy->Slices = Slices;
    copy->Stages = Stages;
    copy->CoinsReward = CoinsReward;
    copy->IsHard = IsHard;
    copy->HideBoostersUI = HideBoostersUI;
    copy->DisableRandom = DisableRandom;
    return copy;
}

void LevelAsset::RegenerateFlagsAllStages() {
    for (auto& stage : Stages) stage.RegenerateFlags();
}

std::string LevelAsset::GetJson(const std::filesystem::path& folder) const {
    // The name becomes a file name: nothing in it may lead out of the folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        throw engine::ArgumentException("The level name \"" + name + "\" cannot name a file");
    LevelJson::Json stages = LevelJson::Json::array();
    for (const auto& stage : Stages) stages.push_back(LevelJson::StageToJson(stage));
    const std::string text = stages.dump(4);
    // Logged before the write, so the text is still in the log when the write fails and throws.
    engine::Console::LogDebug(text);
    if (std::string error; !engine::WriteFileAtomically(folder / (name + ".json"), text, &error))
        throw engine::Exception(error);
    return text;
}

}  // namespace Main::Scripts::Structures::LevelMap
