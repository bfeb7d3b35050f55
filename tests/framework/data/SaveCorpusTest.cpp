// Saved texts bent out of shape: however the entry or a record is broken, loading never throws,
// the broken text is backed up and the records start from values in range.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/DataWorld.h"

using namespace testing_support;

namespace {

// Asks for sixteen records, the same number the bending test expects to find saved, so the two
// have to change together.
void AskEveryRecord() {
    DataShortcut::User();
    DataShortcut::Level();
    DataShortcut::Booster();
    DataShortcut::SkinShop();
    DataShortcut::Setting();
    DataShortcut::Currency();
    DataShortcut::DailyReward();
    DataShortcut::Rating();
    DataShortcut::VipAccess();
    DataShortcut::Ads();
    DataShortcut::LuckyWheel();
    DataShortcut::DailyTarget();
    DataShortcut::Live();
    DataShortcut::HomeBuilding();
    DataShortcut::Tutorial();
    DataShortcut::LevelShuffleData();
}

// One seeded change of the kind a damaged file or a hand edit makes.
class Bender {
public:
    // A fixed seed makes a failure repeatable, though the standard leaves the distribution's exact
    // results to the library, so another standard library may bend differently.
    explicit Bender(unsigned seed) : random_(seed) {}

    std::string Bend(std::string text) {
        // Values chosen to sit just outside what a field can hold: past the ranges of double, int,
        // and signed and unsigned 64-bit integers. Others have the wrong type, a lone surrogate,
        // or 70 nested arrays where 64 levels are the limit.
        static const std::vector<std::string> tokens = {"1e999",
                                                        "-6e666",
                                                        "2147483648",
                                                        "-2147483649",
                                                        "18446744073709551616",
                                                        "-5",
                                                        "0.5",
                                                        "null",
                                                        "true",
                                                        "\"x\"",
                                                        "[]",
                                                        "{}",
                                                        std::string(70, '[') + std::string(70, ']'),
                                                        "\"\\ud800\"",
                                                        "9223372036854775808"};
        switch (Pick(5)) {
            case 0: {  // a number replaced
                // The search starts at a random place and does not wrap, so the text may come back
                // unchanged. It can also start inside a number: from the 2 of 120, the token -5
                // gives 1-5.
                const size_t at = text.find_first_of("0123456789", Pick(text.size()));
                if (at == std::string::npos) break;
                const size_t end = text.find_first_not_of("0123456789.eE+-", at);
                text.replace(at, (end == std::string::npos ? text.size() : end) - at, tokens[Pick(tokens.size())]);
                break;
            }
            case 1: text.erase(Pick(text.size()), 1); break;
            // The size plus one lets the insertion fall at the very end. The literal has 13
            // characters, the backslash and the n being separate ones, and Pick(13) has to match
            // that length.
            case 2: text.insert(Pick(text.size() + 1), 1, "{}[]\",:0-e.\\n"[Pick(13)]); break;
            // The new length is below the old one, so a non-empty text loses at least one
            // character and may lose all.
            case 3: text.resize(Pick(text.size())); break;
            default: {  // a value swapped for a token
                const size_t colon = text.find(':', Pick(text.size()));
                if (colon == std::string::npos) break;
                // Stops at the first comma or brace, even inside a nested value:
                // {"a":{"b":1,"c":2}} can become {"a":null,"c":2}}, which also leaves the braces
                // unbalanced.
                const size_t end = text.find_first_of(",}", colon);
                text.replace(colon + 1, (end == std::string::npos ? text.size() : end) - colon - 1,
                             tokens[Pick(tokens.size())]);
            }
        }
        return text;
    }

private:
    // Without the check for 0, n - 1 would wrap to the largest size_t and give positions far
    // outside an empty text.
    size_t Pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    std::mt19937 random_;
};

class SaveCorpusTest : public DataWorld {
protected:
    // The entry and each record's text as a fresh run saves them.
    void SaveDefaults() {
        StartServices();
        AskEveryRecord();
        Pause();
        // Read after Pause has saved and before the run ends; later rounds bend these intact
        // texts, not each other's results.
        entry = kv->Get(DataService::SaveKey).value;
        for (const auto& key : SavedKeys()) records.emplace_back(key, *SavedText(key));
        EndRun();
    }
    // A run over what is stored: nothing escapes and the records are usable.
    void RunOverStore(const std::string& what) {
        StartServices();
        EXPECT_NO_THROW(AskEveryRecord()) << what;
        const int current = DataShortcut::Level().Current();
        EXPECT_TRUE(current >= 0 && current <= LevelData::MaxCurrent) << what;
        // Whatever was loaded must also be writable again. This save changes the store, so callers
        // put their text in place before each run.
        EXPECT_NO_THROW(Pause()) << what;
        EndRun();
    }

