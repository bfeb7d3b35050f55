/*
 * Turns the words of one petalpaint-tools command into output files, lines on `out` and `err`, and
 * an exit status. RunToolsCommand picks the command, Parse sorts its words, and the command's
 * function checks them before it does any work. Most commands then put their level, image or sizes
 * into the shared Input(), call OpenScene, whose single engine step starts the components that use
 * them, and find a component to read results from. Input() therefore has to be filled before
 * OpenScene, and CloseScene empties it again. Faults travel as exceptions, which RunToolsCommand
 * turns into one line and a status.
 */
#include "tools/cli/ToolsCommand.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "gameplay/levels/LevelJson.h"
#include "gameplay/levels/LevelResources.h"
#include "gameplay/utilities/GameUtility.h"
#include "platform/async/TaskRunner.h"
#include "platform/core/LogSafe.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Png.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Screen.h"
#include "tools/cli/CommandLine.h"
#include "tools/colors/ColorLimiter.h"
#include "tools/colors/KMeansClustering.h"
#include "tools/files/OutputFiles.h"
#include "tools/floodfill/FloodFill.h"
#include "tools/levels/ToolBuildLevel.h"
#include "tools/painters/CustomPaint.h"
#include "tools/painters/GameWinEffect.h"
#include "tools/painters/PetalBoards.h"
#include "tools/pictures/ContactSheet.h"
#include "tools/pictures/TextureSplitter.h"
#include "tools/scenes/AuthoringScenes.h"

