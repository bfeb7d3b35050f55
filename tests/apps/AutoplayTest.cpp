// The launcher's autoplay, run as a program: one line per level, the quit path, the seed, the pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Png.h"
#include "support/Launch.h"
#include "support/SavedRecords.h"
#include "support/TempDir.h"

namespace {

struct Run {
    int status = -1;
    std::string output;
    std::vector<std::string> lines;  // the bot's own lines, in order
};

Run Autoplay(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--headless", "--scene", "Game", "--autoplay"};
    all.insert(all.end(), args.begin(), args.end());
    Run run;
    const testing_support::LaunchResult program = testing_support::Launch(all);
    run.status = program.status;
    run.output = program.output;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("autoplay ", 0) == 0) run.lines.push_back(line);
    return run;
}

struct Line {
    int level = 0;
    bool won = false;
    int taps = 0, boosters = 0, frames = 0;
};

Line Parse(const std::string& text) {
    static const std::regex form(R"(autoplay level (\d+) (won|retried) taps (\d+) boosters (\d+) frames (\d+))");
    std::smatch m;
    Line line;
    if (!std::regex_match(text, m, form)) {
        ADD_FAILURE() << "not a level line: " << text;
        return line;
    }
    line.level = std::stoi(m[1]);
    line.won = m[2] == "won";
    line.taps = std::stoi(m[3]);
    line.boosters = std::stoi(m[4]);
    line.frames = std::stoi(m[5]);
    return line;
}

// FNV-1a, going on from `hash`.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// FNV-1a over the bot's lines, each with its newline.
std::uint64_t LinesHash(const std::vector<std::string>& lines) {
    std::uint64_t hash = Fnv1a({});
    for (const auto& line : lines) hash = Fnv1a(line + "\n", hash);
    return hash;
}

// FNV-1a over a PNG's decoded pixels, its size first: a change in how libpng packs the file
// cannot move it, a change of any pixel does.
std::uint64_t PixelsHash(const std::filesystem::path& file) {
    engine::PngImage image;
    std::string error;
    EXPECT_TRUE(engine::ReadPNG(file, image, &error)) << error;
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    return Fnv1a({reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size()}, Fnv1a(size));
}

// The golden run: seed 1 over the whole level set. Any change that moves a draw of the shared
// generator, a level's colouring or a frame of the flow changes these lines. A deliberate change
// updates the hash in a commit of its own that says why.
constexpr std::uint64_t GoldenSeed1Hash = 0x88404beebdb1dabfULL;

// The golden frames: seeded screenshots at a set clock, 540 x 960, headless. A change that moves
// any drawn pixel of them (the drawing, a layout, a text, the board, the bot) shows here at once.
// A deliberate change updates the hash in a commit of its own that says why.
constexpr std::uint64_t GoldenLevel40Hash = 0x82d53b0507a619d2ULL;    // level 40 mid-play, flowers in flight
constexpr std::uint64_t GoldenBuildingsHash = 0x02cba7c77c44d421ULL;  // a fresh save's home scene: the buildings
constexpr std::uint64_t GoldenHomeHash = 0x986f4920de87e353ULL;       // the home screen, its petals spent

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

std::vector<Line> Wins(const Run& run) {
    std::vector<Line> wins;
    for (const auto& text : run.lines)
        if (Line line = Parse(text); line.won) wins.push_back(line);
    return wins;
}

}  // namespace

TEST(Autoplay, PlaysTheLevelsAskedForAndQuitsWithTheProgressSaved) {
    testing_support::TempDir data;
    const auto first = Autoplay({"--levels", "3", "--seed", "1", "--verbose", "--data-dir", data.Path().string()});
    ASSERT_EQ(first.status, 0) << first.output;
    const auto wins = Wins(first);
    ASSERT_EQ(wins.size(), 3u) << first.output;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(wins[static_cast<size_t>(k)].level, k + 1);
        EXPECT_GT(wins[static_cast<size_t>(k)].taps, 0);
        EXPECT_GT(wins[static_cast<size_t>(k)].frames, 0);
    }
    // The normal quit path runs after the last win: the records are saved.
    const size_t last = first.output.find(first.lines.back());
    ASSERT_NE(last, std::string::npos);
    const size_t saved = first.output.find("Save", last);
    ASSERT_NE(saved, std::string::npos);
    EXPECT_NE(first.output.find("UIManagerService Unloaded", saved), std::string::npos);

    const auto again = Autoplay({"--levels", "1", "--seed", "1", "--data-dir", data.Path().string()});
    ASSERT_EQ(again.status, 0);
    ASSERT_FALSE(again.lines.empty());
    EXPECT_EQ(Parse(again.lines.front()).level, 4) << "the next run goes on from the saved level";
}

