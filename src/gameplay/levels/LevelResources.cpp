/*
 * Loads levels, pictures, themes and shuffle tables from JSON files below a root folder. A
 * resource path is turned into a file name, the file is read whole, and its text is parsed, read
 * by LevelJson and, for a level, checked as a whole before it is handed out. Parsed levels and
 * pictures are kept for the whole process together with their text and reused only while the text
 * is the same. A background thread can fill those two stores early, so one mutex guards both; the
 * maps inside a LevelResources object have no lock here and are left alone by that thread.
 */
#include "gameplay/levels/LevelResources.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sstream>
#include <thread>

#include "platform/assets/DataAssets.h"
#include "platform/core/Exceptions.h"
#include "platform/core/JsonText.h"
#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"

namespace Main::Scripts::Structures::LevelMap {

using CellType = StageData::CellType;

namespace {

[[noreturn]] void Refuse(const std::string& file, const std::string& fault) {
    throw AssetFormatException(file + ": " + fault);
}

// Relative, no empty, "." or ".." segment, no backslash: a resource path names a file inside the folder.
bool IsResourcePath(std::string_view path) {
    // A zero character is refused because the operating system would take it as the end of the
    // file name.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t from = 0;
    // Running until from passes the size, not just reaches it, gives a trailing slash its empty
    // last segment: "a/" yields "a" and then "", and is refused. For "Levels/Level_001" from ends
    // at 17, past the 16 characters.
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) slash = path.size();
        const auto segment = path.substr(from, slash - from);
        if (segment.empty() || segment == "." || segment == "..") return false;
        from = slash + 1;
    }
    return true;
}

std::string CellName(size_t stage, const StageData& data, size_t index) {
    // At least 1, so that naming a cell never divides by zero. With a width of 4, index 11 is row
    // 2, column 3.
    const int width = std::max(data.Width, 1);
    return fmt::format("stage {}, cell {} (row {}, column {})", stage, index, static_cast<int>(index) / width,
                       static_cast<int>(index) % width);
}

// Only the three types CheckLevel turns into holes have a name of their own.
const char* TypeName(CellType type) {
    switch (type) {
        case CellType::Key: return "key";
        case CellType::Lock: return "lock";
        case CellType::CoilPair: return "pair";
        default: return "cell";
    }
}

}  // namespace