namespace Tools {

namespace fs = std::filesystem;
using Main::Scripts::Structures::LevelMap::AssetFormatException;
using Main::Scripts::Structures::LevelMap::LevelAsset;
using Main::Scripts::Structures::LevelMap::LevelResources;

namespace {

// Source images for colour limiting: a pass costs pixels x colours distances.
constexpr int MaxSourceSide = 512;
// Keeps a flood run bounded: Flood's frame limit grows with width x height, and at 64 x 64 it is
// already 53334 frames.
constexpr int MaxFloodSide = 64;
// Seconds of game time in one frame of Paint's last run. The painter's fill delay is set to the
// same value, so a delay lasts one frame, and a slice move of one second takes 20.
constexpr float SliceFrameStep = 0.05f;
// The largest --size side for the two commands that hand their picture to the installed frame
// writer.
constexpr int MaxShotSide = 8192;
// The win effect's pop ends after two phases.
constexpr int WinEffectEndMs = static_cast<int>(GameWinEffect::PhaseDuration * 2000.0f + 0.5f);

// A local static, built on the first call, so SetFrameWriter may run at any point of the program's
// start. It stays empty until then, and the commands that draw a frame test it before they touch
// their target.
FrameWriter& InstalledFrameWriter() {
    static FrameWriter writer;
    return writer;
}

// Bad input: one line, status 2.
class UsageError : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// Goes to `out` when asked for, and to `err` with status 2 when the program is run without a
// command.
constexpr const char* Usage =
    "usage: petalpaint-tools COMMAND [OPTIONS]   (COMMAND --help for its options; --version)\n"
    "  colorlimit IN.png -k K -o OUT.png   reduce an image to K colours (also writes OUT.json, a picture)\n"
    "  split LEVEL -o DIR                  one PNG per stage slice of the level's picture\n"
    "  level dump LEVEL                    each stage grid as text, the exit row first\n"
    "  level validate LEVEL                every check the game makes when it loads the level\n"
    "  paint LEVEL -o DIR                  the petal-board prototypes' frames as PNGs\n"
    "  floodfill --seed N -o DIR           the flood-fill experiment's frames as PNGs\n"
    "  wineffect LEVEL -o OUT.png          the win effect's pop of the level picture, as a screenshot\n"
    "  contactsheet PNG... -o OUT.png      a labelled grid of screenshots\n"
    "  paintkit LEVEL -o DIR               the paint-kit petal board, empty and filled, and its cells\n"
    "  pixels IN.png -o OUT.json           the pixel reader's colours of an image, column by column\n"
    "  fitcamera LEVEL -o OUT.png          a camera framed on the level picture's sprite, as a screenshot\n";

// Also the list of known commands: RunToolsCommand refuses a name that has no entry here. The
// limits in these texts are typed by hand, so a change to a constant such as MaxSourceSide or
// MaxFloodSide has to be made here too.
const std::map<std::string, std::string, std::less<>> Help = {
    {"colorlimit",
     "usage: petalpaint-tools colorlimit IN.png -k K -o OUT.png [--seed N] [--force]\n"
     "Reduces IN.png (at most 512 x 512) to K colours (1 to 256, at most its distinct colours) by k-means.\n"
     "Writes the reduced image to OUT.png and a picture asset (palette and per-pixel indices, the bottom\n"
     "row first) beside it as OUT.json. --seed fixes the random start; --force writes over existing files.\n"},
    {"split",
     "usage: petalpaint-tools split LEVEL -o DIR [--resources DIR] [--force]\n"
     "       petalpaint-tools split --image IN.png -o DIR [--force]\n"
     "Writes the level picture's stage slices as DIR/Slice_1.png (the top slice), Slice_2.png, ...\n"
     "With --image, splits an image (at most 512 x 512) into three bands of 42, 42 and 44 rows of a\n"
     "128-row picture, from the top (other heights take the same fractions of 128 rows).\n"},
    {"level",
     "usage: petalpaint-tools level dump|validate LEVEL [--resources DIR]\n"
     "dump: each stage grid, one character a cell (0 empty, 1 flower, x wall, T tube, ? locked flower,\n"
     "~ other), the exit row first. validate: loads the level as the game does; status 1 and the\n"
     "reason when the game would refuse it, warnings for what it would mend.\n"},
    {"paint",
     "usage: petalpaint-tools paint LEVEL -o DIR [--seed N] [--resources DIR] [--force]\n"
     "Writes the petal board before and after it is filled (Board_Empty.png, Board_Filled.png), the\n"
     "picture texture it loads (Texture.png) and the slice painter's texture after it has painted the\n"
     "whole picture at once (SlicePainter_Whole.png), one pixel a cell; then the slice painter paints\n"
     "it slice by slice as a level plays and writes SlicePainter_Slice_N.png as each slice is done.\n"},
    {"floodfill",
     "usage: petalpaint-tools floodfill --seed N -o DIR [--size WxH] [--force]\n"
     "Lays out a board (16 x 16 unless told, at most 64 a side) with about a fifth of its tiles black,\n"
     "presses F and writes DIR/Frame_000.png (the board) and one frame per step of the red wave.\n"},
    {"wineffect",
     "usage: petalpaint-tools wineffect LEVEL -o OUT.png [--at MS] [--size WxH] [--resources DIR] [--force]\n"
     "Shows the level's picture on the board, runs the win effect that pops it up onto the screen and\n"
     "writes the screen MS milliseconds into it (0 to 10000; 900, the end of the pop, unless told) as\n"
     "OUT.png, 540 x 960 unless --size says (16 to 8192 a side).\n"},
    {"contactsheet",
     "usage: petalpaint-tools contactsheet PNG... -o OUT.png [--columns N] [--width W] [--force]\n"
     "Shrinks each PNG into a 9:16 cell W pixels wide (216 unless told, 16 to 1080), its file name and\n"
     "size under it, N cells a row (8 unless told, 1 to 64), and writes the grid as OUT.png (at most\n"
     "512 shots and 8192 pixels a side).\n"},
    {"paintkit",
     "usage: petalpaint-tools paintkit LEVEL -o DIR [--seed N] [--resources DIR] [--force]\n"
     "Lays out the paint-kit petal board, one cell a pixel (each turned 0 to 359 degrees and scaled\n"
     "0.55 to 0.65 at random), and writes its colours before and after it is filled (Board_Empty.png,\n"
     "Board_Filled.png, one pixel a cell) and every cell's name, position, turn and scale (Cells.json).\n"},
    {"pixels",
     "usage: petalpaint-tools pixels IN.png -o OUT.json [--force]\n"
     "Reads every pixel of IN.png (at most 512 x 512) with the pixel reader and writes them as\n"
     "{\"width\", \"height\", \"PixelsColor\"}: PixelsColor[x][y] is \"#RRGGBBAA\", y counted from the\n"
     "bottom row, as the texture holds it.\n"},
    {"fitcamera",
     "usage: petalpaint-tools fitcamera LEVEL -o OUT.png [--size WxH] [--resources DIR] [--force]\n"
     "Shows the level's picture as a sprite away from the middle of the scene, frames the main camera\n"
     "on it (orthographic size half the sprite's height, the aspect its width over its height) and\n"
     "writes what the camera sees as OUT.png, 540 x 540 unless --size says (16 to 8192 a side).\n"},
};

// Printed under the help of the commands that take a LEVEL. The three forms it names are the three
// branches of LoadLevel.
const char* kLevelNote =
    "LEVEL is a level number, a resource path (Levels/Level_001) or a level file (its resources\n"
    "folder is the one above the file's folder unless --resources says).\n";

// The sorted words of one command line. Values stay as the text that was typed, keyed by the
// option with its dashes ("--seed"); ranges are checked later, by the command that reads them.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> values;
    bool force = false;
    bool help = false;
};

// Sorts the words from index `from` on; the caller passes 1 to step over the command's own name.
// The callbacks write into `parsed` while Read runs, so both objects only need to live as long as
// this call.
Arguments Parse(const std::vector<std::string>& args, size_t from, std::initializer_list<const char*> valued) {
    Arguments parsed;
    CommandLine line;
    line.Flag("--help,-h", [&parsed] { parsed.help = true; });
    line.Flag("--force", [&parsed] { parsed.force = true; });
    // Registered with `once` set, so "--seed 1 --seed 2" is an error and not a silent choice of
    // one. The lambda keeps the bare pointer `name`, which is enough because it is used only
    // during Read.
    for (const char* name : valued)
        line.Value(
            name, [&parsed, name](const std::string& value) { parsed.values[name] = value; },
            std::string(name) + " needs a value", true);
    // The reader has its own error type. It becomes a UsageError here so that a bad option ends
    // with the same hint at the command's --help as any other bad input.
    try {
        parsed.positional =
            line.Read(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(from), args.end()), true);
    } catch (const CommandLineError& error) {
        throw UsageError(error.what());
    }
    return parsed;
}

// Takes the whole text or nothing. "12px" stops before the end, an empty text has no digits, "+5"
// fails because from_chars accepts no plus sign, and a number too big for int comes back as an
// error code. "-3" does parse, and is then refused by `min` where that is 0 or more. `what` names
// the option or argument in the message.
int ToInt(const std::string& text, const char* what, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || value < min || value > max)
        throw UsageError(fmt::format("{} takes a whole number from {} to {}, not \"{}\"", what, min, max, text));
    return value;
}

// The returned reference points into `a.values`, so it lasts as long as the Arguments do. An
// option given with an empty value counts as present.
const std::string& Required(const Arguments& a, const char* option) {
    auto it = a.values.find(option);
    if (it == a.values.end()) throw UsageError(std::string(option) + " is missing");
    return it->second;
}

