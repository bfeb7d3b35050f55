// petalpaint-tools run as a user runs it: its files read back, its refusals one line and status 2.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

// Runs the built petalpaint-tools program through a shell, then checks its exit status, its merged
// output and the images and JSON it wrote. Arguments are wrapped in single quotes, so they may
// hold spaces or control characters but no single quote; a run ended by a signal has status -1.
// ReadBack loads a written image, At picks a pixel from it and PictureAt gives the expected colour
// at the same place, both counting rows from the top. Where drawing has blended colours, Seen
// first snaps a sample to the picture's palette. Each test works in its own temporary folder.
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

// The check is a non-fatal one because a function that returns a value cannot use the fatal form;
// after a failed read the test carries on with whatever the image holds.
engine::PngImage ReadBack(const fs::path& file) {
    engine::PngImage image;
    std::string error;
    EXPECT_TRUE(engine::ReadPNG(file, image, &error)) << error;
    return image;
}

// Pixels are four bytes each, stored row by row from the top: in an image 6 wide, x 2 in row 1
// starts at byte (1 * 6 + 2) * 4 = 32. Nothing checks the range, so callers must keep x and row
// inside the image.
Color32 At(const engine::PngImage& image, int x, int rowFromTop) {
    const size_t i = (static_cast<size_t>(rowFromTop) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

// The picture counts its rows from the bottom and images count from the top, so row 0 here is
// picture row 31. Both arguments must lie in 0 to 31.
Color32 PictureAt(int x, int rowFromTop) {
    const auto picture = testing_support::ToolsPicture();
    return Color32(picture->Colors[testing_support::ToolsPixel(x, 31 - rowFromTop)]);
}

// The number is padded to three digits, so 7 gives Frame_007.png.
std::string FrameName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Frame_%03d.png", n);
    return name;
}

// The drawing filters when it scales: a sample is taken as the nearest of the picture's palette and `background`.
Color32 Seen(Color32 c, Color32 background) {
    // The distance is the sum of the red, green and blue differences; alpha plays no part.
    auto distance = [&](Color32 o) { return std::abs(c.r - o.r) + std::abs(c.g - o.g) + std::abs(c.b - o.b); };
    // Starting from the background and replacing it only on a strictly smaller distance means that
    // a tie goes to the background.
    Color32 best = background;
    const auto picture = testing_support::ToolsPicture();
    for (const auto& colour : picture->Colors)
        if (distance(Color32(colour)) < distance(best)) best = Color32(colour);
    return best;
}

// Newlines are counted, so a last line without one does not count.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(ToolsCommandTest, ColourLimitingRecoversTheClustersOfASmallImage) {
    TempDir dir;
    // Three colour groups, each a few shades; the reduced image holds each group's mean.
    engine::Texture2D source(6, 4);
    const float base[3][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.1f, 0.1f, 0.9f}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Columns 0 and 1 take the first group, 2 and 3 the second, 4 and 5 the third.
            const auto& b = base[x / 2];
            // Two of the four rows are lighter by 0.02 and two darker by 0.02, so each group's
            // mean is its base colour again.
            const float shade = (y % 2 == 0 ? 0.02f : -0.02f);
            source.SetPixel(x, y, {b[0] + shade, b[1] + shade, b[2] + shade, 1});
        }
    ASSERT_TRUE(source.SavePNG(dir.Path() / "in.png"));
    // The result depends on the random start, and a poor start can settle on other clusters, so
    // six seeds are tried and one full recovery is enough.
    int recovered = 0;
    for (int seed = 0; seed < 6; ++seed) {
        const auto out = dir.Path() / ("out" + std::to_string(seed) + ".png");
        const auto run = Tools({"colorlimit", (dir.Path() / "in.png").string(), "-k", "3", "-o", out.string(), "--seed",
                                std::to_string(seed)});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto image = ReadBack(out);
        ASSERT_EQ(image.width, 6);
        // The tool writes its JSON next to the image, under the same name with another extension.
        std::ifstream json(fs::path(out).replace_extension(".json"));
        const auto picture = nlohmann::json::parse(json);
        ASSERT_EQ(picture["Colors"].size(), 3u);
        // One entry for each of the 6 * 4 pixels.
        ASSERT_EQ(picture["Data"].size(), 24u);
        bool all = true;
        for (int x = 0; x < 6; ++x)
            for (int row = 0; row < 4; ++row) {
                const Color32 c = At(image, x, row),
                              want(engine::Color{base[x / 2][0], base[x / 2][1], base[x / 2][2], 1});
                // One step of difference per channel is allowed for rounding: 0.9 of 255 is 229.5,
                // which can land on either side.
                all = all && std::abs(c.r - want.r) <= 1 && std::abs(c.g - want.g) <= 1 && std::abs(c.b - want.b) <= 1;
            }
        recovered += all ? 1 : 0;
    }
    EXPECT_GE(recovered, 1) << "a start from three groups finds each group's mean";

    // The loop's first round already wrote out0.png, so this run meets an existing file.
    const auto again =
        Tools({"colorlimit", (dir.Path() / "in.png").string(), "-k", "3", "-o", (dir.Path() / "out0.png").string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("exists (--force"), std::string::npos) << again.output;
    EXPECT_EQ(Tools({"colorlimit", (dir.Path() / "in.png").string(), "-k", "3", "-o",
                     (dir.Path() / "out0.png").string(), "--force"})
                  .status,
              0);
}

