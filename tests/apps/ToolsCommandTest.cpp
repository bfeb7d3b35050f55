// petalpaint-tools run as a user runs it: its files read back, its refusals one line and status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "gameplay/levels/Const.h"
#include "platform/render/Png.h"
#include "platform/render/Texture2D.h"
#include "support/Launch.h"
#include "support/TempDir.h"
#include "support/ToolsLevel.h"

namespace fs = std::filesystem;
using engine::Color32;
using testing_support::LaunchResult;
using testing_support::TempDir;

namespace {

LaunchResult Tools(std::vector<std::string> args) {
    std::string command = std::string(PETALPAINT_BINARY_DIR) + "/petalpaint-tools";
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>&1";
    LaunchResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

engine::PngImage ReadBack(const fs::path& file) {
    engine::PngImage image;
    std::string error;
    EXPECT_TRUE(engine::ReadPNG(file, image, &error)) << error;
    return image;
}

Color32 At(const engine::PngImage& image, int x, int rowFromTop) {
    const size_t i = (static_cast<size_t>(rowFromTop) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

Color32 PictureAt(int x, int rowFromTop) {
    const auto picture = testing_support::ToolsPicture();
    return Color32(picture->Colors[testing_support::ToolsPixel(x, 31 - rowFromTop)]);
}

std::string FrameName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Frame_%03d.png", n);
    return name;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(ToolsCommandTest, ColourLimitingRecoversTheClustersOfASmallImage) {
    TempDir dir;
    // Three colour groups, each a few shades; the reduced image holds each group's mean.
    engine::Texture2D source(6, 4);
    const float base[3][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.1f, 0.1f, 0.9f}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const auto& b = base[x / 2];
            const float shade = (y % 2 == 0 ? 0.02f : -0.02f);
            source.SetPixel(x, y, {b[0] + shade, b[1] + shade, b[2] + shade, 1});
        }
    ASSERT_TRUE(source.SavePNG(dir.Path() / "in.png"));
    int recovered = 0;
    for (int seed = 0; seed < 6; ++seed) {
        const auto out = dir.Path() / ("out" + std::to_string(seed) + ".png");
        const auto run = Tools({"colorlimit", (dir.Path() / "in.png").string(), "-k", "3", "-o", out.string(), "--seed",
                                std::to_string(seed)});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto image = ReadBack(out);
        ASSERT_EQ(image.width, 6);
        std::ifstream json(fs::path(out).replace_extension(".json"));
        const auto picture = nlohmann::json::parse(json);
        ASSERT_EQ(picture["Colors"].size(), 3u);
        ASSERT_EQ(picture["Data"].size(), 24u);
        bool all = true;
        for (int x = 0; x < 6; ++x)
            for (int row = 0; row < 4; ++row) {
                const Color32 c = At(image, x, row),
                              want(engine::Color{base[x / 2][0], base[x / 2][1], base[x / 2][2], 1});
                all = all && std::abs(c.r - want.r) <= 1 && std::abs(c.g - want.g) <= 1 && std::abs(c.b - want.b) <= 1;
            }
        recovered += all ? 1 : 0;
    }
    EXPECT_GE(recovered, 1) << "a start from three groups finds each group's mean";

    const auto again =
        Tools({"colorlimit", (dir.Path() / "in.png").string(), "-k", "3", "-o", (dir.Path() / "out0.png").string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("exists (--force"), std::string::npos) << again.output;
    EXPECT_EQ(Tools({"colorlimit", (dir.Path() / "in.png").string(), "-k", "3", "-o",
                     (dir.Path() / "out0.png").string(), "--force"})
                  .status,
              0);
}

TEST(ToolsCommandTest, BadInputGetsOneLineAndStatusTwo) {
    TempDir dir;
    engine::Texture2D tiny(2, 1);
    tiny.SetPixel(1, 0, {1, 1, 1, 1});
    ASSERT_TRUE(tiny.SavePNG(dir.Path() / "two.png"));
    testing_support::WriteText(dir.Path() / "not.png", "plain text");
    const std::string two = (dir.Path() / "two.png").string(), out = (dir.Path() / "o.png").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paintall"},
        {"colorlimit", two, "-k", "0", "-o", out},
        {"colorlimit", two, "-k", "257", "-o", out},
        {"colorlimit", two, "-k", "3", "-o", out},  // more colours than the image has
        {"colorlimit", (dir.Path() / "not.png").string(), "-k", "2", "-o", out},
        {"colorlimit", two, "-k", "2"},
        {"colorlimit", two, "-k", "2", "-o", dir.Path().string()},
        {"floodfill", "--seed", "x", "-o", out},
        {"floodfill", "--seed", "1", "-o", out, "--size", "65x4"},
        {"level", "dump", (dir.Path() / "none.json").string()},
        {"split", "1", "-o", out, "--bogus", "1"},
        {"wineffect", "1", "-o", out, "--at", "10001"},
        {"wineffect", "1", "-o", out, "--size", "8x960"},
    };
    for (const auto& args : cases) {
        const auto run = Tools(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown << run.output;
        EXPECT_EQ(Lines(run.output), args.empty() ? 8 : 1) << shown << run.output;
    }
    EXPECT_FALSE(fs::exists(out));
    for (const char* command : {"colorlimit", "split", "level", "paint", "floodfill", "wineffect"}) {
        const auto help = Tools({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_NE(help.output.find(std::string("petalpaint-tools ") + command), std::string::npos) << help.output;
    }
}

TEST(ToolsCommandTest, ValidateRunsTheGamesLoadChecks) {
    TempDir dir;
    using Json = Main::Scripts::Structures::LevelMap::LevelJson::Json;
    const auto good = testing_support::WriteToolsLevel(dir.Path());
    auto run = Tools({"level", "validate", good.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ok: Level_001, 2 stages, slices 12 20"), std::string::npos) << run.output;

    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        const char* reason;
    } cases[] = {
        {"slices",
         [](Json& j) {
             j["Slices"] = Json::array({12, 19});
         },
         "add up to 31 rows"},
        {"flowers", [](Json& j) { j["Stages"][0]["Data"][0]["Type"] = 0; }, "not a multiple of 3"},
        {"size", [](Json& j) { j["Stages"][1]["Width"] = 21; }, "not 1 to 10 columns by 1 to 12 rows"},
        {"picture", [](Json& j) { j["PictureAsset"] = "Pictures/None"; }, "has no file"},
        {"type", [](Json& j) { j["Stages"][0]["Data"][2]["Type"] = 12; }, "not a cell type"},
        {"colours",
         [](Json& j) {
             j["Stages"][0] = testing_support::levelmap::LevelJson::StageToJson(testing_support::ToolsStage(3, 1));
         },
         "could never be painted"},
    };
    for (const auto& c : cases) {
        const auto file = testing_support::WriteToolsLevel(dir.Path(), std::string("Bad_") + c.name, c.edit);
        run = Tools({"level", "validate", file.string()});
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("Bad_"), std::string::npos) << "names the file: " << run.output;
    }
    // A key becomes a hole at load: the game mends it, with a warning.
    const auto mended = testing_support::WriteToolsLevel(dir.Path(), "Mended", [](Json& j) {
        auto stage = testing_support::ToolsStage(3, 3);
        for (int i = 0; i < 3; ++i)
            stage.Data[static_cast<size_t>(i)].Type = testing_support::levelmap::StageData::CellType::Key;
        j["Stages"][0] = testing_support::levelmap::LevelJson::StageToJson(stage);
    });
    run = Tools({"level", "validate", mended.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning:"), std::string::npos) << run.output;

    run = Tools({"level", "dump", good.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("stage 0 (3 x 2)\n1,1,1,\n1,1,1,\nstage 1 (2 x 3)\n1,1,\n1,1,\n1,1,\n"),
              std::string::npos)
        << run.output;
}

TEST(ToolsCommandTest, SplitAndPaintWriteThePicturesRows) {
    TempDir dir;
    const auto level = testing_support::WriteToolsLevel(dir.Path()).string();
    auto run = Tools({"split", level, "-o", (dir.Path() / "slices").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    int top = 0;
    for (int slice = 1; slice <= 2; ++slice) {
        const auto image = ReadBack(dir.Path() / "slices" / ("Slice_" + std::to_string(slice) + ".png"));
        ASSERT_EQ(image.height, slice == 1 ? 12 : 20);
        for (int row = 0; row < image.height; ++row)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(At(image, x, row), PictureAt(x, top + row)) << slice << " " << x << "," << row;
        top += image.height;
    }
    EXPECT_EQ(Tools({"split", level, "-o", (dir.Path() / "slices").string()}).status, 2)
        << "no overwrite without --force";

    run = Tools({"paint", level, "-o", (dir.Path() / "paint").string(), "--seed", "2"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"Board_Filled.png", "Texture.png", "SlicePainter_Whole.png"}) {
        const auto image = ReadBack(dir.Path() / "paint" / name);
        for (int row = 0; row < 32; ++row)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(At(image, x, row), PictureAt(x, row)) << name << " " << x << "," << row;
    }
    EXPECT_EQ(At(ReadBack(dir.Path() / "paint" / "Board_Empty.png"), 3, 3), Color32(255, 255, 255, 255));

    // Slice by slice: the first frame holds the top slice's 12 rows where they belong and nothing
    // below; the last holds the whole picture.
    const auto first = ReadBack(dir.Path() / "paint" / "SlicePainter_Slice_1.png");
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) {
            if (row < 12)
                ASSERT_EQ(At(first, x, row), PictureAt(x, row)) << x << "," << row;
            else
                ASSERT_EQ(At(first, x, row).a, 0) << "not yet painted: " << x << "," << row;
        }
    const auto last = ReadBack(dir.Path() / "paint" / "SlicePainter_Slice_2.png");
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(At(last, x, row), PictureAt(x, row)) << x << "," << row;
    EXPECT_FALSE(fs::exists(dir.Path() / "paint" / "SlicePainter_Slice_3.png"));
}

TEST(ToolsCommandTest, TheFloodNeverCrossesABlackTile) {
    TempDir dir;
    for (const char* seed : {"1", "7"}) {
        const auto out = dir.Path() / seed;
        const auto run = Tools({"floodfill", "--seed", seed, "-o", out.string(), "--size", "12x9"});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto first = ReadBack(out / "Frame_000.png");
        int last = 0;
        while (fs::exists(out / FrameName(last + 1))) ++last;
        ASSERT_GT(last, 0);
        const auto end = ReadBack(out / FrameName(last));
        // The red tiles are one 4-connected region that no black tile joins, and every white tile
        // beside it is unchanged only if it was black before: the wave filled its whole region.
        const Color32 red(255, 0, 0, 255), black(0, 0, 0, 255), white(255, 255, 255, 255);
        int blackToRed = 0;
        for (int row = 0; row < 9; ++row)
            for (int x = 0; x < 12; ++x) {
                const Color32 before = At(first, x, row), after = At(end, x, row);
                if (before == black && after != black) ++blackToRed;
                if (after != red) continue;
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    const int nx = x + dx[d], ny = row + dy[d];
                    if (nx < 0 || ny < 0 || nx >= 12 || ny >= 9) continue;
                    EXPECT_NE(At(end, nx, ny), white) << "a white tile beside the wave: " << nx << "," << ny;
                }
            }
        EXPECT_LE(blackToRed, 1) << "only the start tile may go from black to red";
    }
}

// 540 x 960: the board shows the picture 288 pixels wide, centred 192 pixels above the middle; the
// pop ends with it 245 pixels wide (490 of the canvas's 1080) at the middle.
TEST(ToolsCommandTest, TheWinEffectPopsThePictureFromTheBoardToTheMiddle) {
    TempDir dir;
    const auto level = testing_support::WriteToolsLevel(dir.Path()).string();
    const auto start = dir.Path() / "start.png", end = dir.Path() / "end.png";
    ASSERT_EQ(Tools({"wineffect", level, "-o", start.string(), "--at", "0"}).status, 0);
    const auto run = Tools({"wineffect", level, "-o", end.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto first = ReadBack(start), last = ReadBack(end);
    const Color32 background = At(first, 270, 700);
    // The drawing filters when it scales: a sample is taken as the nearest of the palette and the
    // background.
    auto seen = [&, palette = testing_support::ToolsPicture()->Colors](Color32 c) {
        auto distance = [&](Color32 o) { return std::abs(c.r - o.r) + std::abs(c.g - o.g) + std::abs(c.b - o.b); };
        Color32 best = background;
        for (const auto& colour : palette)
            if (distance(Color32(colour)) < distance(best)) best = Color32(colour);
        return best;
    };
    // The centre of picture cell (x, row) in a square of `side` pixels whose top-left is (left, top).
    auto cell = [](const engine::PngImage& image, float left, float top, float side, int x, int row) {
        const float step = side / 32.0f;
        return At(image, static_cast<int>(left + (static_cast<float>(x) + 0.5f) * step),
                  static_cast<int>(top + (static_cast<float>(row) + 0.5f) * step));
    };
    for (int row : {5, 12, 25})
        for (int x : {0, 7, 20, 31}) {
            SCOPED_TRACE(testing::Message() << x << "," << row);
            EXPECT_EQ(seen(cell(first, 126.0f, 144.0f, 288.0f, x, row)), PictureAt(x, row)) << "on the board";
            EXPECT_EQ(seen(cell(last, 147.5f, 357.5f, 245.0f, x, row)), PictureAt(x, row)) << "popped";
            // Below the board's picture, where the pop ends, nothing shows yet.
            if (row >= 12) {
                EXPECT_EQ(seen(cell(first, 147.5f, 357.5f, 245.0f, x, row)), background) << "not popped yet";
            }
        }
    EXPECT_EQ(seen(At(last, 140, 480)), background) << "no wider than 245 pixels";
}
