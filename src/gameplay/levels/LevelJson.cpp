/*
 * Converts levels, stages, pictures and themes to and from JSON. The readers pull each member
 * through a few strict helpers that throw on the first fault, with a text saying where it was
 * found. What is checked here is a value on its own or within one picture; whether slices, stages
 * and picture fit together is left to LevelResources::CheckLevel. The writers build ordered JSON
 * with the same member names the readers expect, and Format turns it into text by choosing a
 * layout for each container.
 */
#include "gameplay/levels/LevelJson.h"

#include <limits>

#include "gameplay/levels/Const.h"

namespace Main::Scripts::Structures::LevelMap::LevelJson {

using Definitions::Const;
using Definitions::FlagItem;

namespace {

// An empty place gives the bare fault, as for the members of the level itself; otherwise the text
// reads like "stage 0, cell 17: Type is missing".
[[noreturn]] void Fault(const std::string& where, const std::string& what) {
    throw AssetFormatException(where.empty() ? what : where + ": " + what);
}

// An absent member gives null, so the caller decides between a fault and a fallback. A member
// written as JSON null is present and then fails the type check. The pointer leads into the object
// and lasts no longer than it.
const Json* Member(const Json& object, const char* member, const std::string& where) {
    if (!object.is_object()) Fault(where, "is not a JSON object");
    auto it = object.find(member);
    return it == object.end() ? nullptr : &*it;
}

// Only whole numbers pass: 2.0 is a floating-point number to the JSON library and is refused, not
// truncated.
int AsInt(const Json& value, const char* member, const std::string& where) {
    if (!value.is_number_integer()) Fault(where, std::string(member) + " is not an integer");
    // Read as unsigned, a number past the signed range would come back negative.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<int>::max())
        Fault(where, std::string(member) + " is out of range");
    // Anything that was unsigned is now known to fit an int, so this read cannot wrap; the test
    // below is for signed numbers, such as -3000000000.
    const auto wide = value.get<std::int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        Fault(where, std::string(member) + " is out of range");
    return static_cast<int>(wide);
}

}  // namespace

int ReadInt(const Json& object, const char* member, const std::string& where) {
    const Json* value = Member(object, member, where);
    if (value == nullptr) Fault(where, std::string(member) + " is missing");
    return AsInt(*value, member, where);
}

// The fallback stands in for an absent member only; one that is present but wrong still throws.
int ReadIntOr(const Json& object, const char* member, int fallback, const std::string& where) {
    const Json* value = Member(object, member, where);
    return value == nullptr ? fallback : AsInt(*value, member, where);
}

bool ReadBoolOr(const Json& object, const char* member, bool fallback, const std::string& where) {
    const Json* value = Member(object, member, where);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) Fault(where, std::string(member) + " is not true or false");
    return value->get<bool>();
}

std::string ReadStringOr(const Json& object, const char* member, const std::string& fallback,
                         const std::string& where) {
    const Json* value = Member(object, member, where);
    if (value == nullptr) return fallback;
    if (!value->is_string()) Fault(where, std::string(member) + " is not a text");
    return value->get<std::string>();
}

// Returns a reference into the object, not a copy, so the JSON passed in must outlive its use.
const Json& ReadArray(const Json& object, const char* member, const std::string& where) {
    const Json* value = Member(object, member, where);
    if (value == nullptr) Fault(where, std::string(member) + " is missing");
    if (!value->is_array()) Fault(where, std::string(member) + " is not a list");
    return *value;
}

// Type is required in each cell, while the other members fall back to the defaults of CellData.
// The number of cells is not compared with Width x Height here; CheckLevel does that before it
// indexes them.
StageData ReadStage(const Json& json, const std::string& where) {
    StageData stage;
    stage.Width = ReadInt(json, "Width", where);
    stage.Height = ReadInt(json, "Height", where);
    stage.RandomCoils = ReadStringOr(json, "RandomCoils", "", where);
    stage.LockedCoils = ReadStringOr(json, "LockedCoils", "", where);
    stage.Tutorial = ReadStringOr(json, "Tutorial", "", where);
    const Json& cells = ReadArray(json, "Data", where);
    stage.Data.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        // Extends the place for each cell, so a fault deep in a stage names both the stage and the
        // cell index.
        const std::string at = where + ", cell " + std::to_string(i);
        const Json& cell = cells[i];
        StageData::CellData data;
        const int type = ReadInt(cell, "Type", at);
        // The number is tested before the cast, so a CellType read from a file is one of its ten
        // named values; Direction below is treated the same way.
        if (type < 0 || type > 9) Fault(at, "Type " + std::to_string(type) + " is not a cell type (0 to 9)");
        data.Type = static_cast<StageData::CellType>(type);
        data.Value = ReadIntOr(cell, "Value", -1, at);
        const int direction = ReadIntOr(cell, "Direction", 0, at);
        if (direction < 0 || direction > 3) Fault(at, "Direction " + std::to_string(direction) + " is not 0 to 3");
        data.Direction = static_cast<StageData::Direction>(direction);
        data.String = ReadStringOr(cell, "String", "", at);
        const int flag = ReadIntOr(cell, "Flag", 0, at);
        if (flag < 0 || flag > 3) Fault(at, "Flag " + std::to_string(flag) + " is not 0 to 3");
        data.Flag = static_cast<FlagItem>(flag);
        stage.Data.push_back(std::move(data));
    }
    return stage;
}