// Without --seed the generator is left as it is. The callers seed before OpenScene, because the
// components already start inside it.
void SeedFrom(const Arguments& a) {
    if (auto it = a.values.find("--seed"); it != a.values.end())
        engine::Random::InitState(ToInt(it->second, "--seed", 0, 2147483647));
}

// Resolves the three forms of LEVEL to a resource path under a root folder, then loads that path.
// The root is --resources when given, else two folders up for a level file, else the default root.
// A level that cannot be found is a UsageError; of the loader's own exceptions only
// ArgumentException is turned into one here, and Level relies on catching AssetFormatException
// itself.
std::shared_ptr<const LevelAsset> LoadLevel(const std::string& level, const Arguments& a) {
    std::optional<fs::path> root;
    if (auto it = a.values.find("--resources"); it != a.values.end()) root = fs::path(it->second);
    // The length test keeps a bare ".json" from counting as a file name.
    const bool isFile = level.size() > 5 && level.ends_with(".json");
    std::string resource;
    if (isFile) {
        std::error_code ec;
        // Links and ".." are resolved here and for the root below, because lexically_relative
        // compares the two paths only as text.
        const fs::path file = fs::weakly_canonical(fs::absolute(level), ec);
        if (ec || !fs::is_regular_file(file)) throw UsageError("no level file " + level);
        // For res/Levels/Level_001.json the file's folder is res/Levels and the root becomes res.
        // The path inside it is Levels/Level_001.json, which loads as Levels/Level_001 once the
        // extension is off.
        if (!root) root = file.parent_path().parent_path();
        const fs::path inside = file.lexically_relative(fs::weakly_canonical(fs::absolute(*root)));
        // An empty result means the two paths share no root; a leading ".." means the file lies
        // beside or above the root, as ../other/a.json does.
        if (inside.empty() || *inside.begin() == "..")
            throw UsageError(level + " is not inside the resources folder " + root->string());
        resource = fs::path(inside).replace_extension().generic_string();
    } else if (!level.empty() && level.find_first_not_of("0123456789") == std::string::npos) {
        // Digits only, so the number is checked here: "0" and "12345" are refused with the range 1
        // to 9999 before any folder is looked at.
        resource = LevelResources::LevelPath(ToInt(level, "LEVEL", 1, 9999));
    } else {
        resource = level;
    }
    LevelResources resources(root ? *root : LevelResources::DefaultRoot());
    std::shared_ptr<const LevelAsset> asset;
    try {
        // A null result means no such level. A number or a Levels/Level_ path then gets a second
        // try under the same name with " (Hard)" added; a level file does not, since the user
        // named one exact file.
        asset = resources.LoadLevel(resource);
        if (!asset && !isFile && resource.starts_with("Levels/Level_"))
            asset = resources.LoadLevel(resource + " (Hard)");
    } catch (const engine::ArgumentException& error) {
        throw UsageError(error.what());
    }
    if (!asset) throw UsageError("no level " + level + " under " + resources.Root().string());
    return asset;
}

// A fresh headless world with the authoring scenes, and the scene loaded and started.
void OpenScene(const char* scene) {
    // The order matters: the reset comes before anything is set up, and the scenes are registered
    // before one is loaded by name. Components can be looked up once this returns, and what they
    // need must be in Input() before it is called.
    engine::Engine::Reset();
    engine::TaskRunner::InstallIntoCurrentLoop();
    RegisterAuthoringScenes();
    engine::SceneManager::LoadScene(scene);
    engine::Engine::Step();  // the components start
}

// Undoes OpenScene and empties Input(). RunToolsCommand calls it after every command it has
// parsed, even one that opened no scene or failed halfway. Paint also calls it between its scenes,
// so it has to load its level and look up its component again each time.
void CloseScene() {
    engine::TaskRunner::Reset();
    engine::SceneManager::ResetAll();
    Input() = {};
}

// The "wrote" line comes after the write, so a write that throws is not reported as done.
void WritePng(const fs::path& file, const engine::Texture2D& texture, bool force, std::ostream& out) {
    WriteOutput(file, texture.EncodeToPNG(), force);
    out << "wrote " << file.string() << "\n";
}