TEST(ToolsCommandTest, ColourLimitingKeepsEveryColourOfAPictureWithExactlyKColoursForEverySeed) {
    TempDir dir;
    // Uneven areas: a start drawn with repeats, or only from the big area, loses the small ones.
    const std::vector<Color32> colours = {
        {230, 20, 20, 255}, {20, 200, 40, 255}, {30, 30, 220, 255}, {250, 250, 250, 255}};
    for (const int k : {3, 4}) {
        engine::Texture2D source(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The top-left rule gives the first colour 5 * 8 = 40 pixels and the second 12.
                // With k 3 the third colour gets the other 12; with k 4 it gets 9 and the fourth
                // colour only 3.
                const int area = y < 5 ? 0 : (x < 4 ? 1 : (k == 3 || x < 7 ? 2 : 3));
                source.SetPixel(x, y, colours[static_cast<size_t>(area)].ToColor());
            }
        const fs::path in = dir.Path() / ("in" + std::to_string(k) + ".png");
        ASSERT_TRUE(source.SavePNG(in));
        // The expected pixels come from the written input, so both sides have been through the
        // same PNG conversion.
        const auto want = ReadBack(in);
        for (int seed = 1; seed <= 20; ++seed) {
            const fs::path out = dir.Path() / fmt::format("out{}_{}.png", k, seed);
            const auto run = Tools({"colorlimit", in.string(), "-k", std::to_string(k), "-o", out.string(), "--seed",
                                    std::to_string(seed)});
            ASSERT_EQ(run.status, 0) << run.output;
            // With as many clusters as colours, each cluster must hold exactly one colour; two
            // colours merged into a mean would change bytes here.
            EXPECT_EQ(ReadBack(out).rgba, want.rgba) << "k " << k << " seed " << seed;
        }
    }
}

