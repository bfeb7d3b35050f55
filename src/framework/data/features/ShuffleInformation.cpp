/*
 * Looks up the shuffle settings for a level's stage and converts the table to and from JSON.
 * Reading is strict: text is parsed, then each member is checked for presence, type and range, and
 * the first bad one throws a DecodeError naming its place. Parse turns that error into an empty
 * result with a reason, which CopyFromJson logs while keeping the table it had. A table is
 * therefore taken over whole or not at all.
 */
#include "framework/data/features/ShuffleInformation.h"

#include <cmath>
#include <cstdint>

#include "framework/logging/QLogger.h"
#include "platform/core/JsonText.h"
#include "platform/loop/Console.h"

namespace Game::Structures::HandleDifficult {

const ShuffleInformation::StageShuffleInformation* ShuffleInformation::Find(int level, int stageIndex) const {
    // Must come before the cast, which would turn -1 into a huge index.
    if (stageIndex < 0) return nullptr;
    const auto stage = static_cast<size_t>(stageIndex);
    for (const auto& entry : Data) {
        if (entry.Level != level) continue;
        // An entry with too few stages falls back to Default for the missing ones: with 2 stages
        // listed, stage 1 comes from the entry and stage 2 from Default[2]. Only the first entry
        // for a level counts; a duplicate further on is not consulted.
        if (entry.Stages.size() > stage) return &entry.Stages[stage];
        break;
    }
    return Default.size() > stage ? &Default[stage] : nullptr;
}

std::string ShuffleInformation::ConvertToJson() const {
    const std::string text = ShuffleJson::ToJson(*this).dump(4);
    engine::Console::LogDebug(text);
    return text;
}

void ShuffleInformation::CopyFromJson(std::string_view json) {
    if (json.empty()) return;
    std::string reason;
    auto parsed = ShuffleJson::Parse(json, reason);
    if (!parsed) {
        QLogger::LogError("Shuffle table not copied: " + reason);
        return;
    }
    // Reached only after the whole text has been accepted, so both lists change together.
    Default = std::move(parsed->Default);
    Data = std::move(parsed->Data);
}

namespace ShuffleJson {
namespace {

using Kestro::Json::DecodeError;

[[noreturn]] void Fail(const std::string& reason) { throw DecodeError(reason); }

// The returned reference points into object and is valid only as long as that object lives.
const Json& Require(const Json& object, const char* member, const std::string& where) {
    if (!object.is_object()) Fail(where + " is not a JSON object");
    auto it = object.find(member);
    if (it == object.end()) Fail(where + "." + member + " is missing");
    return *it;
}

int IntIn(const Json& value, int lo, int hi, const std::string& where) {
    if (!value.is_number_integer()) Fail(where + " is not an integer");
    // Tested before the signed read, where an unsigned value above the 64-bit signed range would
    // wrap: 18446744073709551615 would come out as -1. The cast of hi needs hi to be zero or more.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
        Fail(where + " is " + value.dump() + ", not " + std::to_string(lo) + " to " + std::to_string(hi));
    const auto wide = value.get<std::int64_t>();
    if (wide < lo || wide > hi)
        Fail(where + " is " + std::to_string(wide) + ", not " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(wide);
}

ShuffleInformation::StageShuffleInformation ReadStage(const Json& json, const std::string& where) {
    ShuffleInformation::StageShuffleInformation stage;
    // The range check comes first, so the cast only sees 0 to 3.
    stage.ShuffleType = static_cast<ShuffleInformation::ShuffleType>(
        IntIn(Require(json, "ShuffleType", where), 0, 3, where + ".ShuffleType"));
    stage.PercentLevelShuffle =
        IntIn(Require(json, "PercentLevelShuffle", where), 0, 100, where + ".PercentLevelShuffle");
    const Json& ratio = Require(json, "RatioShuffle", where);
    if (!ratio.is_number()) Fail(where + ".RatioShuffle is not a number");
    const double value = ratio.get<double>();
    // The finite test is needed because NaN compares false with both bounds and would pass them.
    // Whole numbers such as 2 are accepted here, unlike fractions in the integer members.
    if (!std::isfinite(value) || value < 0 || value > 3)
        Fail(where + ".RatioShuffle is " + ratio.dump() + ", not 0 to 3");
    stage.RatioShuffle = static_cast<float>(value);
    return stage;
}

std::vector<ShuffleInformation::StageShuffleInformation> ReadStages(const Json& json, const std::string& where) {
    if (!json.is_array()) Fail(where + " is not a list");
    std::vector<ShuffleInformation::StageShuffleInformation> stages;
    // The path grows with the nesting, so an error names the exact spot, such as
    // "Data[2].Stages[0].RatioShuffle".
    for (size_t i = 0; i < json.size(); ++i)
        stages.push_back(ReadStage(json[i], where + "[" + std::to_string(i) + "]"));
    return stages;
}

}  // namespace

ShuffleInformation Read(const Json& json) {
    ShuffleInformation table;
    table.Default = ReadStages(Require(json, "Default", "the table"), "Default");
    const auto data = json.find("Data");
    // Data may be left out, which gives a table with defaults only; Default is required, though
    // its list may be empty.
    if (data == json.end()) return table;
    if (!data->is_array()) Fail("Data is not a list");
    for (size_t i = 0; i < data->size(); ++i) {
        const std::string where = "Data[" + std::to_string(i) + "]";
        ShuffleInformation::LevelShuffleInformation level;
        level.Level = IntIn(Require((*data)[i], "Level", where), 0, INT32_MAX, where + ".Level");
        level.Stages = ReadStages(Require((*data)[i], "Stages", where), where + ".Stages");
        table.Data.push_back(std::move(level));
    }
    return table;
}

std::optional<ShuffleInformation> Parse(const Json& json, std::string& reason) {
    try {
        ShuffleInformation table = Read(json);
        reason.clear();
        return table;
    } catch (const Kestro::Json::DecodeError& fault) {
        // Only decode errors become a reason; other exceptions pass on to the caller.
        reason = fault.what();
        return std::nullopt;
    }
}

std::optional<ShuffleInformation> Parse(std::string_view text, std::string& reason) {
    auto json = engine::ParseJson<Json>(text, reason);
    if (!json) {
        reason = "the text is " + reason;
        return std::nullopt;
    }
    return Parse(*json, reason);
}

Json ToJson(const ShuffleInformation& table) {
    auto stages = [](const std::vector<ShuffleInformation::StageShuffleInformation>& list) {
        Json out = Json::array();
        for (const auto& stage : list)
            out.push_back(Json{{"ShuffleType", static_cast<int>(stage.ShuffleType)},
                               {"PercentLevelShuffle", stage.PercentLevelShuffle},
                               {"RatioShuffle", Kestro::Json::Encode(stage.RatioShuffle)}});
        return out;
    };
    Json data = Json::array();
    for (const auto& level : table.Data) data.push_back(Json{{"Level", level.Level}, {"Stages", stages(level.Stages)}});
    // Uses the member names that Read looks up, so the two must change together. Data is written
    // even when empty.
    return Json{{"Default", stages(table.Default)}, {"Data", std::move(data)}};
}

}  // namespace ShuffleJson
}  // namespace Game::Structures::HandleDifficult