// The picture path, Slices, Stages and CoinsReward must be there; the three switches are false
// when absent. The first fault met ends the reading, and nothing of a partly read level reaches
// the caller.
LevelFields ReadLevel(const Json& json) {
    LevelFields level;
    if (!json.is_object()) Fault("", "the level is not a JSON object");
    const Json* picture = Member(json, "PictureAsset", "");
    // Absent, not a text and empty all get the same fault, since none of them gives the loader a
    // path to resolve.
    if (picture == nullptr || !picture->is_string() || picture->get<std::string>().empty())
        Fault("", "PictureAsset does not name a picture");
    level.picturePath = picture->get<std::string>();
    const Json& slices = ReadArray(json, "Slices", "");
    // Each slice is only known to be an int here; zero and negative counts get through to
    // CheckLevel.
    for (size_t i = 0; i < slices.size(); ++i) level.slices.push_back(AsInt(slices[i], "Slices", ""));
    const Json& stages = ReadArray(json, "Stages", "");
    for (size_t i = 0; i < stages.size(); ++i)
        level.stages.push_back(ReadStage(stages[i], "stage " + std::to_string(i)));
    level.coinsReward = ReadInt(json, "CoinsReward", "");
    level.isHard = ReadBoolOr(json, "IsHard", false, "");
    level.hideBoostersUI = ReadBoolOr(json, "HideBoostersUI", false, "");
    level.disableRandom = ReadBoolOr(json, "DisableRandom", false, "");
    return level;
}

// Colors is read before Data because each pixel is checked against the number of colours. The name
// stays empty; LevelResources::ParsePicture sets it from the path.
PictureAsset ReadPicture(const Json& json) {
    PictureAsset picture;
    if (!json.is_object()) Fault("", "the picture is not a JSON object");
    picture.Width = ReadInt(json, "Width", "");
    picture.Height = ReadInt(json, "Height", "");
    if (picture.Width != 32 || picture.Height != 32)
        Fault("", "the picture is " + std::to_string(picture.Width) + " x " + std::to_string(picture.Height) +
                      ", not 32 x 32");
    const Json& colors = ReadArray(json, "Colors", "");
    // At most 256 colours keeps the highest index at 255, which is what lets a pixel be stored in
    // one byte.
    if (colors.empty() || colors.size() > 256) Fault("", "Colors must hold 1 to 256 entries");
    for (size_t i = 0; i < colors.size(); ++i) {
        // An entry that is not a text takes the same -1 as an unknown colour, so one test below
        // refuses both.
        const int index = colors[i].is_string() ? Const::IndexOfHex(colors[i].get<std::string>()) : -1;
        if (index < 0) Fault("", "Colors[" + std::to_string(i) + "] is not a palette colour as upper-case RGB hex");
        picture.Colors.push_back(Const::BASE_COLORS[static_cast<size_t>(index)]);
    }
    const Json& data = ReadArray(json, "Data", "");
    // 1024 is 32 x 32, the only size let through above.
    if (data.size() != 1024) Fault("", "Data holds " + std::to_string(data.size()) + " pixels, not 1024");
    picture.Data.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        const int index = AsInt(data[i], "Data", "");
        // With 5 colours the indices 0 to 4 pass and 5 is refused, so later look-ups in Colors by
        // pixel need no test of their own.
        if (index < 0 || index >= static_cast<int>(colors.size()))
            Fault("", "Data[" + std::to_string(i) + "] = " + std::to_string(index) + " is not an index into Colors");
        picture.Data.push_back(static_cast<std::uint8_t>(index));
    }
    return picture;
}

// Absent members become empty texts, so only a wrong type or a non-object is a fault. The name is
// not part of the JSON; LoadTheme sets it.
Game::Definitions::ThemeAsset ReadTheme(const Json& json) {
    Game::Definitions::ThemeAsset theme;
    if (!json.is_object()) Fault("", "the theme is not a JSON object");
    theme.tileRule = ReadStringOr(json, "tileRule", "", "");
    theme.shadowRule = ReadStringOr(json, "shadowRule", "", "");
    theme.sprTile = ReadStringOr(json, "sprTile", "", "");
    theme.sprSlot = ReadStringOr(json, "sprSlot", "", "");
    theme.sprBackground = ReadStringOr(json, "sprBackground", "", "");
    return theme;
}