// Reduces one image and writes two files: the picture, and the palette with one index per pixel.
// The target paths are checked before the image is read, so a refused path does not cost a long
// reduction.
int ColorLimit(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) throw UsageError("colorlimit takes one image");
    const int k = ToInt(Required(a, "-k"), "-k", 1, KMeansClustering::MaxClusters);
    const fs::path target = Required(a, "-o");
    fs::path json = target;
    json.replace_extension(".json");
    // For -o cat.png the asset is cat.json. With -o cat.json both names would be the same file and
    // the second write would replace the first, so that is refused.
    if (json == target) throw UsageError("-o names the image; the picture asset goes beside it as .json");
    CheckOutput(target, a.force);
    CheckOutput(json, a.force);
    engine::PngImage image;
    std::string error;
    if (!engine::ReadPNG(a.positional[0], image, &error, MaxSourceSide)) throw UsageError(error);
    SeedFrom(a);
    Input().image = engine::Texture2D::FromImage(image, fs::path(a.positional[0]).stem().string());
    Input().colors = k;
    // A long reduction (512 x 512 in 32 colours takes seconds) notes its passes, at most one a second.
    auto lastNote = std::chrono::steady_clock::now();
    // Four bytes a pixel, red, green, blue and alpha.
    const std::size_t pixels = image.rgba.size() / 4;
    // Called from inside the reduction, which is finished by the time OpenScene returns. It holds
    // references to locals of this function, so it must not be called after the function returns;
    // CloseScene drops it along with the rest of Input(). `lastNote` starts at the current time,
    // so a reduction shorter than a second prints no note.
    Input().colorPassReport = [&err, &lastNote, pixels](int pass, std::size_t moved) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastNote < std::chrono::seconds(1)) return;
        lastNote = now;
        err << fmt::format("petalpaint-tools colorlimit: pass {}, {} of {} pixels changed colour\n", pass, moved,
                           pixels)
            << std::flush;
    };
    OpenScene(ColorLimiterScene);
    auto* limiter = engine::SceneManager::FindObjectOfType<ColorLimiter>();
    // No texture means the limiter refused the image or the colour count. Its reason is told with
    // the file's name, as bad input.
    if (!limiter->ReducedTexture()) throw UsageError(a.positional[0] + ": " + limiter->Fault());
    Main::Scripts::Structures::LevelMap::PictureAsset picture;
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Colors = limiter->Palette();
    // Each label is an index into the palette. -k is held to MaxClusters, 256 in the help text, so
    // the highest index is 255 and fits the byte.
    for (int label : limiter->Labels()) picture.Data.push_back(static_cast<std::uint8_t>(label));
    ColorLimiter::ExportTextureToFile(*limiter->ReducedTexture(), target, a.force);
    out << "wrote " << target.string() << "\n";
    WriteOutput(json,
                Main::Scripts::Structures::LevelMap::LevelJson::Format(
                    Main::Scripts::Structures::LevelMap::LevelJson::PictureToJson(picture)),
                a.force);
    out << "wrote " << json.string() << "\n";
    return 0;
}

// A PNG from outside, bounded like colour limiting's sources.
std::shared_ptr<engine::Texture2D> ReadImage(const std::string& file) {
    engine::PngImage image;
    std::string error;
    if (!engine::ReadPNG(file, image, &error, MaxSourceSide)) throw UsageError(error);
    // The texture is named after the file without folder or extension: art/cat.png gives "cat".
    return engine::Texture2D::FromImage(image, fs::path(file).stem().string());
}

// The --image form of split. The number of bands is fixed by DefaultSliceHeights, so the output
// names can be checked before the image is read. The folder is prepared after the read, so a bad
// image leaves no empty folder behind.
int SplitImage(const Arguments& a, std::ostream& out) {
    if (!a.positional.empty()) throw UsageError("split takes a level or --image, not both");
    const fs::path dir = Required(a, "-o");
    for (size_t i = 0; i < DefaultSliceHeights.size(); ++i)
        CheckOutput(dir / fmt::format("Slice_{}.png", i + 1), a.force);
    Input().image = ReadImage(Required(a, "--image"));
    PrepareFolder(dir);
    OpenScene(ImageSplitterScene);
    const auto& planes = engine::SceneManager::FindObjectOfType<SplitTexture>()->Planes();
    // Planes count from 0 and files from 1: planes[0], the top slice, becomes Slice_1.png. The
    // names have to match those checked above.
    for (size_t i = 0; i < planes.size(); ++i)
        WritePng(dir / fmt::format("Slice_{}.png", i + 1), *planes[i]->GetComponent<SlicePlane>()->Shown(), a.force,
                 out);
    return 0;
}

// --image decides the form first, and a level given along with it is refused in SplitImage. Here
// the level itself says how many slices there are, so it is loaded before the output names can be
// checked.
int Split(const Arguments& a, std::ostream& out) {
    if (a.values.contains("--image")) return SplitImage(a, out);
    if (a.positional.size() != 1) throw UsageError("split takes one level");
    const fs::path dir = Required(a, "-o");
    Input().level = LoadLevel(a.positional[0], a);
    const size_t slices = Input().level->Slices->size();
    for (size_t i = 0; i < slices; ++i) CheckOutput(dir / fmt::format("Slice_{}.png", i + 1), a.force);
    PrepareFolder(dir);
    OpenScene(TextureSplitterScene);
    const auto& planes = engine::SceneManager::FindObjectOfType<TextureSplitter>()->Planes();
    for (size_t i = 0; i < planes.size(); ++i)
        WritePng(dir / fmt::format("Slice_{}.png", i + 1), *planes[i]->GetComponent<SlicePlane>()->Shown(), a.force,
                 out);
    return 0;
}

// Handles both `level dump` and `level validate`. For validate a refused level is an answer, so it
// goes to `out` with status 1; for dump it is bad input with status 2. A level that does not exist
// is a UsageError in both.
int Level(const Arguments& a, std::ostream& out) {
    if (a.positional.size() != 2 || (a.positional[0] != "dump" && a.positional[0] != "validate"))
        throw UsageError("level takes dump or validate, then one level");
    const bool validate = a.positional[0] == "validate";
    std::shared_ptr<const LevelAsset> level;
    try {
        level = LoadLevel(a.positional[1], a);
    } catch (const AssetFormatException& refused) {
        if (!validate) throw UsageError(refused.what());
        out << "refused: " << refused.what() << "\n";
        return 1;
    }
    if (validate) {
        // What the level controller does next: every stage filled with value ids.
        auto working = level->Clone();
        // Catches any standard exception, because whatever stops the stages from being filled is
        // the reason the user asked for. The work is done on a clone since the loaded asset is
        // const.
        try {
            working->RegenerateFlagsAllStages();
        } catch (const std::exception& refused) {
            out << "refused: " << level->name << ": its stages cannot be filled: " << refused.what() << "\n";
            return 1;
        }
        // One line for a level that passes, such as "ok: Level_001, 3 stages, slices 42 42 44",
        // where the last numbers are the rows of each slice.
        out << "ok: " << level->name << ", " << level->Stages.size() << " stages, slices";
        for (int rows : *level->Slices) out << " " << rows;
        out << "\n";
        return 0;
    }
    // The dump prints the builder's own level asset, m_ToolLevelAsset, as it stands once the scene
    // has started.
    Input().level = level;
    OpenScene(LevelBuilderScene);
    auto* builder = engine::SceneManager::FindObjectOfType<Main::Scripts::Gameplay::Tools::ToolBuildLevel>();
    auto& stages = builder->m_ToolLevelAsset->Stages;
    for (size_t s = 0; s < stages.size(); ++s) {
        // A stage keeps its cells in one flat run, so they are laid out as Width by Height before
        // LogData2D turns them into text.
        auto& stage = stages[s];
        out << "stage " << s << " (" << stage.Width << " x " << stage.Height << ")\n";
        out << builder->LogData2D(
            Main::Scripts::Gameplay::Utilities::GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height));
    }
    return 0;
}

