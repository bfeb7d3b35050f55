/*
 * Checks how levels, pictures, themes and the shuffle table are read from JSON and how bad input
 * is refused. The file tests build a valid document, change a part of it, write it into a
 * temporary folder and load it through LevelResources. A missing level or table file gives null,
 * while a faulty one throws AssetFormatException with a message that starts with the file's name.
 * The shuffle parser underneath does not throw for a bad table but returns nothing and fills in a
 * reason. Cloning, colour conversion and camera sizes are tested on objects in memory, without
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "framework/data/features/ShuffleInformation.h"
#include "framework/screen/MultipleResolutionCamera.h"
#include "gameplay/levels/LevelResources.h"
#include "gameplay/levels/ThemeAsset.h"
#include "support/World.h"

using namespace Main::Scripts::Structures::LevelMap;
using Game::Structures::HandleDifficult::ShuffleInformation;
using Json = nlohmann::ordered_json;
namespace ShuffleJson = Game::Structures::HandleDifficult::ShuffleJson;

namespace {

// A resources folder of its own for each test.
class LevelFiles : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The random number and the test's name keep runs that go on at the same time out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() /
               ("petalpaint-levels-" + std::to_string(std::random_device{}()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root);
        // Level() refers to this picture, so it has to exist before a test loads a level built
        // from it.
        WritePicture("Pictures/Halves", Picture(2));
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, so the base class is still torn down afterwards.
        std::filesystem::remove_all(root, ignored);
        WorldTest::TearDown();
    }

    void Write(const std::string& resource, const std::string& text) {
        const auto path = root / (resource + ".json");
        // An ofstream does not create folders, so without this line a resource such as
        // Levels/Level_001 would silently not be written.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is
        // complete on disk before a test loads it. Binary mode keeps line ends as they are.
        std::ofstream(path, std::ios::binary) << text;
    }
    void WritePicture(const std::string& resource, const Json& json) { Write(resource, json.dump()); }

    // `colors` palette entries, each filling a band of rows.
    static Json Picture(int colors) {
        Json data = Json::array();
        // i / 32 is the row, scaled to a colour index with integer division. Two colours give rows
        // 0 to 15 index 0 and the rest index 1; with three, row 10 gives 30 / 32 = 0, row 11 gives
        // 33 / 32 = 1 and row 22 gives 66 / 32 = 2.
        for (int i = 0; i < 1024; ++i) data.push_back((i / 32) * colors / 32);
        Json palette = Json::array();
        for (int c = 0; c < colors; ++c)
            palette.push_back(std::string(Main::Scripts::Definitions::Const::BASE_COLOR_HEX[static_cast<size_t>(c)]));
        return Json{{"Width", 32}, {"Height", 32}, {"Colors", palette}, {"Data", data}};
    }

    // For a tube, type 3, Value is the number of flowers inside and Direction the side its outlet
    // is on.
    static Json Cell(int type, int value = -2, int direction = 0) {
        return Json{{"Type", type}, {"Value", value}, {"Direction", direction}, {"String", ""}, {"Flag", 0}};
    }
    // A 3 x 2 stage of flowers.
    static Json Stage() {
        Json cells = Json::array();
        for (int i = 0; i < 6; ++i) cells.push_back(Cell(1));
        return Json{{"Width", 3},        {"Height", 2},        {"RandomCoils", ""},
                    {"LockedCoils", ""}, {"Tutorial", "hint"}, {"Data", cells}};
    }
    // The smallest consistent level the tests start from: one slice of 32 rows for one stage and a
    // picture 32 rows high, and six flowers, which make two triples for the picture's two colours.
    // A case that changes one of these numbers often has to adjust another to stay on its intended
    // fault.
    static Json Level() {
        return Json{{"PictureAsset", "Pictures/Halves"},
                    {"Slices", {32}},
                    {"Stages", Json::array({Stage()})},
                    {"CoinsReward", 25},
                    {"IsHard", false},
                    {"HideBoostersUI", false},
                    {"DisableRandom", true}};
    }

    std::filesystem::path root;
};

}  // namespace

TEST_F(LevelFiles, ALevelReadsWithEveryMember) {
    Write("Levels/Level_001", Level().dump());
    LevelResources resources(root);
    const auto level = resources.LoadLevel("Levels/Level_001");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name, "Level_001");
    EXPECT_EQ(level->CoinsReward, 25);
    EXPECT_TRUE(level->DisableRandom);
    EXPECT_FALSE(level->IsHard);
    ASSERT_EQ(level->Stages.size(), 1u);
    EXPECT_EQ(level->Stages[0].Tutorial, "hint");
    EXPECT_EQ(level->Stages[0].Data.size(), 6u);
    EXPECT_EQ(level->PictureAsset->Colors.size(), 2u);
    // The first pixel of row 20, where 20 x 2 / 32 = 1 selects the second colour.
    EXPECT_EQ(level->PictureAsset->Data[32 * 20], 1);
    EXPECT_EQ(*level->Slices, std::vector<int>{32});
    // A missing file is an ordinary answer, null, unlike a file that is present but faulty, which
    // throws.
    EXPECT_EQ(resources.LoadLevel("Levels/Level_002"), nullptr) << "no such file";
}

TEST_F(LevelFiles, FaultsRefuseTheLevelNamingFileAndFault) {
    // change spoils a fresh copy of the valid level, and fault is a fragment the message must
    // contain, so the full wording may vary around it.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"no stage",
         [](Json& l) {
             // Both lists are emptied so that they still match in length and the number of stages
             // is what gets reported.
             l["Stages"] = Json::array();
             l["Slices"] = Json::array();
         },
         "0 stages, not 1 to 3"},
        {"four stages",
         [](Json& l) {
             l["Stages"] = {Stage(), Stage(), Stage(), Stage()};
             l["Slices"] = {8, 8, 8, 8};
         },
         "4 stages"},
        {"slices and stages differ",
         [](Json& l) {
             // 16 + 16 still covers the 32 rows, which leaves the count of slices as the only
             // fault.
             l["Slices"] = {16, 16};
         },
         "2 slices for 1 stages"},
        {"an empty slice",
         [](Json& l) {
             // Two slices for two stages, adding up to 32, so only the empty first slice is wrong.
             l["Stages"] = {Stage(), Stage()};
             l["Slices"] = {0, 32};
         },
         "slice 0 is 0 rows"},
        {"slices short of the picture", [](Json& l) { l["Slices"] = {30}; }, "add up to 30 rows"},
        {"cells missing", [](Json& l) { l["Stages"][0]["Data"].erase(5); }, "holds 5 cells, not Width x Height = 6"},
        {"a direction of 4", [](Json& l) { l["Stages"][0]["Data"][2]["Direction"] = 4; }, "Direction 4 is not 0 to 3"},
        {"a tube leading out of the grid", [](Json& l) { l["Stages"][0]["Data"][4] = Cell(3, 3, 0); },
         "outlet is outside the grid"},
        {"a tube leading into a wall",
         [](Json& l) {
             // The tube in the middle of the top row points at cell 0, which is made a wall. Cell
             // 2 gives up its flower to keep the total valid: three in the lower row and three in
             // the tube make 6.
             l["Stages"][0]["Data"][1] = Cell(3, 3, 3);
             l["Stages"][0]["Data"][0] = Cell(2, -1);
             l["Stages"][0]["Data"][2] = Cell(0, -1);
         },
         "outlet is a wall"},
        {"two tubes feeding one cell",
         [](Json& l) {
             // Cells 0 and 2 both point at cell 1 between them. Four loose flowers and one in each
             // tube still make 6, so the shared outlet is the only fault.
             l["Stages"][0]["Data"][0] = Cell(3, 1, 1);
             l["Stages"][0]["Data"][2] = Cell(3, 1, 3);
         },
         "fed by the tube of cell 0 too"},
        {"a tube of negative size", [](Json& l) { l["Stages"][0]["Data"][0] = Cell(3, -1, 0); },
         "a tube holding -1 flowers"},
        {"a pin guarding nothing", [](Json& l) { l["Stages"][0]["Data"][0] = Cell(6, -1, 0); },
         "the pin guards a cell outside the grid"},
        {"flowers that cannot all merge", [](Json& l) { l["Stages"][0]["Data"][0] = Cell(0, -1); },
         "5 flowers, not a multiple of 3"},
        {"a colour without a value id",
         [](Json& l) {
             // Three of the six flowers are removed, so one triple is left. That passes the
             // multiple of 3 rule but gives one value id for a picture of three colours.
             l["PictureAsset"] = "Pictures/Thirds";
             l["Stages"][0]["Data"][0] = Cell(0, -1);
             l["Stages"][0]["Data"][1] = Cell(0, -1);
             l["Stages"][0]["Data"][2] = Cell(0, -1);
         },
         "1 value ids for the 3 colours"},
        {"a picture outside the folder", [](Json& l) { l["PictureAsset"] = "../Pictures/Halves"; },
         "is not a resource path"},
        {"a missing picture", [](Json& l) { l["PictureAsset"] = "Pictures/Nothing"; },
         "\"Pictures/Nothing\" has no file"},
        {"a width that is text", [](Json& l) { l["Stages"][0]["Width"] = "3"; }, "stage 0: Width is not an integer"},
        {"an unknown cell type", [](Json& l) { l["Stages"][0]["Data"][3]["Type"] = 12; },
         "stage 0, cell 3: Type 12 is not a cell type"},
        {"a reward that is fractional", [](Json& l) { l["CoinsReward"] = 2.5; }, "CoinsReward is not an integer"},
        // Summed in 32 bits these three would wrap around to 32 rows.
        {"slices whose sum overflows",
         [](Json& l) {
             // 2 x 2147483647 + 34 = 4294967328, which is 2^32 + 32; the message has to show the
             // full sum.
             l["Stages"] = {Stage(), Stage(), Stage()};
             l["Slices"] = {2147483647, 2147483647, 34};
         },
         "add up to 4294967328 rows"},
        {"a slice past the unsigned range of an int",
         [](Json& l) { l["Slices"] = Json::array({Json(std::uint64_t{18446744073709551615u})}); },
         "Slices is out of range"},
        {"a stage too wide for the screen",
         [](Json& l) {
             // Eleven cells match 11 x 1, so the cell count is right. Eleven flowers are not a
             // multiple of 3, though, so the size of the grid has to be checked before the flowers
             // are counted.
             l["Stages"][0]["Width"] = 11;
             l["Stages"][0]["Height"] = 1;
             l["Stages"][0]["Data"] = Json::array();
             for (int i = 0; i < 11; ++i) l["Stages"][0]["Data"].push_back(Cell(1));
         },
         "stage 0 is 11 x 1 cells, not 1 to 10 columns by 1 to 12 rows"},
        {"a stage too tall for the screen",
         [](Json& l) {
             // As with the wide stage, 13 flowers would also fail the multiple of 3 rule, and the
             // grid's size must be reported first.
             l["Stages"][0]["Width"] = 1;
             l["Stages"][0]["Height"] = 13;
             l["Stages"][0]["Data"] = Json::array();
             for (int i = 0; i < 13; ++i) l["Stages"][0]["Data"].push_back(Cell(1));
         },
         "stage 0 is 1 x 13 cells"},
        {"a tube past the capacity", [](Json& l) { l["Stages"][0]["Data"][3] = Cell(3, 51, 1); },
         "a tube holding 51 flowers, not 0 to 50"},
        {"tubes whose flowers overflow",
         [](Json& l) {
             // Together with the four loose flowers the total would be 4294967298, which wraps to
             // 2 in 32 bits. The expected message names a single tube's size, so the limit has to
             // act on each tube before a total can mislead.
             l["Stages"][0]["Data"][3] = Cell(3, 2147483647, 1);
             l["Stages"][0]["Data"][5] = Cell(3, 2147483647, 1);
         },
         "a tube holding 2147483647 flowers"},
    };
    // Needed by the case that switches the level to three colours; the other cases keep the
    // two-colour picture.
    WritePicture("Pictures/Thirds", Picture(3));
    LevelResources resources(root);
    for (const auto& c : cases) {
        Json level = Level();
        c.change(level);
        // Each case overwrites the same file and the loader is shared, so a result kept from an
        // earlier case would show up here as a wrong message.
        Write("Levels/Level_001", level.dump());
        try {
            resources.LoadLevel("Levels/Level_001");
            // Records the failure without leaving the loop, so one level wrongly accepted does not
            // hide the cases after it.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const AssetFormatException& error) {
            const std::string message = error.what();
            // rfind with position 0 can only match at the start, so this requires the message to
            // begin with the file's name.
            EXPECT_EQ(message.rfind("Levels/Level_001.json: ", 0), 0u) << c.name << ": " << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << c.name << ": " << message;
        }
    }
    // The text breaks off inside a list: a syntax error must reach the caller as the same
    // exception type as a rule that is broken.
    Write("Levels/Level_001", "{\"Stages\": [");
    EXPECT_THROW(resources.LoadLevel("Levels/Level_001"), AssetFormatException);
    // Refused before the library walks it.
    Write("Levels/Level_001", std::string(100000, '[') + std::string(100000, ']'));
    // The brackets balance, so the text is valid JSON and its depth is the only thing to refuse.
    try {
        resources.LoadLevel("Levels/Level_001");
        ADD_FAILURE() << "a deep file loaded";
    } catch (const AssetFormatException& error) {
        EXPECT_NE(std::string(error.what()).find("nested deeper than 64 levels"), std::string::npos) << error.what();
    }
}

TEST_F(LevelFiles, PictureFaults) {
    struct Case {
        std::function<void(Json&)> change;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {[](Json& p) { p["Colors"][0] = "fff600"; }, "Colors[0] is not a palette colour"},
        {[](Json& p) { p["Colors"][1] = "123456"; }, "Colors[1] is not a palette colour"},
        {[](Json& p) { p["Data"].erase(0); }, "1023 pixels, not 1024"},
        {[](Json& p) { p["Data"][7] = 2; }, "Data[7] = 2 is not an index into Colors"},
        {[](Json& p) { p["Width"] = 16; }, "16 x 32, not 32 x 32"},
    };
    LevelResources resources(root);
    for (const auto& c : cases) {
        Json picture = Picture(2);
        c.change(picture);
        WritePicture("Pictures/Broken", picture);
        // A new loader for each case, so that no picture kept from the case before can answer for
        // the rewritten file.
        LevelResources fresh(root);
        try {
            fresh.LoadPicture("Pictures/Broken");
            ADD_FAILURE() << c.fault;
        } catch (const AssetFormatException& error) {
            EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("Pictures/Broken.json: ", 0), 0u) << error.what();
        }
    }
}

TEST_F(LevelFiles, KeysLocksAndPairsBecomeHolesWithAWarning) {
    Json level = Level();
    // A reference into level, so the cells pushed below land in the stage itself. Assigning Height
    // leaves it valid because that key already exists and nothing is inserted.
    Json& cells = level["Stages"][0]["Data"];
    level["Stages"][0]["Height"] = 3;
    // Three more cells fill the third row, 3 x 3 = 9. The six flowers stay as they were, so the
    // totals remain valid and the level loads with warnings instead of being refused.
    for (int type : {7, 8, 9}) cells.push_back(Cell(type));
    Write("Levels/Level_001", level.dump());
    const auto loaded = LevelResources(root).LoadLevel("Levels/Level_001");
    ASSERT_TRUE(loaded);
    for (size_t i = 6; i < 9; ++i) {
        EXPECT_EQ(loaded->Stages[0].Data[i].Type, StageData::CellType::Empty);
        EXPECT_EQ(loaded->Stages[0].Data[i].Value, -1);
    }
    const auto warnings = console->Messages(engine::ConsoleEntryType::Warning);
    // One warning for each replaced cell, in cell order, which the indexes below rely on.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0],
              "Levels/Level_001.json: stage 0, cell 6 (row 2, column 0) is a key, which the board never fills; it "
              "becomes a hole");
    EXPECT_NE(warnings[1].find("is a lock"), std::string::npos);
    EXPECT_NE(warnings[2].find("is a pair"), std::string::npos);
}

TEST_F(LevelFiles, LevelNumbersAndTheHardVariant) {
    // The number is padded to at least three digits and not cut above that: 7 becomes 007 while
    // 1000 keeps its four.
    EXPECT_EQ(LevelResources::LevelPath(7), "Levels/Level_007");
    EXPECT_EQ(LevelResources::LevelPath(120), "Levels/Level_120");
    EXPECT_EQ(LevelResources::LevelPath(1000), "Levels/Level_1000");
    EXPECT_EQ(LevelResources::LevelPath(7, true), "Levels/Level_007 (Hard)");

    Json hard = Level();
    hard["IsHard"] = true;
    // Only the hard file exists at this point, so asking for plain level 7 has to fall back to it.
    Write("Levels/Level_007 (Hard)", hard.dump());
    LevelResources resources(root);
    auto level = resources.LoadLevelNumber(7);
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->IsHard);
    EXPECT_EQ(level->name, "Level_007 (Hard)");
    // Both files exist now. The same loader has already answered 7 with the hard level and must
    // still look for the plain path first.
    Write("Levels/Level_007", Level().dump());
    EXPECT_FALSE(resources.LoadLevelNumber(7)->IsHard) << "the plain path comes first";
    EXPECT_EQ(resources.LoadLevelNumber(8), nullptr);
}

TEST_F(LevelFiles, LevelsShowingOnePictureShareIt) {
    Write("Levels/Level_001", Level().dump());
    Write("Levels/Level_002", Level().dump());
    LevelResources resources(root);
    // Compares pointers, not contents. Both levels live until the end of the statement, so a
    // picture loaded twice could not pass by reusing a freed address.
    EXPECT_EQ(resources.LoadLevelNumber(1)->PictureAsset, resources.LoadLevelNumber(2)->PictureAsset);
}

TEST_F(LevelFiles, ResourcePathsStayInsideTheFolder) {
    LevelResources resources(root);
    // The form of the path is judged, not only where it leads: ./x and Levels//x would stay inside
    // the folder and are refused all the same.
    for (const char* path : {"", "/etc/passwd", "../x", "Levels/../../x", "Levels//x", "Levels\\x", "./x"})
        EXPECT_THROW(resources.FileOf(path), engine::ArgumentException) << path;
    // Spaces and brackets have to pass, because the names of hard levels contain them.
    EXPECT_EQ(resources.FileOf("Levels/Level_001 (Hard)"), root / "Levels/Level_001 (Hard).json");
}

TEST(LevelAssetClone, AClonesStagesAreItsOwnWhileThePictureAndSlicesAreShared) {
    LevelAsset level;
    level.PictureAsset = std::make_shared<PictureAsset>();
    // The list is const, so sharing it between a level and its clone cannot let one change the
    // other's slices.
    level.Slices = std::make_shared<const std::vector<int>>(std::vector<int>{12, 20});
    level.CoinsReward = 30;
    level.IsHard = true;
    level.HideBoostersUI = true;
    level.DisableRandom = true;
    StageData stage;
    stage.Width = 1;
    stage.Height = 1;
    stage.Tutorial = "t";
    stage.Data = {StageData::CellData{StageData::CellType::Coil, 4, StageData::Direction::Up, "", {}}};
    level.Stages = {stage, stage};

    const auto copy = level.Clone();
    // Pointer comparison: the clone refers to the very same picture, and on the next line to the
    // same slices.
    EXPECT_EQ(copy->PictureAsset, level.PictureAsset);
    EXPECT_EQ(copy->Slices, level.Slices);
    EXPECT_EQ(copy->CoinsReward, 30);
    EXPECT_TRUE(copy->IsHard && copy->HideBoostersUI && copy->DisableRandom);
    ASSERT_EQ(copy->Stages.size(), 2u);
    EXPECT_EQ(copy->Stages[1].Tutorial, "t");
    // Writes to the clone only. The original keeping its 4 and its empty flag shows that the cells
    // were copied and not shared.
    copy->Stages[0].Data[0].Value = 9;
    copy->Stages[0].Data[0].Flag = Main::Scripts::Definitions::FlagItem::FILLED;
    EXPECT_EQ(level.Stages[0].Data[0].Value, 4);
    EXPECT_EQ(level.Stages[0].Data[0].Flag, Main::Scripts::Definitions::FlagItem::EMPTY);
}

TEST_F(LevelFiles, StagesAsJsonGoToTheLogAndAFile) {
    LevelAsset level;
    level.name = "Level_003";
    StageData stage;
    stage.Width = 1;
    stage.Height = 1;
    // One default cell, which matches the 1 x 1 size set above.
    stage.Data.resize(1);
    level.Stages = {stage};
    // One call does three things: it returns the text, writes it into the folder under the level's
    // name and sends it to the console. The lines below check each in turn.
    const std::string text = level.GetJson(root);
    EXPECT_EQ(Json::parse(text)[0]["Width"], 1);
    EXPECT_TRUE(std::filesystem::exists(root / "Level_003.json"));
    EXPECT_TRUE(console->Contains("\"Width\": 1"));
    // The name becomes a file name, so one that would climb out of the folder is refused.
    level.name = "../Level_003";
    EXPECT_THROW(level.GetJson(root), engine::ArgumentException);
}

TEST(PictureAssetTest, PlaceholdersAndHex) {
    PictureAsset picture;
    // No pixels have been set, so lookups must answer with placeholders instead of reading an
    // empty list: id 0, a fully transparent colour and no texture.
    EXPECT_EQ(picture.GetId(3, 4), 0);
    EXPECT_EQ(picture.GetColor(3, 4), (Main::Scripts::Color{0, 0, 0, 0}));
    EXPECT_EQ(picture.ToTexture2D(), nullptr);
    EXPECT_EQ(PictureAsset::ColorToHex(Main::Scripts::Definitions::Const::BASE_COLORS[22]), "2874FFFF");
    // The digits run red, green, blue, alpha. 0.5 x 255 = 127.5 comes out as 128, which is 80 in
    // hex, and the alpha of 0 is written out too.
    EXPECT_EQ(PictureAsset::ColorToHex({1, 0, 0.5f, 0}), "FF008000");
}

// ---- Themes ----

TEST_F(LevelFiles, ThemesLoadOnceForEachHardness) {
    Write("ThemeAssets/NormalTheme", R"({"tileRule":"Tiles/Day","sprSlot":"Sprites/DaySlot"})");
    Write("ThemeAssets/DarkTheme", R"({"tileRule":"Tiles/Night","sprBackground":"Sprites/Night"})");
    LevelResources resources(root);
    std::vector<std::string> loads;
    // Passes each request on to the real loader and notes its path, so the test can tell a load
    // from a reused theme.
    auto loader = [&](const std::string& path) {
        loads.push_back(path);
        return resources.LoadTheme(path);
    };
    Game::Config::ThemeConfig theme(false, loader);
    EXPECT_EQ(theme.data()->tileRule, "Tiles/Day");
    EXPECT_EQ(theme.data()->sprSlot, "Sprites/DaySlot");
    // The constructor has already loaded the normal theme, so this repeat must leave the count at
    // one.
    theme.Reload(false);
    EXPECT_EQ(loads.size(), 1u) << "the same hardness loads nothing";
    theme.Reload(true);
    EXPECT_EQ(theme.data()->sprBackground, "Sprites/Night");
    // Going back to the first theme must reuse it: the list below holds two loads although the
    // hardness changed twice.
    theme.Reload(false);
    EXPECT_EQ(theme.data()->tileRule, "Tiles/Day");
    EXPECT_EQ(loads, (std::vector<std::string>{"ThemeAssets/NormalTheme", "ThemeAssets/DarkTheme"}));
    Write("ThemeAssets/DarkTheme", R"({"tileRule": 3})");
    EXPECT_THROW(resources.LoadTheme("ThemeAssets/DarkTheme"), AssetFormatException);
}

TEST(MultipleResolutionCameraTest, OrthographicSizes) {
    // The four sizes agree with the larger of 10 and 5.25 / aspect: 5.25 / 0.45 = 11.667 and 5.25
    // / 0.5 = 10.5, while 5.25 / 0.5625 = 9.33 gives way to 10. Narrow screens thus keep a half
    // width of 5.25 and wider ones a half height of 10.
    EXPECT_FLOAT_EQ(Kestro::MultipleResolutionCamera::OrthographicSizeFor(0.5625f), 10.0f);
    EXPECT_FLOAT_EQ(Kestro::MultipleResolutionCamera::OrthographicSizeFor(0.75f), 10.0f);
    EXPECT_NEAR(Kestro::MultipleResolutionCamera::OrthographicSizeFor(0.45f), 11.6666667f, 1e-5);
    EXPECT_NEAR(Kestro::MultipleResolutionCamera::OrthographicSizeFor(0.5f), 10.5f, 1e-5);
}

// ---- The difficulty table ----

namespace {
// A valid table with values on the edges of their ranges, ShuffleType 0 and 3, 100 percent and
// ratio 3, so reading it also shows that the limits themselves are allowed.
constexpr const char* Table = R"({"Default":[{"ShuffleType":3,"PercentLevelShuffle":30,"RatioShuffle":1.2}],
    "Data":[{"Level":4,"Stages":[{"ShuffleType":0,"PercentLevelShuffle":100,"RatioShuffle":3}]}]})";
}

TEST(ShuffleTable, ReadsTheSharedJsonForm) {
    std::string reason;
    const auto table = ShuffleJson::Parse(std::string_view(Table), reason);
    ASSERT_TRUE(table) << reason;
    ASSERT_EQ(table->Default.size(), 1u);
    EXPECT_EQ(table->Default[0].ShuffleType, ShuffleInformation::ShuffleType::ALL_LEVEL);
    EXPECT_FLOAT_EQ(table->Default[0].RatioShuffle, 1.2f);
    EXPECT_EQ(table->Data[0].Level, 4);
    EXPECT_EQ(table->Data[0].Stages[0].PercentLevelShuffle, 100);
    // Writing the table out and parsing the result must give an equal table, so no field may be
    // lost on the way.
    const auto again = ShuffleJson::Parse(ShuffleJson::ToJson(*table), reason);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *table);
    // 1.2 held as a float and widened to double would print as 1.2000000476837158. The closing
    // brace in the pattern makes sure that the number ends after 1.2.
    EXPECT_NE(ShuffleJson::ToJson(*table).dump().find("\"RatioShuffle\":1.2}"), std::string::npos);
}

TEST(ShuffleTable, InvalidTablesSayWhy) {
    // reason is a fragment; where it carries a path such as Data[0].Stages[0], the entry at fault
    // must be named too.
    struct Case {
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not json", "not valid JSON"},
        {R"({"Data":[]})", "Default is missing"},
        {R"({"Default":{},"Data":[]})", "Default is not a list"},
        {R"({"Default":[{"ShuffleType":4,"PercentLevelShuffle":1,"RatioShuffle":1}],"Data":[]})",
         "Default[0].ShuffleType is 4, not 0 to 3"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":101,"RatioShuffle":1}],"Data":[]})",
         "PercentLevelShuffle is 101, not 0 to 100"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":-1,"RatioShuffle":1}],"Data":[]})",
         "PercentLevelShuffle is -1"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":50.5,"RatioShuffle":1}],"Data":[]})",
         "PercentLevelShuffle is not an integer"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":5,"RatioShuffle":3.5}],"Data":[]})",
         "RatioShuffle is 3.5, not 0 to 3"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":5,"RatioShuffle":"1"}],"Data":[]})",
         "RatioShuffle is not a number"},
        {R"({"Default":[],"Data":[{"Level":2,"Stages":[{"ShuffleType":2,"PercentLevelShuffle":5}]}]})",
         "Data[0].Stages[0].RatioShuffle is missing"},
        {R"({"Default":[],"Data":[{"Level":-2,"Stages":[]}]})", "Data[0].Level is -2"},
    };
    for (const auto& c : cases) {
        std::string reason;
        // A bad table gives an empty result and a reason, even for text that is not JSON, so
        // callers have no exception to catch.
        EXPECT_FALSE(ShuffleJson::Parse(std::string_view(c.text), reason)) << c.text;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << " gave: " << reason;
    }
}

// Needs the console of WorldTest for the logged message but no resources folder.
class ShuffleTableText : public testing_support::WorldTest {};

// Saved and remote tables go through the same reader (DataServiceTest takes them the game's way).
TEST_F(ShuffleTableText, ACopiedTextReplacesTheListsOnlyWhenItIsATable) {
    std::string reason;
    const auto before = ShuffleJson::Parse(std::string_view(Table), reason);
    ASSERT_TRUE(before) << reason;
    ShuffleInformation table;
    // An empty text leaves a new table's lists empty.
    table.CopyFromJson("");
    EXPECT_TRUE(table.Default.empty());
    table.CopyFromJson(Table);
    EXPECT_EQ(table, *before);
    // Valid JSON, but a list where an object is expected. The table filled above has to survive
    // it, with the reason going to the log.
    table.CopyFromJson("[]");
    EXPECT_EQ(table, *before) << "a text that is not a table changes nothing";
    EXPECT_TRUE(console->Contains("Shuffle table not copied: the table is not a JSON object"));
    // This form is indented, hence the space after the colon, unlike the compact dump checked in
    // the round trip above.
    EXPECT_NE(table.ConvertToJson().find("\"PercentLevelShuffle\": 30"), std::string::npos);
}

TEST_F(LevelFiles, TheTableFileIsCheckedLikeTheRemoteValue) {
    LevelResources resources(root);
    EXPECT_EQ(resources.LoadShuffleInformation(), nullptr);
    // The same loader has just answered null for this file, so the earlier absence must not be
    // remembered.
    Write("LevelShuffleInformation", Table);
    EXPECT_EQ(resources.LoadShuffleInformation()->Data[0].Level, 4);
    Write("LevelShuffleInformation",
          R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":500,"RatioShuffle":1}],"Data":[]})");
    try {
        resources.LoadShuffleInformation();
        ADD_FAILURE();
    } catch (const AssetFormatException& error) {
        // The parser's reason is passed on whole, with the file's name in front.
        EXPECT_STREQ(error.what(), "LevelShuffleInformation.json: Default[0].PercentLevelShuffle is 500, not 0 to 100");
    }
}

TEST_F(LevelFiles, ALevelFileChangedSinceItWasReadIsReadAnew) {
    Write("Levels/Level_001", Level().dump());
    LevelResources resources(root);
    EXPECT_EQ(resources.LoadLevelNumber(1)->CoinsReward, 25);
    // Loading again with the file untouched must give the same values, whether or not it is read a
    // second time.
    EXPECT_EQ(resources.LoadLevelNumber(1)->CoinsReward, 25);
    Json changed = Level();
    changed["CoinsReward"] = 40;  // a file of the same size
    Write("Levels/Level_001", changed.dump());
    // 25 and 40 have the same number of digits, so a loader that compared only file sizes would
    // still answer 25 here.
    EXPECT_EQ(resources.LoadLevelNumber(1)->CoinsReward, 40);
    EXPECT_EQ(LevelResources(root).LoadLevelNumber(1)->CoinsReward, 40);
    Write("Levels/Level_001", "{");
    // Once the file is broken the loader must report it and not fall back on the level it read
    // before.
    EXPECT_THROW(resources.LoadLevelNumber(1), AssetFormatException);
}