TEST(Autoplay, TheSameSeedGivesTheSameRun) {
    testing_support::TempDir a, b;
    const auto one = Autoplay({"--levels", "6", "--seed", "17", "--data-dir", a.Path().string()});
    const auto two = Autoplay({"--levels", "6", "--seed", "17", "--data-dir", b.Path().string()});
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(two.status, 0);
    EXPECT_EQ(Wins(one).size(), 6u);
    EXPECT_EQ(one.lines, two.lines);
}

TEST(Autoplay, WritesEachWonLevelsPicture) {
    testing_support::TempDir data;
    const auto pictures = data.Path() / "pictures";
    const auto run =
        Autoplay({"--levels", "2", "--seed", "3", "--data-dir", data.Path().string(), "--pictures", pictures.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"Picture_1.png", "Picture_2.png"}) {
        std::ifstream in(pictures / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::array<unsigned char, 24> head{};
        in.read(reinterpret_cast<char*>(head.data()), head.size());
        EXPECT_EQ(head[1], 'P');
        EXPECT_EQ(head[2], 'N');
        EXPECT_EQ(head[3], 'G');
        // IHDR: a 32 x 32 picture.
        EXPECT_EQ(head[19], 32);
        EXPECT_EQ(head[23], 32);
    }
}

TEST(Autoplay, WinsEveryShippedLevelFromAFreshSaveWithinAFewAttempts) {
    testing_support::TempDir data;
    const auto run = Autoplay({"--levels", "44", "--seed", "1", "--data-dir", data.Path().string()});
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    std::map<int, int> attempts;
    std::map<int, bool> won;
    for (const auto& text : run.lines) {
        const Line line = Parse(text);
        ++attempts[line.level];
        if (line.won) won[line.level] = true;
    }
    for (int level = 1; level <= 44; ++level) {
        EXPECT_TRUE(won[level]) << "level " << level;
        EXPECT_LE(attempts[level], 3) << "level " << level;
    }
    EXPECT_EQ(won.size(), 44u);
    EXPECT_EQ(LinesHash(run.lines), GoldenSeed1Hash) << "the seeded run moved; its lines now:\n" << Joined(run.lines);
}

TEST(Autoplay, TheGoldenFramesStayAsTheyWere) {
    testing_support::TempDir dir;
    const auto level40 = dir.Path() / "level40", fresh = dir.Path() / "fresh", home = dir.Path() / "home";
    // The bot wins the levels before level 40; the home screen shows once the petals are spent. The
    // saves are made at the set clock too: a date in them decides what the home scene shows.
    const std::string clock = "2026-05-01T10:00:00";
    ASSERT_EQ(Autoplay({"--levels", "39", "--seed", "1", "--clock", clock, "--data-dir", level40.string()}).status, 0);
    ASSERT_EQ(testing_support::Launch(
                  {"--headless", "--scene", "Home", "--frames", "30", "--clock", clock, "--data-dir", home.string()})
                  .status,
              0);
    ASSERT_TRUE(testing_support::EditSavedRecord(home, "HomeBuildingData", "TotalCollectedPeta", 0));
    struct Case {
        const char* name;
        std::filesystem::path data;
        std::vector<std::string> args;
        std::uint64_t hash;
        const char* constant;
    };
    const Case cases[] = {
        {"level40",
         level40,
         {"--scene", "Game", "--autoplay", "--frames", "240"},
         GoldenLevel40Hash,
         "GoldenLevel40Hash"},
        {"buildings", fresh, {"--scene", "Home", "--frames", "180"}, GoldenBuildingsHash, "GoldenBuildingsHash"},
        {"home", home, {"--scene", "Home", "--frames", "180"}, GoldenHomeHash, "GoldenHomeHash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shot = dir.Path() / (std::string(c.name) + ".png");
        std::vector<std::string> args{"--headless",    "--seed",       "1",          "--clock",
                                      clock,           "--size",       "540x960",    "--data-dir",
                                      c.data.string(), "--screenshot", shot.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = testing_support::Launch(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::uint64_t now = PixelsHash(shot);
        std::string shown;
        for (const auto& a : c.args) shown += " " + a;
        EXPECT_EQ(now, c.hash) << "the " << c.name << " frame (seed 1," << shown << ") moved: its pixels hash to 0x"
                               << std::hex << now << ". If the change is meant, set " << c.constant
                               << " to that in a commit of its own that says why.";
    }
}