// Runs three scenes in turn: the petal board, the slice painter filling everything at once, and
// the slice painter going slice by slice. The entries of `names` are used by index below, so their
// order must follow the steps.
int Paint(const Arguments& a, std::ostream& out) {
    if (a.positional.size() != 1) throw UsageError("paint takes one level");
    const fs::path dir = Required(a, "-o");
    Input().level = LoadLevel(a.positional[0], a);
    const char* names[] = {"Board_Empty.png", "Board_Filled.png", "Texture.png", "SlicePainter_Whole.png"};
    for (const char* name : names) CheckOutput(dir / name, a.force);
    PrepareFolder(dir);
    SeedFrom(a);
    OpenScene(PetalBoardScene);
    auto* board = engine::SceneManager::FindObjectOfType<DirectPentalPaint>();
    WritePng(dir / names[0], *board->Snapshot(), a.force, out);
    // Each fill changes the board that the next picture is taken from, so every picture has to be
    // written before the next step runs.
    board->FillPicture();
    WritePng(dir / names[1], *board->Snapshot(), a.force, out);
    board->FillLoad(0);
    WritePng(dir / names[2], *board->MainTexture(), a.force, out);
    CloseScene();
    // CloseScene has emptied Input(), so the level is loaded again for the next scene.
    Input().level = LoadLevel(a.positional[0], a);
    OpenScene(SlicePainterScene);
    auto* painter = engine::SceneManager::FindObjectOfType<CustomPaint>();
    painter->Initialize();
    painter->PaintNormal();
    WritePng(dir / names[3], *painter->paintableSpriteTexture->GetReadableCopy(), a.force, out);
    CloseScene();

    // Slice by slice, as a level plays: one frame each time the board moves up, and the last at the win.
    Input().level = LoadLevel(a.positional[0], a);
    // Seeded a second time so that, with --seed, the slice-by-slice run does not depend on how
    // many random numbers the earlier scenes used.
    SeedFrom(a);
    OpenScene(SlicePainterScene);
    // A fixed step ties the run to game time, so a slow machine takes the same number of frames as
    // a fast one.
    engine::Engine::UseFixedFrameStep(SliceFrameStep);
    painter = engine::SceneManager::FindObjectOfType<CustomPaint>();
    painter->fillDelay = SliceFrameStep;
    // The painter asks its surroundings through these two hooks. There is no game here, so it is
    // told that play goes on, and the win only sets the flag that ends the loop below.
    painter->isPlaying = [] { return true; };
    bool won = false;
    painter->win = [&won] { won = true; };
    painter->Initialize();
    const int slices = static_cast<int>(painter->levelAsset->Slices->size());
    int written = 0;
    // `written` is raised before the name is made, so the first file is SlicePainter_Slice_1.png,
    // and at the end it holds the number of files for the closing line.
    auto writeSlice = [&] {
        WritePng(dir / fmt::format("SlicePainter_Slice_{0}.png", ++written),
                 *painter->paintableSpriteTexture->GetReadableCopy(), a.force, out);
    };
    // Every point waits one fill delay at most after its run's start; a slice move takes a second.
    const int maxFrames = (CustomPaint::BoardSize * CustomPaint::BoardSize + 60 * (slices + 1)) * 4;
    // -1 stands for "not counted yet", a value no total can have. The total is taken once, after
    // the first PaintByColor call, and from then on it tells when every sub-group has been
    // painted.
    int subGroups = -1;
    for (int frame = 0; frame < maxFrames && !won; ++frame) {
        // Each sub-group once; past the last one the painter would start over at the first slice.
        if (!painter->isMovingBoard() && painter->paintedCount() != subGroups) painter->PaintByColor();
        if (subGroups < 0) {
            subGroups = 0;
            for (const auto& [slice, groups] : painter->sliceColorGroups())
                for (const auto& group : groups) subGroups += static_cast<int>(group.subGroups.size());
        }
        // The slice number is compared across one step: when it moves, the slice just finished is
        // written. The last slice has none after it to move to, so it is written after the loop,
        // when the win has come. Three slices thus give two files in the loop and one after it.
        const int before = painter->currentSlice();
        engine::Engine::Step();
        if (painter->currentSlice() != before) writeSlice();
    }
    // Reached when the frame limit runs out before the win. It is a plain runtime_error and not a
    // UsageError, because the user's input is not at fault, and it ends with status 1.
    if (!won)
        throw std::runtime_error(
            fmt::format("the slice painter stopped at slice {0} of {1}", painter->currentSlice() + 1, slices));
    writeSlice();
    out << "paint: " << written << " slices painted one after another\n";
    return 0;
}