LevelResources::LevelResources(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path LevelResources::DefaultRoot() { return engine::DataAssets::Root(); }

// The number is padded to at least three digits and longer ones are kept whole: 7 gives Level_007
// and 1234 gives Level_1234.
std::string LevelResources::LevelPath(int levelNumber, bool hard) {
    return fmt::format("Levels/Level_{:03d}{}", levelNumber, hard ? " (Hard)" : "");
}

// A malformed path throws here, in ReadText and Exists alike, whereas a well-formed path without a
// file is an ordinary answer there: no text, or false.
std::filesystem::path LevelResources::FileOf(std::string_view resourcePath) const {
    if (!IsResourcePath(resourcePath))
        throw engine::ArgumentException("\"" + std::string(resourcePath) + "\" is not a resource path");
    return root_ / (std::string(resourcePath) + ".json");
}

bool LevelResources::Exists(std::string_view resourcePath) const {
    // With an error code to fill, a failing file system query counts as "no such file" and does
    // not throw.
    std::error_code error;
    return std::filesystem::is_regular_file(FileOf(resourcePath), error);
}

std::optional<std::string> LevelResources::ReadText(std::string_view resourcePath) const {
    // Binary mode keeps the bytes as they are on disk, without line-end conversion. A file that
    // opens but is empty gives an empty text, not nullopt, and so goes on to the parser.
    std::ifstream in(FileOf(resourcePath), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::optional<LevelJson::Json> LevelResources::ReadJson(std::string_view resourcePath) const {
    auto text = ReadText(resourcePath);
    if (!text) return std::nullopt;
    return ParseText(resourcePath, *text);
}

// The reason filled in by the parser completes the sentence "the file is ...", and the exception
// names the file.
LevelJson::Json LevelResources::ParseText(std::string_view resourcePath, const std::string& text) {
    std::string reason;
    auto json = engine::ParseJson<LevelJson::Json>(text, reason);
    if (!json) Refuse(std::string(resourcePath) + ".json", "the file is " + reason);
    return std::move(*json);
}

namespace {
// Level files already parsed, by file, with the text they were parsed from: loading a level again
// from an unchanged file skips the parse (its picture and checks are still done each time).
struct ParsedLevel {
    // The whole text is kept and compared, so a changed file is parsed again whatever its time
    // stamp says.
    std::string text;
    LevelJson::LevelFields fields;
};
// The limit for each of the two stores, levels and pictures. A store that has reached it is
// emptied completely before the next entry goes in.
constexpr size_t MostLevelsKept = 256;
// Guards ParsedLevels and ParsedPictures both. Being a local static, it is built on first use, so
// it does not depend on the order in which source files are initialised.
std::mutex& ParsedLevelsLock() {
    static std::mutex lock;
    return lock;
}
// Callers must hold ParsedLevelsLock for as long as they use the map or anything found in it.
std::map<std::string, ParsedLevel>& ParsedLevels() {
    static std::map<std::string, ParsedLevel> parsed;
    return parsed;
}
}  // namespace

// The lock is held for the look-up and again for the store, but not while parsing, so a long parse
// on one thread does not hold up the other. Two threads may therefore parse the same file at once;
// the later one replaces the entry. The result is a copy, which LoadLevel is free to move from.
LevelJson::LevelFields LevelResources::ReadLevelFields(std::string_view resourcePath, std::string text) const {
    const std::string key = FileOf(resourcePath).string();
    {
        std::lock_guard lock(ParsedLevelsLock());
        auto found = ParsedLevels().find(key);
        if (found != ParsedLevels().end() && found->second.text == text) return found->second.fields;
    }
    auto json = ParseText(resourcePath, text);
    LevelJson::LevelFields fields;
    // Caught only to put the file name in front. ParseText stays outside the try because its
    // exception already carries the name.
    try {
        fields = LevelJson::ReadLevel(json);
    } catch (const AssetFormatException& error) {
        Refuse(std::string(resourcePath) + ".json", error.what());
    }
    std::lock_guard lock(ParsedLevelsLock());
    if (ParsedLevels().size() >= MostLevelsKept) ParsedLevels().clear();
    // The fields are copied into the store because they are returned as well; the text is no
    // longer needed and is moved.
    ParsedLevels()[key] = {std::move(text), fields};
    return fields;
}

// Null means only that the level has no file. A level that exists but cannot be used throws, with
// the level's file named first even when the fault lies in its picture.
std::shared_ptr<const LevelAsset> LevelResources::LoadLevel(std::string_view resourcePath) const {
    const std::string file = std::string(resourcePath) + ".json";
    auto text = ReadText(resourcePath);
    if (!text) return nullptr;
    LevelJson::LevelFields fields = ReadLevelFields(resourcePath, std::move(*text));
    auto level = std::make_shared<LevelAsset>();
    const auto slash = resourcePath.rfind('/');
    // The last segment of the path: "Levels/Level_007" is named "Level_007".
    level->name = std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    // Tested before LoadPicture, where FileOf would throw an ArgumentException that says nothing
    // of this level.
    if (!IsResourcePath(fields.picturePath))
        Refuse(file, "PictureAsset \"" + fields.picturePath + "\" is not a resource path");
    try {
        level->PictureAsset = LoadPicture(fields.picturePath);
    } catch (const AssetFormatException& error) {
        Refuse(file, std::string("its picture cannot be used: ") + error.what());
    }
    // LoadPicture gives null for an absent file; for a level that is a fault, as CheckLevel and
    // later users need the pixels.
    if (!level->PictureAsset) Refuse(file, "PictureAsset \"" + fields.picturePath + "\" has no file");
    level->Slices = std::make_shared<const std::vector<int>>(std::move(fields.slices));
    level->Stages = std::move(fields.stages);
    level->CoinsReward = fields.coinsReward;
    level->IsHard = fields.isHard;
    level->HideBoostersUI = fields.hideBoostersUI;
    level->DisableRandom = fields.disableRandom;
    // Comes last because it needs slices, stages and picture together, and before the level is
    // returned as const because it may turn cells into holes. The stored fields are those from
    // before this step, so it runs on every load.
    CheckLevel(*level, file);
    return level;
}

// The hard file is tried only when the normal one does not exist. A normal file with a fault
// throws and is not passed over.
std::shared_ptr<const LevelAsset> LevelResources::LoadLevelNumber(int levelNumber) const {
    if (auto level = LoadLevel(LevelPath(levelNumber, false))) return level;
    return LoadLevel(LevelPath(levelNumber, true));
}

// The highest number found, not a count, so gaps do not matter; 0 when the folder cannot be read
// or holds no level.
int LevelResources::LastLevelNumber() const {
    int last = 0;
    std::error_code error;
    // Both the opening and each step report through the error code. A failure midway ends the loop
    // and keeps the highest number seen so far.
    for (std::filesystem::directory_iterator it(root_ / "Levels", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view prefix = "Level_";
        if (name.rfind(prefix, 0) != 0) continue;
        int number = 0;
        const char* from = name.data() + prefix.size();
        const char* to = name.data() + name.size();
        // Stops at the first character that is not a digit: "Level_012 (Hard).json" gives 12 and
        // leaves " (Hard).json". A number too large for an int sets the error and the file is
        // passed over.
        auto [end_, ec] = std::from_chars(from, to, number);
        if (ec != std::errc() || end_ == from) continue;
        const std::string_view rest(end_, static_cast<size_t>(to - end_));
        // The rest must match exactly, which leaves out names such as "Level_12.json.bak".
        // from_chars accepts a minus sign, so the number is also held to 1 or more.
        if ((rest == ".json" || rest == " (Hard).json") && number >= 1) last = std::max(last, number);
    }
    return last;
}

namespace {
// Pictures already parsed, by file, with the text they were parsed from (as the levels).
struct ParsedPicture {
    std::string text;
    std::shared_ptr<const PictureAsset> picture;
};
// Used under ParsedLevelsLock, like the levels.
std::map<std::string, ParsedPicture>& ParsedPictures() {
    static std::map<std::string, ParsedPicture> parsed;
    return parsed;
}

// The lock covers starting and joining the thread, while stop is atomic because the running thread
// reads it without the lock.
struct AheadThread {
    std::mutex lock;
    std::thread thread;
    std::atomic<bool> stop{false};
    // A std::thread destroyed while still joinable ends the program, so the thread is told to stop
    // and waited for.
    ~AheadThread() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};
AheadThread& Ahead() {
    static AheadThread ahead;
    return ahead;
}
// Nothing reads this object; it is there to hand StopParsingAhead to the engine's static resets.
const engine::StaticReset ParsingAheadReset("Levels parsed ahead", engine::ResetStage::Tasks,
                                            &LevelResources::StopParsingAhead);
}  // namespace

// Follows the same steps as ReadLevelFields but hands out a shared pointer, so loaders that find
// the same file unchanged get one and the same picture.
std::shared_ptr<const PictureAsset> LevelResources::ParsePicture(std::string_view resourcePath,
                                                                 const std::string& text) const {
    const std::string key = FileOf(resourcePath).string();
    {
        std::lock_guard lock(ParsedLevelsLock());
        auto found = ParsedPictures().find(key);
        if (found != ParsedPictures().end() && found->second.text == text) return found->second.picture;
    }
    auto json = ParseText(resourcePath, text);
    std::shared_ptr<PictureAsset> picture;
    try {
        picture = std::make_shared<PictureAsset>(LevelJson::ReadPicture(json));
    } catch (const AssetFormatException& error) {
        Refuse(std::string(resourcePath) + ".json", error.what());
    }
    const auto slash = resourcePath.rfind('/');
    // The name has to be set before the picture goes into the store, from where other threads may
    // read it.
    picture->name = std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    std::lock_guard lock(ParsedLevelsLock());
    // Emptying the store drops only its own references; pictures still held by a level stay alive.
    if (ParsedPictures().size() >= MostLevelsKept) ParsedPictures().clear();
    ParsedPictures()[key] = {text, picture};
    return picture;
}

std::shared_ptr<const PictureAsset> LevelResources::LoadPicture(std::string_view resourcePath) const {
    // A path found in this object's own map is answered without touching the file, so a change on
    // disk goes unseen while the entry is there. An absent file is not remembered and is looked
    // for again on the next call.
    if (auto cached = pictures_.find(resourcePath); cached != pictures_.end()) return cached->second;
    auto text = ReadText(resourcePath);
    if (!text) return nullptr;
    auto picture = ParsePicture(resourcePath, *text);
    pictures_.emplace(std::string(resourcePath), picture);
    return picture;
}

// Reads each level and its picture on a background thread just to fill the two stores, so that a
// later LoadLevel finds its parsing done. The whole-level checks are left to that load.
void LevelResources::ParseAllAhead() const {
    AheadThread& ahead = Ahead();
    std::lock_guard lock(ahead.lock);
    // A thread that has finished is still joinable until it is joined, so further calls do nothing
    // until StopParsingAhead has run.
    if (ahead.thread.joinable()) return;
    // StopParsingAhead leaves this true; without the reset a new thread would end before its first
    // level.
    ahead.stop = false;
    // The thread owns a reader built from the root alone, so it neither depends on this object
    // staying alive nor touches its maps. The stop flag can be captured by reference because it
    // belongs to a static.
    ahead.thread = std::thread([reader = LevelResources(root_), &stop = ahead.stop] {
        const int last = reader.LastLevelNumber();
        // The flag is looked at once per level number, so a stop waits for the normal and hard
        // files of the current number at most.
        for (int n = 1; n <= last && !stop; ++n)
            for (const bool hard : {false, true}) {
                const std::string path = LevelPath(n, hard);
                auto text = reader.ReadText(path);
                if (!text) continue;
                try {
                    const auto fields = reader.ReadLevelFields(path, std::move(*text));
                    if (!IsResourcePath(fields.picturePath)) continue;
                    // The returned picture is dropped on purpose; what counts is the entry it
                    // leaves in ParsedPictures.
                    if (auto picture = reader.ReadText(fields.picturePath))
                        reader.ParsePicture(fields.picturePath, *picture);
                } catch (const std::exception&) {
                    // The load of that level says what is wrong, on the game's thread.
                }
            }
    });
}

// Joins while holding the lock, which cannot deadlock because the thread takes only
// ParsedLevelsLock. When it returns the thread is gone, and ParseAllAhead may start a new one.
void LevelResources::StopParsingAhead() {
    AheadThread& ahead = Ahead();
    std::lock_guard lock(ahead.lock);
    if (!ahead.thread.joinable()) return;
    ahead.stop = true;
    ahead.thread.join();
}

std::shared_ptr<const Game::Structures::HandleDifficult::ShuffleInformation> LevelResources::LoadShuffleInformation(
    std::string_view resourcePath) const {
    auto text = ReadText(resourcePath);
    if (!text) return nullptr;
    // Read at every level start: an unchanged file hands back the table parsed last time.
    auto cached = shuffles_.find(resourcePath);
    if (cached != shuffles_.end() && cached->second.text == *text) return cached->second.table;
    const auto json = ParseText(resourcePath, *text);
    std::string reason;
    auto table = Game::Structures::HandleDifficult::ShuffleJson::Parse(json, reason);
    if (!table) Refuse(std::string(resourcePath) + ".json", reason);
    auto shared = std::make_shared<const Game::Structures::HandleDifficult::ShuffleInformation>(std::move(*table));
    // An entry is made only once the table has parsed, so a faulty file throws and leaves any
    // earlier entry as it was.
    if (cached == shuffles_.end()) cached = shuffles_.emplace(std::string(resourcePath), ParsedShuffle{}).first;
    // Replaces text and table together, since the text decides whether the table is still valid.
    // Holders of the former table keep it through their own pointer.
    cached->second = {std::move(*text), shared};
    return shared;
}

// Themes are not kept: each call reads the file again and returns a new object, or null when there
// is no file.
std::shared_ptr<const Game::Definitions::ThemeAsset> LevelResources::LoadTheme(std::string_view resourcePath) const {
    auto json = ReadJson(resourcePath);
    if (!json) return nullptr;
    try {
        auto theme = std::make_shared<Game::Definitions::ThemeAsset>(LevelJson::ReadTheme(*json));
        const auto slash = resourcePath.rfind('/');
        theme->name = std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
        return theme;
    } catch (const AssetFormatException& error) {
        Refuse(std::string(resourcePath) + ".json", error.what());
    }
}

Game::Config::ThemeConfig::Loader LevelResources::ThemeLoader() const {
    // The returned function holds a pointer to this object, which must stay alive and in place for
    // as long as the function is used.
    return [this](const std::string& path) { return LoadTheme(path); };
}

// Throws on the first fault and otherwise returns with the level usable, possibly with some cells
// changed to holes. The steps build on each other: counts come before the stages are walked, and a
// stage's size is settled before its cells are indexed.
void LevelResources::CheckLevel(LevelAsset& level, const std::string& file) {
    if (!level.Slices) Refuse(file, "the level has no slices");
    const auto& slices = *level.Slices;
    const size_t stages = level.Stages.size();
    if (stages < 1 || stages > 3) Refuse(file, fmt::format("the level has {} stages, not 1 to 3", stages));
    if (slices.size() != stages)
        Refuse(file, fmt::format("the level has {} slices for {} stages", slices.size(), stages));
    for (size_t i = 0; i < slices.size(); ++i)
        if (slices[i] < 1) Refuse(file, fmt::format("slice {} is {} rows, not at least 1", i, slices[i]));
    // Summed wide: three huge slices would wrap around to a plausible height.
    const std::int64_t rows = std::accumulate(slices.begin(), slices.end(), std::int64_t{0});
    // Without a picture the height is taken as 32, the only one ReadPicture accepts. Slices of 12,
    // 10 and 10 rows then fit.
    const int pictureHeight = level.PictureAsset ? level.PictureAsset->Height : 32;
    if (rows != pictureHeight)
        Refuse(file, fmt::format("the slices add up to {} rows, not the picture's {}", rows, pictureHeight));

    for (size_t s = 0; s < stages; ++s) {
        StageData& stage = level.Stages[s];
        if (stage.Width < 1 || stage.Height < 1 || stage.Width > MaxStageColumns || stage.Height > MaxStageRows)
            Refuse(file, fmt::format("stage {} is {} x {} cells, not 1 to {} columns by 1 to {} rows, as the screen "
                                     "shows them",
                                     s, stage.Width, stage.Height, MaxStageColumns, MaxStageRows));
        const size_t cells = static_cast<size_t>(stage.Width) * static_cast<size_t>(stage.Height);
        // The loops below index Data up to Width x Height and divide by Width, so both must be
        // settled by now.
        if (stage.Data.size() != cells)
            Refuse(file, fmt::format("stage {} holds {} cells, not Width x Height = {}", s, stage.Data.size(), cells));

        // Keys, locks and pairs would take value ids that no flower on the board ever carries.
        for (size_t i = 0; i < cells; ++i) {
            auto& cell = stage.Data[i];
            if (cell.Type == CellType::Key || cell.Type == CellType::Lock || cell.Type == CellType::CoilPair) {
                engine::Console::LogWarning(
                    fmt::format("{}: {} is a {}, which the board never fills; it becomes a hole", file,
                                CellName(s, stage, i), TypeName(cell.Type)));
                // A hole adds no flowers to the count below and is still accepted as a tube's
                // outlet.
                cell.Type = CellType::Empty;
                cell.Value = -1;
            }
        }

        // For each cell, the index of the tube that empties into it, or -1 for none. It finds two
        // tubes sharing an outlet and lets the message name the first.
        std::vector<int> fedBy(cells, -1);
        std::int64_t flowers = 0;
        for (size_t i = 0; i < cells; ++i) {
            const auto& cell = stage.Data[i];
            const Position at{static_cast<int>(i) / stage.Width, static_cast<int>(i) % stage.Width};
            auto inside = [&](Position p) {
                return p.row >= 0 && p.row < stage.Height && p.column >= 0 && p.column < stage.Width;
            };
            // ReadStage refuses such directions already, but levels can reach this check by other
            // ways, and Step below throws out_of_range on them without naming file or cell.
            if (static_cast<int>(cell.Direction) < 0 || static_cast<int>(cell.Direction) > 3)
                Refuse(file, fmt::format("{}: direction {} is not 0 to 3", CellName(s, stage, i),
                                         static_cast<int>(cell.Direction)));
            switch (cell.Type) {
                case CellType::Coil:
                case CellType::CoilLocked: ++flowers; break;
                case CellType::Tube: {
                    if (cell.Value < 0 || cell.Value > MaxTubeCapacity)
                        Refuse(file, fmt::format("{}: a tube holding {} flowers, not 0 to {}", CellName(s, stage, i),
                                                 cell.Value, MaxTubeCapacity));
                    // A tube counts for its whole capacity, a coil for one: 7 coils and a tube of
                    // 5 make 12 flowers.
                    flowers += cell.Value;
                    const Position outlet = StageData::Step(at, cell.Direction);
                    // Must come before the index is worked out: a column one past the right edge
                    // would otherwise land on the first cell of the next row.
                    if (!inside(outlet))
                        Refuse(file, fmt::format("{}: the tube's outlet is outside the grid", CellName(s, stage, i)));
                    const size_t outletIndex = static_cast<size_t>(outlet.column + stage.Width * outlet.row);
                    const auto outletType = stage.Data[outletIndex].Type;
                    // Other types are accepted, a hole included.
                    if (outletType == CellType::Wall || outletType == CellType::Tube)
                        Refuse(file, fmt::format("{}: the tube's outlet is a {}", CellName(s, stage, i),
                                                 outletType == CellType::Wall ? "wall" : "tube"));
                    if (fedBy[outletIndex] >= 0)
                        Refuse(file, fmt::format("{}: the tube's outlet is fed by the tube of cell {} too",
                                                 CellName(s, stage, i), fedBy[outletIndex]));
                    fedBy[outletIndex] = static_cast<int>(i);
                    break;
                }
                case CellType::PinWall:
                case CellType::PinControl:
                    // Only the position of the guarded cell is checked, not what kind of cell it
                    // is.
                    if (!inside(StageData::PinTarget(at, cell.Type, cell.Direction)))
                        Refuse(file, fmt::format("{}: the pin guards a cell outside the grid", CellName(s, stage, i)));
                    break;
                default: break;
            }
        }
        // Three flowers merge per value id, and every colour of the slice needs one.
        if (flowers % 3 != 0)
            Refuse(file, fmt::format("stage {} has {} flowers, not a multiple of 3, so it could never be cleared", s,
                                     flowers));
        if (level.PictureAsset) {
            // The stage's pixels run from the first index up to but not including the second, in
            // the picture's own pixel order.
            const auto [from, to] = Gameplay::Utilities::GameUtility::GetIndexInPicture(slices, static_cast<int>(s));
            std::vector<bool> seen(level.PictureAsset->Colors.size(), false);
            int colors = 0;
            for (int p = from; p < to; ++p) {
                // Usable as an index into seen without a test, because ReadPicture lets no pixel
                // past the number of colours.
                const auto id = level.PictureAsset->Data[static_cast<size_t>(p)];
                if (!seen[id]) {
                    seen[id] = true;
                    ++colors;
                }
            }
            // Three flowers share a value id, so 12 flowers give 4 ids: a slice of 4 colours
            // passes and one of 5 is refused. More ids than colours is fine.
            if (flowers / 3 < colors)
                Refuse(file, fmt::format("stage {} has {} value ids for the {} colours of its slice, so a colour "
                                         "could never be painted",
                                         s, flowers / 3, colors));
        }
    }
}

}  // namespace Main::Scripts::Structures::LevelMap
