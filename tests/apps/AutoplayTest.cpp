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
#include <vector>

#include "support/Launch.h"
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

// FNV-1a over the bot's lines, each with its newline.
std::uint64_t LinesHash(const std::vector<std::string>& lines) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const auto& line : lines)
        for (const char c : line + "\n") {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
    return hash;
}

// The golden run: seed 1 over the whole level set. Any change that moves a draw of the shared
// generator, a level's colouring or a frame of the flow changes these lines. A deliberate change
// updates the hash in a commit of its own that says why.
constexpr std::uint64_t GoldenSeed1Hash = 0x88404beebdb1dabfULL;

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