// --size WxH, each side from min to max; the defaults without it.
std::pair<int, int> SizeFrom(const Arguments& a, int width, int height, int min, int max) {
    // Splits at the first small x, so "540x960" gives 540 and 960. "16x9x2" fails because its
    // second part, "9x2", is no whole number, and "x9" fails on its empty width. Both sides share
    // the same limits.
    if (auto it = a.values.find("--size"); it != a.values.end()) {
        const auto x = it->second.find('x');
        if (x == std::string::npos) throw UsageError("--size takes WxH, not \"" + it->second + "\"");
        width = ToInt(it->second.substr(0, x), "--size's width", min, max);
        height = ToInt(it->second.substr(x + 1), "--size's height", min, max);
    }
    return {width, height};
}

// The seed is required here, where other commands leave it optional, so it is read through
// Required and set directly instead of through SeedFrom.
int Flood(const Arguments& a, std::ostream& out) {
    if (!a.positional.empty()) throw UsageError("floodfill takes no level or image");
    const int seed = ToInt(Required(a, "--seed"), "--seed", 0, 2147483647);
    const fs::path dir = Required(a, "-o");
    // Plain names, not a structured binding: the frame lambda below captures them.
    const std::pair<int, int> size = SizeFrom(a, 16, 16, 1, MaxFloodSide);
    const int width = size.first;
    const int height = size.second;
    // Only the first frame can be checked ahead, since the number of steps is known only once the
    // wave has run. Later frames pass the force flag to their own write.
    CheckOutput(dir / "Frame_000.png", a.force);
    PrepareFolder(dir);
    engine::Random::InitState(seed);
    Input().boardWidth = width;
    Input().boardHeight = height;
    OpenScene(FloodFillScene);
    auto* board = engine::SceneManager::FindObjectOfType<BoardManager>();
    auto* fill = engine::SceneManager::FindObjectOfType<FloodFill>();
    // Copies the board into a picture of one pixel a tile. Each call makes a fresh texture, so the
    // `last` frame kept for comparison does not change when a newer one is taken.
    auto shot = [&] {
        auto texture = std::make_shared<engine::Texture2D>(width, height);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) texture->SetPixel(x, y, board->TileColor(x, y));
        return texture;
    };
    int frame = 0;
    auto last = shot();
    WritePng(dir / "Frame_000.png", *last, a.force, out);
    // The key is down for exactly one step, which makes it a single press.
    engine::Input::SetKey(FloodFill::KeyF, true);
    engine::Engine::Step();
    engine::Input::SetKey(FloodFill::KeyF, false);
    // Each ring takes one fill delay; a wave crosses the board in at most width x height rings.
    const int maxFrames = (width * height + 2) * 13 + 60;
    // Normally ends when no fill is running any more. The limit is there so that a fill which
    // never ends cannot hang the program; for 16 x 16 it is (256 + 2) * 13 + 60 = 3414 frames.
    for (int i = 0; i < maxFrames && fill->Running() > 0; ++i) {
        engine::Engine::Step();
        auto now = shot();
        // Most game frames fall between two steps of the wave and look the same as the last
        // picture. Skipping them keeps the file numbers equal to the number of visible steps.
        if (now->GetPixels() == last->GetPixels()) continue;
        WritePng(dir / fmt::format("Frame_{:03d}.png", ++frame), *now, a.force, out);
        last = std::move(now);
    }
    out << "floodfill: " << frame << " steps\n";
    return 0;
}