// Writes every member, even those at their default, so ReadStage gets the same stage back without
// relying on its fallbacks.
Json StageToJson(const StageData& stage) {
    // Started as an explicit array, because a default Json is null and a stage without cells would
    // then fail ReadArray.
    Json cells = Json::array();
    for (const auto& cell : stage.Data) {
        cells.push_back(Json{{"Type", static_cast<int>(cell.Type)},
                             {"Value", cell.Value},
                             {"Direction", static_cast<int>(cell.Direction)},
                             {"String", cell.String},
                             {"Flag", static_cast<int>(cell.Flag)}});
    }
    return Json{{"Width", stage.Width},
                {"Height", stage.Height},
                {"RandomCoils", stage.RandomCoils},
                {"LockedCoils", stage.LockedCoils},
                {"Tutorial", stage.Tutorial},
                {"Data", std::move(cells)}};
}

// The path comes from the caller because the asset keeps the loaded picture and not where it came
// from. The level's name is not written either.
Json LevelToJson(const LevelAsset& level, const std::string& picturePath) {
    Json stages = Json::array();
    for (const auto& stage : level.Stages) stages.push_back(StageToJson(stage));
    Json slices = Json::array();
    // Without slices the list is written empty, which ReadLevel accepts and CheckLevel refuses.
    if (level.Slices)
        for (int slice : *level.Slices) slices.push_back(slice);
    return Json{
        {"PictureAsset", picturePath},         {"Slices", std::move(slices)}, {"Stages", std::move(stages)},
        {"CoinsReward", level.CoinsReward},    {"IsHard", level.IsHard},      {"HideBoostersUI", level.HideBoostersUI},
        {"DisableRandom", level.DisableRandom}};
}

Json PictureToJson(const PictureAsset& picture) {
    Json colors = Json::array();
    // The first six of the eight digits are red, green and blue. Alpha is cut off because
    // ReadPicture looks colours up by RGB hex alone.
    for (const auto& color : picture.Colors) colors.push_back(PictureAsset::ColorToHex(color).substr(0, 6));
    Json data = Json::array();
    for (auto index : picture.Data) data.push_back(static_cast<int>(index));
    return Json{
        {"Width", picture.Width}, {"Height", picture.Height}, {"Colors", std::move(colors)}, {"Data", std::move(data)}};
}

Json ThemeToJson(const Game::Definitions::ThemeAsset& theme) {
    return Json{{"tileRule", theme.tileRule},
                {"shadowRule", theme.shadowRule},
                {"sprTile", theme.sprTile},
                {"sprSlot", theme.sprSlot},
                {"sprBackground", theme.sprBackground}};
}

namespace {

bool IsScalar(const Json& value) { return !value.is_structured(); }

// True for a scalar and for a container whose items are all scalars, an empty one included. A cell
// is a leaf; a stage is not, because of its Data list.
bool IsLeaf(const Json& value) {
    if (!value.is_structured()) return true;
    for (const auto& item : value)
        if (!IsScalar(item)) return false;
    return true;
}

// Puts the value on one line. Write calls it for leaves only, so the recursion goes no deeper than
// their items.
void WriteCompact(const Json& value, std::string& out) {
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    const bool object = value.is_object();
    out += object ? "{" : "[";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        // Keys exist only in objects, and passing them through dump quotes and escapes them as it
        // does texts.
        if (object) out += Json(it.key()).dump() + ": ";
        WriteCompact(it.value(), out);
    }
    out += object ? "}" : "]";
}

// The caller has already written whatever stands before the value on its line, so the first line
// gets no indent here; later lines do.
void Write(const Json& value, int indent, std::string& out) {
    const std::string pad(static_cast<size_t>(indent), ' ');
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    // The limit of 32 is for arrays alone: a list of 32 numbers stays on one line and one of 33 is
    // broken up, while an object of scalars stays on one line at any size.
    if (value.empty() || (IsLeaf(value) && !(value.is_array() && value.size() > 32))) {
        WriteCompact(value, out);
        return;
    }
    if (value.is_array() && IsLeaf(value)) {
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            // The break follows items 31, 63 and so on, and the next item starts a line with the
            // indent. For 40 items that makes lines of 32 and 8. The last item gets no separator,
            // so 64 items leave no blank line before the bracket.
            if (i % 32 == 0) out += inner;
            out += value[i].dump();
            if (i + 1 < value.size()) out += (i % 32 == 31) ? ",\n" : ", ";
        }
        out += "\n" + pad + "]";
        return;
    }
    // What is left holds at least one container, so each item gets its own line and picks its own
    // layout one level deeper.
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (object) out += Json(it.key()).dump() + ": ";
        Write(it.value(), indent + 2, out);
    }
    out += "\n" + pad + (object ? "}" : "]");
}

}  // namespace

std::string Format(const Json& json) {
    std::string out;
    Write(json, 0, out);
    out += "\n";
    return out;
}

}  // namespace Main::Scripts::Structures::LevelMap::LevelJson