TEST(ToolsCommandTest, BadInputGetsOneLineAndStatusTwo) {
    TempDir dir;
    engine::Texture2D tiny(2, 1);
    // One pixel is set to white and the other keeps its initial value, so the image has two
    // different colours.
    tiny.SetPixel(1, 0, {1, 1, 1, 1});
    ASSERT_TRUE(tiny.SavePNG(dir.Path() / "two.png"));
    testing_support::WriteText(dir.Path() / "not.png", "plain text");
    const std::string two = (dir.Path() / "two.png").string(), out = (dir.Path() / "o.png").string();
    // Each entry is one full argument list. They share the output path, so a single check after
    // the loop can show that none of them left a file there.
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
        {"contactsheet", "-o", out},
        {"contactsheet", two},
        {"contactsheet", two, (dir.Path() / "not.png").string(), "-o", out},
        {"contactsheet", two, "-o", out, "--columns", "0"},
        {"contactsheet", two, "-o", out, "--width", "1081"},
        {"split", "1", "--image", two, "-o", out},
        {"split", "--image", (dir.Path() / "not.png").string(), "-o", out},
        {"pixels", (dir.Path() / "none.png").string(), "-o", out},
        {"pixels", two},
        {"paintkit", "1"},
        {"paintkit", "1", "-o", out, "--seed", "-1"},
        {"fitcamera", "1", "-o", out, "--size", "8193x16"},
        {"split", "1", "-o", out, "--force=yes"},
        {"split", "1", "--bogus=1"},
    };
    for (const auto& args : cases) {
        const auto run = Tools(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown << run.output;
        // Without arguments the tool prints a twelve-line text instead of the single line of the
        // other refusals.
        EXPECT_EQ(Lines(run.output), args.empty() ? 12 : 1) << shown << run.output;
    }
    EXPECT_FALSE(fs::exists(out));
    // One line that points to the help.
    EXPECT_EQ(Tools({"split", "1", "--bogus"}).output,
              "petalpaint-tools split: unknown option --bogus; see petalpaint-tools split --help\n");
    EXPECT_EQ(Tools({"bogus"}).output, "petalpaint-tools: unknown command bogus; see --help\n");
    // Each pair holds an argument list and the middle part of its message; the loop adds the
    // command's name around it, so the first argument must be a command.
    const std::pair<std::vector<std::string>, std::string> exact[] = {
        {{"split", "1", "-o", out, "-o=" + out}, "-o given twice"},
        {{"split", "1", "-o"}, "-o needs a value"},
        {{"split", "1", "--force="}, "--force takes no value"},
        {{"split", "1", "--", "-o", out}, "unknown option --"},
        {{"split", "1", "--bad\x1b[2J=1"}, "unknown option --bad\\x1b[2J"},
        // A value is the next word, whatever it looks like.
        {{"floodfill", "-o", out, "--seed", "-1"}, "--seed takes a whole number from 0 to 2147483647, not \"-1\""},
    };
    for (const auto& [args, line] : exact)
        EXPECT_EQ(Tools(args).output,
                  "petalpaint-tools " + args[0] + ": " + line + "; see petalpaint-tools " + args[0] + " --help\n");
    // The newline in the name is printed as a backslash and an n, which keeps the message on one
    // line.
    EXPECT_EQ(Tools({"bogus\nline"}).output, "petalpaint-tools: unknown command bogus\\nline; see --help\n");
    // Standard error is thrown away inside the braces, so the version has to arrive on standard
    // output.
    const auto version = testing_support::RunCommand("{ " + std::string(PETALPAINT_BINARY_DIR) +
                                                     "/petalpaint-tools --version 2>/dev/null; }");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "petalpaint-tools " PETALPAINT_VERSION "\n");
    for (const char* command : {"colorlimit", "split", "level", "paint", "floodfill", "wineffect", "paintkit", "pixels",
                                "fitcamera", "contactsheet"}) {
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

    // Each case starts from the good level, applies one edit to its JSON and names a piece of the
    // message that the edit must cause.
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        const char* reason;
    } cases[] = {
        {"slices",
         [](Json& j) {
             // 12 and 19 make 31, one short of the picture's 32 rows.
             j["Slices"] = Json::array({12, 19});
         },
         "add up to 31 rows"},
        {"flowers", [](Json& j) { j["Stages"][0]["Data"][0]["Type"] = 0; }, "not a multiple of 3"},
        {"size", [](Json& j) { j["Stages"][1]["Width"] = 21; }, "not 1 to 10 columns by 1 to 12 rows"},
        {"picture", [](Json& j) { j["PictureAsset"] = "Pictures/None"; }, "has no file"},
        {"type", [](Json& j) { j["Stages"][0]["Data"][2]["Type"] = 12; }, "not a cell type"},
        {"colours",
         [](Json& j) {
             // The whole first stage is replaced, since this fault lies in how much the stage
             // offers and not in a single wrong value.
             j["Stages"][0] = testing_support::levelmap::LevelJson::StageToJson(testing_support::ToolsStage(3, 1));
         },
         "could never be painted"},
    };
    for (const auto& c : cases) {
        const auto file = testing_support::WriteToolsLevel(dir.Path(), std::string("Bad_") + c.name, c.edit);
        run = Tools({"level", "validate", file.string()});
        // A level that fails its checks gives status 1, which sets it apart from the status 2 of a
        // refused command line.
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("Bad_"), std::string::npos) << "names the file: " << run.output;
    }
    // A key becomes a hole at load: the game mends it, with a warning.
    const auto mended = testing_support::WriteToolsLevel(dir.Path(), "Mended", [](Json& j) {
        auto stage = testing_support::ToolsStage(3, 3);
        // Three cells are changed together, so a flower count that was a multiple of 3 stays one
        // and the holes are the only thing to report.
        for (int i = 0; i < 3; ++i)
            stage.Data[static_cast<size_t>(i)].Type = testing_support::levelmap::StageData::CellType::Key;
        j["Stages"][0] = testing_support::levelmap::LevelJson::StageToJson(stage);
    });
    // A warning alone leaves the status at 0.
    run = Tools({"level", "validate", mended.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning:"), std::string::npos) << run.output;

    run = Tools({"level", "dump", good.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    // Rows are printed one to a line, with a comma after each cell, the last one included.
    EXPECT_NE(run.output.find("stage 0 (3 x 2)\n1,1,1,\n1,1,1,\nstage 1 (2 x 3)\n1,1,\n1,1,\n1,1,\n"),
              std::string::npos)
        << run.output;
}

TEST(ToolsCommandTest, SplitAndPaintWriteThePicturesRows) {
    TempDir dir;
    const auto level = testing_support::WriteToolsLevel(dir.Path()).string();
    auto run = Tools({"split", level, "-o", (dir.Path() / "slices").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // The picture row where the current slice begins: 0 for the first slice and 12 for the second.
    int top = 0;
    for (int slice = 1; slice <= 2; ++slice) {
        const auto image = ReadBack(dir.Path() / "slices" / ("Slice_" + std::to_string(slice) + ".png"));
        ASSERT_EQ(image.height, slice == 1 ? 12 : 20);
        // The fatal check stops the test at the first wrong pixel; otherwise one shifted row could
        // print hundreds of failures.
        for (int row = 0; row < image.height; ++row)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(At(image, x, row), PictureAt(x, top + row)) << slice << " " << x << "," << row;
        top += image.height;
    }
    // The same folder is used again, so the files of the first run are in the way.
    EXPECT_EQ(Tools({"split", level, "-o", (dir.Path() / "slices").string()}).status, 2)
        << "no overwrite without --force";

    run = Tools({"paint", level, "-o", (dir.Path() / "paint").string(), "--seed", "2"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The three images come from different ways of painting, and each must end in the same
    // picture.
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
            // Rows 0 to 11 belong to the first slice; from row 12 on, alpha 0 shows that the frame
            // was left transparent and not painted with a wrong colour.
            if (row < 12)
                ASSERT_EQ(At(first, x, row), PictureAt(x, row)) << x << "," << row;
            else
                ASSERT_EQ(At(first, x, row).a, 0) << "not yet painted: " << x << "," << row;
        }
    const auto last = ReadBack(dir.Path() / "paint" / "SlicePainter_Slice_2.png");
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(At(last, x, row), PictureAt(x, row)) << x << "," << row;
    // The level has two slices, so there is no third frame.
    EXPECT_FALSE(fs::exists(dir.Path() / "paint" / "SlicePainter_Slice_3.png"));
}

TEST(ToolsCommandTest, ThePaintKitBoardLaysOutTurnedAndScaledCellsAndFillsThemWithThePicture) {
    TempDir dir;
    const auto level = testing_support::WriteToolsLevel(dir.Path()).string();
    const auto run = Tools({"paintkit", level, "-o", (dir.Path() / "kit").string(), "--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(At(ReadBack(dir.Path() / "kit" / "Board_Empty.png"), 5, 7), Color32(255, 255, 255, 255));
    const auto filled = ReadBack(dir.Path() / "kit" / "Board_Filled.png");
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(At(filled, x, row), PictureAt(x, row)) << x << "," << row;
    std::ifstream in(dir.Path() / "kit" / "Cells.json");
    const auto cells = nlohmann::json::parse(in);
    // One entry for each cell of the 32 by 32 board.
    ASSERT_EQ(cells.size(), 1024u);
    EXPECT_EQ(cells[0]["name"], "Cell_0_0");
    // Cells lie one unit apart around the origin, so the first of 32 is 31 / 2 = 15.5 units from
    // the middle, to the left and up.
    EXPECT_EQ(cells[0]["position"], nlohmann::json::array({-15.5, 15.5})) << "the board is centred";
    // Cells are listed row by row: 33 is 1 * 32 + 1, the second cell of the second row.
    EXPECT_EQ(cells[33]["name"], "Cell_1_1");
    bool pastDirectBoardsTurn = false;
    for (const auto& cell : cells) {
        const double turn = cell["turn"], scale = cell["scale"];
        ASSERT_TRUE(turn >= 0 && turn <= 359) << cell;
        // The small margin absorbs floating-point error at both ends of the range.
        ASSERT_TRUE(scale >= 0.55 - 1e-6 && scale <= 0.65 + 1e-6) << cell;
        // One cell turned into the half from 90 up to 270 is enough to set this.
        pastDirectBoardsTurn = pastDirectBoardsTurn || (turn >= 90 && turn < 270);
    }
    EXPECT_TRUE(pastDirectBoardsTurn) << "the kit turns cells all the way round";

    // A value after an equals sign is the same option.
    const auto again = Tools({"paintkit", level, "-o", (dir.Path() / "again").string(), "--seed=4"});
    ASSERT_EQ(again.status, 0) << again.output;
    std::ifstream first(dir.Path() / "kit" / "Cells.json"), second(dir.Path() / "again" / "Cells.json");
    // Equal seeds must give equal cells. The parsed values are compared, so the layout of the text
    // does not matter.
    EXPECT_EQ(nlohmann::json::parse(first), nlohmann::json::parse(second));
}

TEST(ToolsCommandTest, ThePixelReaderWritesEveryPixelByColumnFromTheBottomRow) {
    TempDir dir;
    // Width and height differ so that swapped axes would show in the sizes below.
    engine::Texture2D source(3, 2);
    source.SetPixel(0, 0, Color32(255, 0, 0, 255).ToColor());
    source.SetPixel(2, 0, Color32(0, 0, 255, 128).ToColor());
    source.SetPixel(1, 1, Color32(16, 32, 48, 255).ToColor());
    ASSERT_TRUE(source.SavePNG(dir.Path() / "in.png"));
    const auto out = dir.Path() / "pixels.json";
    const auto run = Tools({"pixels", (dir.Path() / "in.png").string(), "-o", out.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(out);
    const auto read = nlohmann::json::parse(in);
    EXPECT_EQ(read["width"], 3);
    EXPECT_EQ(read["height"], 2);
    // The outer array runs over the columns and the inner one over the rows, so an entry is read
    // as [x][y], with y 0 at the bottom.
    ASSERT_EQ(read["PixelsColor"].size(), 3u);
    ASSERT_EQ(read["PixelsColor"][0].size(), 2u);
    EXPECT_EQ(read["PixelsColor"][0][0], "#FF0000FF");
    // An alpha of 128 is 80 in hexadecimal.
    EXPECT_EQ(read["PixelsColor"][2][0], "#0000FF80");
    // The channels 16, 32 and 48 are 10, 20 and 30 in hexadecimal; three different values would
    // expose a swapped channel order.
    EXPECT_EQ(read["PixelsColor"][1][1], "#102030FF");
    // A pixel that was never set is written as transparent black and not left out.
    EXPECT_EQ(read["PixelsColor"][0][1], "#00000000");
}

TEST(ToolsCommandTest, TheCameraIsFramedOnThePictureSprite) {
    TempDir dir;
    const auto level = testing_support::WriteToolsLevel(dir.Path()).string();
    const auto out = dir.Path() / "fit.png";
    // 320 pixels for 32 picture cells makes each cell 10 pixels wide and high.
    const auto run = Tools({"fitcamera", level, "-o", out.string(), "--size", "320x320"});
    ASSERT_EQ(run.status, 0) << run.output;
    // An orthographic size is half the visible height, so 2 shows 4 units, the sprite's height;
    // aspect 1 makes the width 4 as well.
    EXPECT_NE(run.output.find("camera: orthographic size 2, aspect 1, at (2.5, -1.5, -10)\n"), std::string::npos)
        << run.output;
    // The fit's own notes are progress, not warnings.
    EXPECT_NE(run.output.find("petalpaint-tools: Sprite width: 4, height: 4\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
    // The picture fills the frame edge to edge: each cell's middle shows that cell's colour.
    const auto frame = ReadBack(out);
    ASSERT_EQ(frame.width, 320);
    const Color32 black(0, 0, 0, 255);
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(Seen(At(frame, x * 10 + 5, row * 10 + 5), black), PictureAt(x, row)) << x << "," << row;
}

TEST(ToolsCommandTest, SplittingAnImageGivesItsThreeBandsFromTheTop) {
    TempDir dir;
    // 128 rows: 42 red on top, 42 green, 44 blue at the bottom (texture rows count from the bottom).
    engine::Texture2D source(4, 128);
    // Blue takes rows 0 to 43, green 44 to 85 and red 86 to 127. A third of 128 is 42 with 2 left
    // over, and the bottom band takes those two.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(
                x, y,
                y < 44 ? engine::Color{0, 0, 1, 1} : (y < 86 ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1}));
    ASSERT_TRUE(source.SavePNG(dir.Path() / "bands.png"));
    const auto run =
        Tools({"split", "--image", (dir.Path() / "bands.png").string(), "-o", (dir.Path() / "s").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // The bands are listed from the top down, in the order of the slice numbers.
    const std::vector<std::pair<int, Color32>> bands = {
        {42, {255, 0, 0, 255}}, {42, {0, 255, 0, 255}}, {44, {0, 0, 255, 255}}};
    for (size_t i = 0; i < bands.size(); ++i) {
        const auto slice = ReadBack(dir.Path() / "s" / fmt::format("Slice_{}.png", i + 1));
        ASSERT_EQ(slice.height, bands[i].first) << i;
        // Each band has one colour across its width, so one column is enough to check every row.
        for (int row = 0; row < slice.height; ++row) ASSERT_EQ(At(slice, 2, row), bands[i].second) << i << " " << row;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "s" / "Slice_4.png"));
}

TEST(ToolsCommandTest, TheFloodNeverCrossesABlackTile) {
    TempDir dir;
    for (const char* seed : {"1", "7"}) {
        const auto out = dir.Path() / seed;
        // This size sets the limits of 12 columns and 9 rows in the loops below.
        const auto run = Tools({"floodfill", "--seed", seed, "-o", out.string(), "--size", "12x9"});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto first = ReadBack(out / "Frame_000.png");
        // Frames are numbered without gaps, so the first missing number ends the search.
        int last = 0;
        while (fs::exists(out / FrameName(last + 1))) ++last;
        // At least one frame has to follow the first, or there would be no flood to compare.
        ASSERT_GT(last, 0);
        const auto end = ReadBack(out / FrameName(last));
        // The red tiles are one 4-connected region that no black tile joins, and every white tile
        // beside it is unchanged only if it was black before: the wave filled its whole region.
        const Color32 red(255, 0, 0, 255), black(0, 0, 0, 255), white(255, 255, 255, 255);
        int blackToRed = 0;
        for (int row = 0; row < 9; ++row)
            for (int x = 0; x < 12; ++x) {
                const Color32 before = At(first, x, row), after = At(end, x, row);
                // A tile that was black at first may change only if the flood began on it; the
                // total is checked after the loops.
                if (before == black && after != black) ++blackToRed;
                if (after != red) continue;
                // The steps to the right, left, lower and upper neighbour; diagonals do not
                // connect.
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int d = 0; d < 4; ++d) {
                    const int nx = x + dx[d], ny = row + dy[d];
                    // Tiles on the border have fewer neighbours.
                    if (nx < 0 || ny < 0 || nx >= 12 || ny >= 9) continue;
                    // A white tile next to a red one would mean that the wave stopped early; a
                    // black neighbour is a proper edge.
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
    // Time 0 gives the frame before the pop has begun; the run below leaves the time out and gets
    // the finished one.
    ASSERT_EQ(Tools({"wineffect", level, "-o", start.string(), "--at", "0"}).status, 0);
    const auto run = Tools({"wineffect", level, "-o", end.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto first = ReadBack(start), last = ReadBack(end);
    // The board's picture ends at row 144 + 288 = 432, so row 700 lies well below it and shows the
    // plain background.
    const Color32 background = At(first, 270, 700);
    auto seen = [&](Color32 c) { return Seen(c, background); };
    // The centre of picture cell (x, row) in a square of `side` pixels whose top-left is (left, top).
    auto cell = [](const engine::PngImage& image, float left, float top, float side, int x, int row) {
        // A picture cell is 288 / 32 = 9 pixels wide on the board and about 7.7 after the pop.
        const float step = side / 32.0f;
        // Adding a half aims at the middle of the cell: column 7 on the board is 126 + 7.5 * 9 =
        // 193.5, so pixel 193.
        return At(image, static_cast<int>(left + (static_cast<float>(x) + 0.5f) * step),
                  static_cast<int>(top + (static_cast<float>(row) + 0.5f) * step));
    };
    // The columns include both edges, 0 and 31, where a wrong width or offset shows first.
    for (int row : {5, 12, 25})
        for (int x : {0, 7, 20, 31}) {
            SCOPED_TRACE(testing::Message() << x << "," << row);
            // The corner follows from the frame's middle at (270, 480): 270 - 144 = 126 across and
            // 480 - 192 - 144 = 144 down.
            EXPECT_EQ(seen(cell(first, 126.0f, 144.0f, 288.0f, x, row)), PictureAt(x, row)) << "on the board";
            // Half of 245 is 122.5, so the corner is at 270 - 122.5 = 147.5 and 480 - 122.5 =
            // 357.5.
            EXPECT_EQ(seen(cell(last, 147.5f, 357.5f, 245.0f, x, row)), PictureAt(x, row)) << "popped";
            // Below the board's picture, where the pop ends, nothing shows yet.
            if (row >= 12) {
                // The two squares overlap down to row 432. Picture row 12 of the popped square is
                // at about 453, already clear of the board's picture, while row 5 is at about 399
                // and still inside it.
                EXPECT_EQ(seen(cell(first, 147.5f, 357.5f, 245.0f, x, row)), background) << "not popped yet";
            }
        }
    // Column 140 is just left of the popped picture's edge at 147.5.
    EXPECT_EQ(seen(At(last, 140, 480)), background) << "no wider than 245 pixels";
}

TEST(ToolsCommandTest, TheContactSheetFitsEachShotWholeInItsCellWithItsLabelUnder) {
    TempDir dir;
    // Writes an image of one colour and returns its path. The check is non-fatal because the
    // lambda returns a value.
    const auto solid = [&](const char* name, int w, int h, Color32 colour) {
        engine::Texture2D image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.SetPixel(x, y, colour.ToColor());
        EXPECT_TRUE(image.SavePNG(dir.Path() / name));
        return (dir.Path() / name).string();
    };
    const std::string tall = solid("tall.png", 90, 160, {255, 0, 0, 255});
    const std::string wide = solid("wide.png", 160, 90, {0, 0, 255, 255});
    const fs::path out = dir.Path() / "sheet.png";
    // A cell 36 wide in the 9:16 shape is 36 * 16 / 9 = 64 high.
    const auto run = Tools({"contactsheet", tall, wide, "-o", out.string(), "--columns", "2", "--width", "36"});
    ASSERT_EQ(run.status, 0) << run.output;
    const engine::PngImage sheet = ReadBack(out);
    // Two cells of 36 x 64 with 8 pixels around them, a two-line label strip under each.
    ASSERT_EQ(sheet.width, 2 * (36 + 8) + 8);
    // The cell, its 38-pixel label strip and a gap above and below make 118.
    ASSERT_EQ(sheet.height, 64 + 38 + 8 + 8);
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(At(sheet, 8 + 18, 8 + 32), red);
    EXPECT_EQ(At(sheet, 8, 8), red) << "a 9:16 shot fills its cell";
    // The second cell starts at 8 + 36 + 8 = 52, and its middle is 18 across and 32 down from
    // there.
    EXPECT_EQ(At(sheet, 52 + 18, 8 + 32), blue);
    // Scaled to 36 wide, the 160 x 90 shot is about 20 high, which leaves bars of nearly 22 pixels
    // above and below it; rows 2 and 61 of the cell both fall in them.
    EXPECT_NE(At(sheet, 52 + 18, 8 + 2), blue) << "a landscape shot is letterboxed, not stretched";
    EXPECT_NE(At(sheet, 52 + 18, 8 + 61), blue);
    int lit = 0;  // the label's letters, white, only in the strip under its own cell
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (At(sheet, x, y) == Color32{255, 255, 255, 255}) {
                ++lit;
                EXPECT_GE(y, 8 + 64) << x << "," << y;
            }
    // Without this, a sheet with no label at all would pass the loop above.
    EXPECT_GT(lit, 0);
    EXPECT_EQ(Tools({"contactsheet", tall, "-o", out.string()}).status, 2) << "an existing sheet is kept";
}