// Plays the win effect for a given time and has the installed frame writer draw the screen. A
// program without a writer is told so before a level is loaded or a scene opened.
int WinEffect(const Arguments& a, std::ostream& out) {
    if (a.positional.size() != 1) throw UsageError("wineffect takes one level");
    const fs::path target = Required(a, "-o");
    const auto [width, height] = SizeFrom(a, 540, 960, 16, MaxShotSide);
    // The default is the end of the pop, two phases long, worked out from the effect's own
    // duration so that it follows a change there.
    int at = WinEffectEndMs;
    if (auto it = a.values.find("--at"); it != a.values.end()) at = ToInt(it->second, "--at", 0, 10'000);
    if (!InstalledFrameWriter()) throw engine::InvalidOperationException("this program draws no frames");
    CheckOutput(target, a.force);
    Input().level = LoadLevel(a.positional[0], a);
    OpenScene(WinEffectScene);
    engine::Screen::SetSize(width, height);
    constexpr int framesPerSecond = 60;
    engine::Engine::UseFixedFrameStep(1.0f / framesPerSecond);
    auto* picture = engine::SceneManager::FindObjectOfType<engine::PaintableSpriteTexture>();
    // The effect is given the picture's renderer and a separate readable copy of its pixels.
    engine::SceneManager::FindObjectOfType<GameWinEffect>()->OnGameWin(picture->GetComponent<engine::SpriteRenderer>(),
                                                                       picture->GetReadableCopy());
    // Milliseconds to frames, rounded up: 900 ms is 54 frames, 10 ms is 0.6 of a frame and runs 1,
    // and 0 ms runs none. The largest --at, 10000, gives 600 frames.
    engine::Engine::StepFrames((at * framesPerSecond + 999) / 1000);
    std::string error;
    // The writer creates the file itself, so this does not go through WriteOutput, and --force has
    // had its say in CheckOutput above.
    if (!InstalledFrameWriter()(target, width, height, &error)) throw OutputException(error);
    out << "wrote " << target.string() << "\n";
    return 0;
}

// Works on image files alone, with no scene and no Input(). Options that are not given leave the
// SheetLayout defaults as they are.
int ContactSheetCommand(const Arguments& a, std::ostream& out) {
    if (a.positional.empty()) throw UsageError("contactsheet takes one or more PNG files");
    if (a.positional.size() > static_cast<size_t>(MaxSheetShots))
        throw UsageError(fmt::format("contactsheet takes at most {} files", MaxSheetShots));
    const fs::path target = Required(a, "-o");
    SheetLayout layout;
    if (auto it = a.values.find("--columns"); it != a.values.end())
        layout.columns = ToInt(it->second, "--columns", 1, 64);
    if (auto it = a.values.find("--width"); it != a.values.end())
        layout.cellWidth = ToInt(it->second, "--width", 16, 1080);
    CheckOutput(target, a.force);
    std::vector<SheetShot> shots;
    for (const std::string& file : a.positional) {
        SheetShot shot;
        std::string error;
        if (!engine::ReadPNG(file, shot.image, &error)) throw UsageError(error);
        // Two lines under the picture: shop.png of 540 x 960 is labelled "shop" with "540x960"
        // below it.
        shot.label = fmt::format("{}\n{}x{}", fs::path(file).stem().string(), shot.image.width, shot.image.height);
        shots.push_back(std::move(shot));
    }
    engine::PngImage sheet;
    // The sheet maker reports a layout it cannot build as an ArgumentException. That depends on
    // the files and options given, so it is told as bad input.
    try {
        sheet = MakeContactSheet(shots, layout);
    } catch (const engine::ArgumentException& e) {
        throw UsageError(e.what());
    }
    WriteOutput(target, engine::EncodePNG(sheet.rgba.data(), sheet.width, sheet.height, engine::PngCompression::Fast),
                a.force);
    out << "wrote " << target.string() << " (" << shots.size() << " shots)\n";
    return 0;
}

// Writes the board's colours before and after the fill, then a list of its cells. The level is
// loaded before the folder is prepared, so a wrong level name leaves no folder behind.
int PaintKit(const Arguments& a, std::ostream& out) {
    if (a.positional.size() != 1) throw UsageError("paintkit takes one level");
    const fs::path dir = Required(a, "-o");
    const char* names[] = {"Board_Empty.png", "Board_Filled.png", "Cells.json"};
    for (const char* name : names) CheckOutput(dir / name, a.force);
    Input().level = LoadLevel(a.positional[0], a);
    SeedFrom(a);
    PrepareFolder(dir);
    OpenScene(PaintKitScene);
    auto* board = engine::SceneManager::FindObjectOfType<PaintWithPaintKit>();
    WritePng(dir / names[0], *board->Snapshot(), a.force, out);
    board->FillPicture();
    WritePng(dir / names[1], *board->Snapshot(), a.force, out);
    // One cell a line.
    std::string cells = "[";
    // The list is put together by hand to get one cell a line, which a single dump would not give.
    // The text starts as "[", one character long, and that is how the first cell is told from the
    // rest, which need a comma before them. A board without cells gives "[", a line break and "]",
    // still valid JSON.
    for (const auto* cell : board->_cells) {
        const auto* t = cell->transform();
        const engine::Vector3 at = t->Position();
        nlohmann::json entry;
        entry["name"] = cell->gameObject()->Name();
        // The board is flat, so x and y are enough for the place, and the turn is the angle about
        // z. The scale is taken from x alone.
        entry["position"] = {at.x, at.y};
        entry["turn"] = t->LocalEulerAngles().z;
        entry["scale"] = t->LocalScale().x;
        cells += (cells.size() > 1 ? ",\n " : "\n ") + entry.dump();
    }
    WriteOutput(dir / names[2], cells + "\n]\n", a.force);
    out << "wrote " << (dir / names[2]).string() << "\n";
    return 0;
}

// Opens the reader's scene on the image and writes the colours it has read as JSON.
int Pixels(const Arguments& a, std::ostream& out) {
    if (a.positional.size() != 1) throw UsageError("pixels takes one image");
    const fs::path target = Required(a, "-o");
    CheckOutput(target, a.force);
    Input().image = ReadImage(a.positional[0]);
    OpenScene(PixelReaderScene);
    // A reference into the scene's component, good until CloseScene, which runs after this
    // function has returned.
    const auto& read = engine::SceneManager::FindObjectOfType<TestPicture>()->PixelsColor;
    nlohmann::json columns = nlohmann::json::array();
    for (const auto& column : read) {
        nlohmann::json colours = nlohmann::json::array();
        for (const auto& colour : column) {
            const engine::Color32 c(colour);
            // Two hex digits a channel, padded with zeros: 255, 128, 0, 255 is written as
            // "#FF8000FF".
            colours.push_back(fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a));
        }
        columns.push_back(std::move(colours));
    }
    // A list of name and value pairs becomes a JSON object here. This json type keeps its keys
    // sorted, so PixelsColor comes first in the file whatever the order in this list.
    const nlohmann::json file = {
        {"width", Input().image->width()}, {"height", Input().image->height()}, {"PixelsColor", std::move(columns)}};
    WriteOutput(target, file.dump() + "\n", a.force);
    out << "wrote " << target.string() << "\n";
    return 0;
}

