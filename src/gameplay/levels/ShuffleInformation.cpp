/*
 * Looks up the shuffle settings of a stage and converts the table that holds them to and from
 * JSON. Text passes through the text Parse into the Json Parse, whose readers check each member
 * and throw Fault on the first bad one; that becomes a reason string and no table. CopyFromJson
 * and ApplyRemoteValue assign only after a complete parse, so bad input leaves the earlier table
 * whole.
 */
#include "gameplay/levels/ShuffleInformation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "framework/logging/QLogger.h"
#include "platform/core/JsonText.h"
#include "platform/loop/Console.h"

namespace Game::Structures::HandleDifficult {

// The result points into this table's own lists, so it is good only until they are changed or
// replaced. If level 4 lists one stage, stage 0 comes from that entry and stage 1 from Default[1].
const ShuffleInformation::StageShuffleInformation* ShuffleInformation::Find(int level, int stageIndex) const {
    if (stageIndex < 0) return nullptr;
    const auto stage = static_cast<size_t>(stageIndex);
    for (const auto& entry : Data) {
        if (entry.Level != level) continue;
        if (entry.Stages.size() > stage) return &entry.Stages[stage];
        // The first entry for a level decides: a second one with the same number is not consulted,
        // even if it lists more stages.
        break;
    }
    return Default.size() > stage ? &Default[stage] : nullptr;
}

std::string ShuffleInformation::ConvertToJson() const {
    const std::string text = ShuffleJson::ToJson(*this).dump(4);
    engine::Console::Log(text);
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
    // Both lists are replaced together, and only once the whole text has parsed, so the table
    // never mixes old and new halves.
    Default = std::move(parsed->Default);
    Data = std::move(parsed->Data);
}

namespace ShuffleJson {
namespace {

// Thrown by the readers below and caught in the Json Parse, so they can return plain values and
// need no error path of their own.
struct Fault {
    std::string reason;
};

// The reference points into `object`, which must outlive it. `where` grows on the way down, so a
// message reads like "Data[2].Stages[0].RatioShuffle is missing".
const Json& Require(const Json& object, const char* member, const std::string& where) {
    if (!object.is_object()) throw Fault{where + " is not a JSON object"};
    auto it = object.find(member);
    if (it == object.end()) throw Fault{where + "." + member + " is missing"};
    return *it;
}

// A number written as 2.0 is refused too, since JSON parsing stores it as a float. `hi` must not
// be negative, because it is compared as unsigned.
int IntIn(const Json& value, int lo, int hi, const std::string& where) {
    if (!value.is_number_integer()) throw Fault{where + " is not an integer"};
    // Unsigned values are compared before the signed read: 18446744073709551615 would turn into -1
    // there and be reported as such.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
        throw Fault{where + " is " + value.dump() + ", not " + std::to_string(lo) + " to " + std::to_string(hi)};
    const auto wide = value.get<std::int64_t>();
    if (wide < lo || wide > hi)
        throw Fault{where + " is " + std::to_string(wide) + ", not " + std::to_string(lo) + " to " + std::to_string(hi)};
    return static_cast<int>(wide);
}

ShuffleInformation::StageShuffleInformation ReadStage(const Json& json, const std::string& where) {
    ShuffleInformation::StageShuffleInformation stage;
    stage.ShuffleType = static_cast<ShuffleInformation::ShuffleType>(
        IntIn(Require(json, "ShuffleType", where), 0, 3, where + ".ShuffleType"));
    stage.PercentLevelShuffle = IntIn(Require(json, "PercentLevelShuffle", where), 0, 100, where + ".PercentLevelShuffle");
    const Json& ratio = Require(json, "RatioShuffle", where);
    if (!ratio.is_number()) throw Fault{where + ".RatioShuffle is not a number"};
    const double value = ratio.get<double>();
    // NaN fails both range comparisons, so it needs the isfinite test. The upper bound of 3
    // matches StageColoring::DrawSwapCount, which gives no swaps above it.
    if (!std::isfinite(value) || value < 0 || value > 3)
        throw Fault{where + ".RatioShuffle is " + ratio.dump() + ", not 0 to 3"};
    stage.RatioShuffle = static_cast<float>(value);
    return stage;
}

std::vector<ShuffleInformation::StageShuffleInformation> ReadStages(const Json& json, const std::string& where) {
    if (!json.is_array()) throw Fault{where + " is not a list"};
    std::vector<ShuffleInformation::StageShuffleInformation> stages;
    for (size_t i = 0; i < json.size(); ++i) stages.push_back(ReadStage(json[i], where + "[" + std::to_string(i) + "]"));
    return stages;
}

}  // namespace

std::optional<ShuffleInformation> Parse(const Json& json, std::string& reason) {
    try {
        ShuffleInformation table;
        table.Default = ReadStages(Require(json, "Default", "the table"), "Default");
        const Json& data = Require(json, "Data", "the table");
        if (!data.is_array()) throw Fault{"Data is not a list"};
        for (size_t i = 0; i < data.size(); ++i) {
            const std::string where = "Data[" + std::to_string(i) + "]";
            ShuffleInformation::LevelShuffleInformation level;
            level.Level = IntIn(Require(data[i], "Level", where), 0, INT32_MAX, where + ".Level");
            level.Stages = ReadStages(Require(data[i], "Stages", where), where + ".Stages");
            table.Data.push_back(std::move(level));
        }
        reason.clear();
        return table;
    } catch (const Fault& fault) {
        // The half-filled table is dropped with the try block; the caller gets just the reason.
        reason = fault.reason;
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

namespace {
// The float's shortest text read back as a double, so 1.2 is written as 1.2.
double Shortest(float value) {
    // to_chars writes no terminator, so one byte is held back for the zero that strtod needs. A
    // direct cast to double would print 1.2f as 1.2000000476837158.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}
}  // namespace

// The member names must stay the ones Parse requires, or a table written here could not be read
// back.
Json ToJson(const ShuffleInformation& table) {
    auto stages = [](const std::vector<ShuffleInformation::StageShuffleInformation>& list) {
        // Starting from an array makes an empty list come out as [], where a default Json would be
        // null and ReadStages would refuse it.
        Json out = Json::array();
        for (const auto& stage : list)
            out.push_back(Json{{"ShuffleType", static_cast<int>(stage.ShuffleType)},
                               {"PercentLevelShuffle", stage.PercentLevelShuffle},
                               {"RatioShuffle", Shortest(stage.RatioShuffle)}});
        return out;
    };
    Json data = Json::array();
    for (const auto& level : table.Data) data.push_back(Json{{"Level", level.Level}, {"Stages", stages(level.Stages)}});
    return Json{{"Default", stages(table.Default)}, {"Data", std::move(data)}};
}

bool ApplyRemoteValue(std::optional<ShuffleInformation>& target, std::string_view text) {
    std::string reason;
    // Empty text is an error here and is logged, whereas CopyFromJson passes over it silently.
    auto parsed = text.empty() ? std::nullopt : Parse(text, reason);
    if (text.empty()) reason = "the value is empty";
    if (!parsed) {
        QLogger::LogError(std::string("Remote value for key ") + RemoteKey + " ignored: " + reason);
        return false;
    }
    target = std::move(*parsed);
    return true;
}

}  // namespace ShuffleJson
}  // namespace Game::Structures::HandleDifficult