    std::string entry;
    std::vector<std::pair<std::string, std::string>> records;
};

}  // namespace

TEST_F(SaveCorpusTest, BentEntriesAndRecordsLoadToUsableRecords) {
    SaveDefaults();
    ASSERT_EQ(records.size(), 16u);
    // One Bender serves all rounds, so adding or reordering a draw changes every bend after it.
    Bender bender(2026);
    for (int round = 0; round < 40; ++round) {
        const std::string bent = bender.Bend(entry);
        ASSERT_TRUE(kv->Set(DataService::SaveKey, bent));
        RunOverStore("entry " + bent);

        std::vector<std::pair<std::string, std::string>> bentRecords;
        for (const auto& [key, text] : records) bentRecords.emplace_back(key, bender.Bend(text));
        // Here the entry around the records is well formed and the damage is inside them, while
        // the first half of the round damages the entry itself.
        StoreEntry(bentRecords);
        RunOverStore("round " + std::to_string(round));
    }
}

TEST_F(SaveCorpusTest, AnEntryTheLibraryCannotReadIsBackedUp) {
    // Numbers too large for a double at three depths, then nesting: 100000 arrays could exhaust
    // the stack of a recursive reader, and 65 is one more than the limit.
    const std::string cases[] = {
        "6e666", R"({"data":1e999})", R"({"data":{"LevelData":{"_json":-6e666}}})",
        std::string(100000, '[') + std::string(100000, ']'),
        R"({"data":{"LevelData":{"_json":)" + std::string(65, '[') + std::string(65, ']') + "}}}"};
    for (const auto& text : cases) {
        ASSERT_TRUE(kv->Set(DataService::SaveKey, text));
        // Clearing here ties the count of one to the current text. It also means the check after
        // the loop sees just the messages of the last case, the one with 65 arrays.
        console->Clear();
        StartServices();
        EXPECT_EQ(Count("The saved entry \"GameData\" cannot be read"), 1u) << text.substr(0, 40);
        EXPECT_EQ(DataShortcut::Level().Current(), 0);
        EndRun();
    }
    EXPECT_GT(Count("nested deeper than 64 levels"), 0u);
}

TEST_F(SaveCorpusTest, OnlyTheNewestBackupsOfAKeyAreKept) {
    for (int run = 0; run < 5; ++run) {
        // The clock value becomes the suffix of the backup's key, so moving it by one per run
        // keeps the five backups apart.
        engine::WallClock::SetFixed(engine::DateTime(638000000000000000 + run));
        StoreEntry({{"LevelData", "broken " + std::to_string(run)}});
        StartServices();
        DataShortcut::Level();
        EndRun();
    }
    std::vector<std::string> backups;
    for (const auto& key : kv->Keys())
        if (key.find(".corrupt.") != std::string::npos) backups.push_back(key);
    // Five runs leave the backups of runs 2, 3 and 4. The order is compared too, so Keys has to
    // list the oldest first.
    EXPECT_EQ(backups,
              (std::vector<std::string>{"LevelData.corrupt.638000000000000002", "LevelData.corrupt.638000000000000003",
                                        "LevelData.corrupt.638000000000000004"}));
    EXPECT_EQ(kv->Get("LevelData.corrupt.638000000000000004").value, "broken 4");
}

TEST(LevelNumbers, AWinAtTheLastLevelNumberStaysThere) {
    LevelData level;
    level.SetLevel(LevelData::MaxCurrent - 1);
    EXPECT_EQ(level.CompleteLevel(), LevelData::MaxCurrent);
    EXPECT_EQ(level.CompleteLevel(), LevelData::MaxCurrent);
    // MaxCurrent is one below the largest int, so adding one to the current level cannot overflow.
    EXPECT_EQ(level.Current() + 1, 2147483647);
}