// Like WinEffect it needs an installed frame writer and checks for one early. No frame is stepped
// after OpenScene, so the picture shows the framing as the scene's first step left it.
int FitCamera(const Arguments& a, std::ostream& out) {
    if (a.positional.size() != 1) throw UsageError("fitcamera takes one level");
    const fs::path target = Required(a, "-o");
    const auto [width, height] = SizeFrom(a, 540, 540, 16, MaxShotSide);
    if (!InstalledFrameWriter()) throw engine::InvalidOperationException("this program draws no frames");
    CheckOutput(target, a.force);
    Input().level = LoadLevel(a.positional[0], a);
    OpenScene(FitCameraScene);
    engine::Screen::SetSize(width, height);
    const auto* camera = engine::SceneManager::FindObjectOfType<FitCameraToSprite>()->renderCamera;
    const engine::Vector3 at = camera->transform()->Position();
    std::string error;
    if (!InstalledFrameWriter()(target, width, height, &error)) throw OutputException(error);
    // Prints the camera's figures beside the picture, so the framing can be checked as numbers.
    out << fmt::format("camera: orthographic size {}, aspect {}, at ({}, {}, {})\n", camera->OrthographicSize(),
                       camera->Aspect(), at.x, at.y, at.z);
    out << "wrote " << target.string() << "\n";
    return 0;
}

// The prototypes log their progress as errors, to be seen in an editor's console; here it is no warning.
bool IsProgressNote(std::string_view message) {
    // Compared as beginnings, because some of these messages go on with a value. A match changes
    // only the label in front of the message; it is still printed.
    for (std::string_view note : {"Ready to Move Up", "Ready to WIN", "Sprite width: ", "Camera orthographic size: "})
        if (message.starts_with(note)) return true;
    return false;
}

}  // namespace

// Has to be called before RunToolsCommand for wineffect and fitcamera to work; the other commands
// do not use the writer.
void SetFrameWriter(FrameWriter writer) { InstalledFrameWriter() = std::move(writer); }

// Runs one command and returns the program's exit status: 0 when it worked, 2 for bad input or a
// file that could not be written, and 1 for a level that validate refuses or any other failure.
// `args` does not hold the program's name, so args[0] is the command.
int RunToolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << Usage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        out << "petalpaint-tools " << PETALPAINT_VERSION << "\n";
        return 0;
    }
    const std::string& command = args[0];
    // Looked up before anything is set up, so an unknown name returns at once with nothing to
    // undo.
    auto help = Help.find(command);
    if (help == Help.end()) {
        err << "petalpaint-tools: unknown command " << engine::LogSafe(command) << "; see --help\n";
        return 2;
    }
    auto sink = std::make_shared<engine::CaptureSink>();
    // Collects console messages while the command runs, so that they are printed together after
    // its own output.
    engine::Console::AddSink(sink);
    // Takes the sink off the console in every case, even when nothing is to be printed, or it
    // would go on collecting for the rest of the program. Only warnings and errors are passed on;
    // plain log lines are dropped.
    auto report = [&](bool warnings) {
        engine::Console::RemoveSink(sink);
        if (!warnings) return;  // bad input is told in its one line
        for (const auto& entry : sink->Entries()) {
            if (entry.type != engine::ConsoleEntryType::Warning && entry.type != engine::ConsoleEntryType::Error)
                continue;
            err << (IsProgressNote(entry.message) ? "petalpaint-tools: " : "petalpaint-tools: warning: ")
                << entry.message << "\n";
        }
    };
    int status = 0;
    try {
        // One list of options with values serves every command. What a command cannot do without
        // is checked in its own function, through Required.
        Arguments a =
            Parse(args, 1, {"-k", "-o", "--seed", "--resources", "--size", "--at", "--columns", "--width", "--image"});
        // Help comes before the command's own checks, so "split --help" works without a level or
        // -o. A word Parse cannot read has already failed by then.
        if (a.help) {
            out << help->second;
            if (command == "split" || command == "level" || command == "paint" || command == "wineffect" ||
                command == "paintkit" || command == "fitcamera")
                out << kLevelNote;
        } else if (command == "colorlimit") {
            status = ColorLimit(a, out, err);
        } else if (command == "split") {
            status = Split(a, out);
        } else if (command == "level") {
            status = Level(a, out);
        } else if (command == "paint") {
            status = Paint(a, out);
        } else if (command == "wineffect") {
            status = WinEffect(a, out);
        } else if (command == "contactsheet") {
            status = ContactSheetCommand(a, out);
        } else if (command == "paintkit") {
            status = PaintKit(a, out);
        } else if (command == "pixels") {
            status = Pixels(a, out);
        } else if (command == "fitcamera") {
            status = FitCamera(a, out);
        } else {
            // Only floodfill is left at this point. A name added to Help needs its own branch
            // above, or it would run Flood.
            status = Flood(a, out);
        }
    } catch (const UsageError& error) {
        // The handlers for particular types have to stand before the one for std::exception, which
        // would otherwise take their errors and give status 1. Only this one points to the
        // command's help, as only these errors come from how the command was written.
        err << "petalpaint-tools " << command << ": " << error.what() << "; see petalpaint-tools " << command
            << " --help\n";
        status = 2;
    } catch (const AssetFormatException& error) {
        err << "petalpaint-tools " << command << ": " << error.what() << "\n";
        status = 2;
    } catch (const OutputException& error) {
        err << "petalpaint-tools " << command << ": " << error.what() << "\n";
        status = 2;
    } catch (const std::exception& error) {
        err << "petalpaint-tools " << command << ": " << error.what() << "\n";
        status = 1;
    }
    // The scene is closed while the sink is still attached, so messages logged during the closing
    // are reported as well.
    CloseScene();
    report(status != 2);
    return status;
}

}  // namespace Tools
