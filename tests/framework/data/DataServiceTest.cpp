/*
 * Drives the save-data service through whole runs: a test may put an entry into the store, starts
 * the services, asks for records through DataShortcut, and then pauses or ends the run to have
 * them written back. The records share one stored entry, and each is decoded at its first ask, so
 * a record nobody asks for passes through a save as its old text. Remote values are laid over a
 * record at its first use after the fetch. The later tests cover unreadable input, failed backups,
 * failed writes and a locked database, where the rule is that stored progress must not be lost.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveDatabase.h"
#include "support/DataWorld.h"

using namespace testing_support;
using Kestro::Services::ServiceContainer;

namespace {

class DataServiceTest : public DataWorld {};

// What a fresh install writes for each record at its first save, byte for byte.
struct DefaultText {
    const char* key;
    // Asking is what brings a record into the save, so the returned reference can be dropped. The
    // lambdas capture nothing and therefore convert to this plain pointer.
    void (*ask)();
    const char* text;
};

// The order counts: the records are asked for in this order and the saved keys are compared with
// it. CurrencyData is the one record that starts at Version 1, with 5 under key 110, which is the
// state a version 0 record reaches after its lives are filled.
const DefaultText DefaultTexts[] = {
    {"UserData", [] { DataShortcut::User(); }, R"({"name":"Player","userLevel":0,"openedGameTime":0,"Version":0})"},
    {"LevelData", [] { DataShortcut::Level(); }, R"({"Current":0,"Version":0})"},
    {"BoosterData", [] { DataShortcut::Booster(); }, R"({"_boosters":{"0":0,"1":0,"2":0,"3":0}})"},
    {"SkinShopData", [] { DataShortcut::SkinShop(); },
     R"({"SelectedNutId":0,"SelectedBoltId":0,"SelectedThemeId":13,"UnlockedNutIds":[0],"UnlockedBoltIds":[0],)"
     R"("UnlockedThemeIds":[13],"JustRewardedNutIds":[],"JustRewardedBoltIds":[],"JustRewardedThemeIds":[],"Version":0})"},
    {"SettingData", [] { DataShortcut::Setting(); },
     R"({"_soundEnabled":true,"_musicEnabled":true,"_vibrationEnabled":true,"Version":0})"},
    {"CurrencyData", [] { DataShortcut::Currency(); }, R"({"_currencies":{"0":0,"1":0,"200":0,"110":5},"Version":1})"},
    {"DailyRewardData", [] { DataShortcut::DailyReward(); },
     R"({"_currentDay":0,"_isClaimed":false,"_claimedDate":0,"Version":0})"},
    {"RatingData", [] { DataShortcut::Rating(); },
     R"({"enableRatingPopup":true,"alreadyRated":false,"alreadyShownRatingLevels":[],"Version":0})"},
    {"VipAccessData", [] { DataShortcut::VipAccess(); }, R"({"_isSubscribed":false,"_claimedDate":0,"Version":0})"},
    {"AdsData", [] { DataShortcut::Ads(); },
     R"({"enableAds":false,"interstitialInterval":30,"enableResumeAds":true,"enableAOAForOpenGame":true,)"
     R"("enableAppOpenAdsOnFirstOpen":false,"enableAppOpenAdsForResume":false,"shownInterstitialCountAllTime":0,)"
     R"("showInterstitialFromLevelIndex":4,"isAdsRemoved":false})"},
    {"LuckyWheelData", [] { DataShortcut::LuckyWheel(); },
     R"({"FirstSpinTicketGranted":false,"NextSpinDate":0,"Version":0})"},
    {"DailyTargetData", [] { DataShortcut::DailyTarget(); },
     R"({"starInProgress":0,"starMax":0,"DailyTargetItemData":[],"SavedDate":0})"},
    {"LiveData", [] { DataShortcut::Live(); },
     R"({"RefillEndTime":0,"IsRefilling":false,"IsInfinite":false,"InfiniteLiveEndTime":0})"},
    {"HomeBuildingData", [] { DataShortcut::HomeBuilding(); },
     R"({"Flower":0,"CurrentBuildingIndex":0,"TotalBuildingBuilt":[0,0,0],"TotalBuilding":[12,12,8],"FillStatus":[],)"
     R"("TotalCollectedPeta":999,"ConstructionLocalPosition":{"X":0.0,"Y":0.5,"Z":6.5},)"
     R"("ConstructionLocalRotation":{"X":6.0,"Y":0.0,"Z":0.0},"ConstructionLocalScale":{"X":1.0,"Y":1.0,"Z":1.0},)"
     R"("BuildingLocalPosition":[{"X":0.4953865,"Y":0.3,"Z":8.0},{"X":-0.5,"Y":-0.1,"Z":6.6},)"
     R"({"X":-0.4688291,"Y":0.5398126,"Z":9.805352}],"BuildingLocalRotation":[{"X":357.5967,"Y":227.8639,"Z":354.3047},)"
     R"({"X":355.377,"Y":232.3905,"Z":352.3472},{"X":358.2432,"Y":199.426,"Z":359.4009}],)"
     R"("BuildingLocalScale":[{"X":1.5,"Y":1.5,"Z":1.5},{"X":1.25,"Y":1.25,"Z":1.25},{"X":1.5,"Y":1.5,"Z":1.5}]})"},
    {"TutorialData", [] { DataShortcut::Tutorial(); }, R"({"m_PassedSteps":[]})"},
    {"LevelShuffleData", [] { DataShortcut::LevelShuffleData(); }, R"({"shuffleInformation":null})"},
};

TEST_F(DataServiceTest, AFreshRunPausedWritesEachAskedRecordsDefaultText) {
    StartServices();
    for (const auto& record : DefaultTexts) record.ask();
    Pause();
    std::vector<std::string> keys;
    for (const auto& record : DefaultTexts) {
        EXPECT_EQ(SavedText(record.key).value_or("<none>"), record.text) << record.key;
        keys.push_back(record.key);
    }
    EXPECT_EQ(SavedKeys(), keys);
    // Sixteen records give one log line, because a pause writes them together as a single entry.
    EXPECT_EQ(Count("Save"), 1u);
}

TEST_F(DataServiceTest, AFreshRunThatQuitsSavesOnlyTheRecordsAskedFor) {
    StartServices();
    DataShortcut::Level();
    DataShortcut::Currency();
    EndRun();
    // Keys follow the order of asking, and the other fourteen records leave no trace in the entry.
    EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"LevelData", "CurrencyData"}));
    EXPECT_EQ(SavedText("CurrencyData"), R"({"_currencies":{"0":0,"1":0,"200":0,"110":5},"Version":1})");
    // The save at the object's destruction ran after the services were gone and started none.
    EXPECT_FALSE(ServiceContainer::HasInstance());
    // Ending a run saves twice, once at the quit and once when the object is destroyed. Other
    // tests that count save lines depend on this number.
    EXPECT_EQ(Count("Save"), 2u);
}

TEST_F(DataServiceTest, ResumingDoesNotSavePausingDoes) {
    StartServices();
    DataShortcut::User();
    // The flag is the pause state, so false stands for a resume.
    Pause(false);
    EXPECT_EQ(store->writes, 0);
    Pause(true);
    EXPECT_EQ(store->writes, 1);
}

TEST_F(DataServiceTest, RecordsNotAskedForKeepTheirStoredTextByteForByte) {
    // The odd spacing, the unknown member and Version 9 would all be lost if this text were
    // decoded and encoded again, so finding it unchanged shows that the record was left alone.
    const std::string odd = R"({ "name" : "Ana",   "extra": [1, 2],"Version":9 })";
    StoreEntry({{"UserData", odd}, {"LevelData", R"({"Current":4,"Version":0})"}});
    StartServices();
    DataShortcut::Level().CompleteLevel();
    DataShortcut::Booster();
    Pause();
    // Stored records keep their places, and the newly asked BoosterData is added after them.
    EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"UserData", "LevelData", "BoosterData"}));
    EXPECT_EQ(SavedText("UserData"), odd);
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":5,"Version":0})");
}

TEST_F(DataServiceTest, MembersOnlyTheRecordSetsAreReadBackVersionsAreNot) {
    StartServices();
    // With the clock fixed the end time is exact: 10:00:00 plus 600 seconds gives 10:10:00. It
    // also keeps the infinite period running when the next run asks.
    engine::WallClock::SetFixed(engine::DateTime(2024, 3, 5, 10, 0, 0));
    DataShortcut::Level().SetLevel(41);
    DataShortcut::SkinShop().Use(SkinType::BOLT, 3);
    DataShortcut::Live().EarnInfiniteLive(600);
    NextRun();
    EXPECT_EQ(DataShortcut::Level().Current(), 41);
    EXPECT_EQ(DataShortcut::SkinShop().SelectedBoltId(), 3);
    EXPECT_TRUE(DataShortcut::Live().IsInfinite());
    EXPECT_EQ(DataShortcut::Live().InfiniteLiveEndTime(), engine::DateTime(2024, 3, 5, 10, 10, 0));

    // The run has to end before the entry is replaced, since its closing save would overwrite the
    // text stored by hand.
    EndRun();
    StoreEntry(
        {{"UserData", R"({"name":"Ana","Version":7})"}, {"CurrencyData", R"({"_currencies":{"0":40},"Version":3})"}});
    StartServices();
    DataShortcut::User();
    // A read-and-written version is read back: no migration at version 3.
    EXPECT_EQ(DataShortcut::Currency().Version(), 3);
    // The stored dictionary replaces the four default currencies instead of merging with them, so
    // one stored key gives a size of 1.
    EXPECT_EQ(DataShortcut::Currency().Currencies().Size(), 1u);
    Pause();
    // Version 7 went in and 0 comes out: this record writes its version but does not read it. The
    // members missing from the stored text are written with their values in memory.
    EXPECT_EQ(SavedText("UserData"), R"({"name":"Ana","userLevel":0,"openedGameTime":0,"Version":0})");
}

TEST_F(DataServiceTest, MissingMembersKeepConstructorValuesNotDefaults) {
    StoreEntry({{"SettingData", R"({"_musicEnabled":true})"},
                {"RatingData", R"({"alreadyShownRatingLevels":[5]})"},
                {"CurrencyData", R"({"_currencies":{"0":120,"110":1},"Version":0})"}});
    StartServices();
    // A fresh install saves true here, but a stored record without the member gets false. The
    // fresh defaults apply when there is no record at all, not to gaps in an existing one.
    EXPECT_FALSE(DataShortcut::Setting().SoundEnabled());
    EXPECT_TRUE(DataShortcut::Setting().MusicEnabled());
    // The stored text has no such list, so the constructor's three levels stay, while the list of
    // shown levels comes from the text.
    EXPECT_EQ(DataShortcut::Rating().ratingLevelList, (std::vector<int>{5, 20, 30}));
    EXPECT_EQ(DataShortcut::Rating().alreadyShownRatingLevels, (std::vector<int>{5}));
    // A record saved at version 0 gets full lives once.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Live), 5);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 120);
    DataShortcut::Currency().SetCurrency(CurrencyType::Live, 2);
    // The fill belongs to loading the version 0 record. If it ran at each ask, this would read 5
    // again.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Live), 2);
}

TEST_F(DataServiceTest, RemoteValuesBindOnceAtTheFirstUseAfterTheFetch) {
    StoreEntry({{"AdsData", R"({"enableAds":false,"interstitialInterval":45})"}});
    StartServices();
    remote->values = {
        {"hien_qc", "true"},
        {"ads_interval", "60"},
        {"level_show_inter", "not a number"},
        {"rating_popup", "false"},
        {"level_shuffle_data", R"({"Default":[{"ShuffleType":2,"PercentLevelShuffle":40,"RatioShuffle":1.5}]})"}};
    // The values are there but not fetched, so the stored 45 still holds.
    EXPECT_EQ(DataShortcut::Ads().interstitialInterval, 45);

    // Binding waits for this flag and happens at the next ask, so the values must be in place
    // before it.
    remote->fetched = true;
    AdsData& ads = DataShortcut::Ads();
    // Asked before the fetch: this container has not been bound yet, so it binds now.
    EXPECT_TRUE(ads.enableAds);
    EXPECT_EQ(ads.interstitialInterval, 60);
    // A value that does not read as the member's type leaves the member alone.
    EXPECT_EQ(ads.showInterstitialFromLevelIndex, 0);
    EXPECT_EQ(Count("Error deserializing value for key level_show_inter: "), 1u);
    EXPECT_FALSE(DataShortcut::Rating().enableRatingPopup);
    const auto& shuffle = DataShortcut::LevelShuffleData().shuffleInformation;
    ASSERT_TRUE(shuffle.has_value());
    ASSERT_EQ(shuffle->Default.size(), 1u);
    EXPECT_EQ(shuffle->Default[0].PercentLevelShuffle, 40);

    // Later fetches in the same run change nothing.
    remote->values["ads_interval"] = "90";
    // A local change shows whether binding runs again: a second bind would turn the 10 into 60 or
    // 90.
    ads.interstitialInterval = 10;
    EXPECT_EQ(DataShortcut::Ads().interstitialInterval, 10);

    // The bound values are saved and are what the next run starts with, until its own fetch.
    NextRun();
    EXPECT_EQ(DataShortcut::Ads().interstitialInterval, 10);
    EXPECT_TRUE(DataShortcut::Ads().enableAds);
}

TEST_F(DataServiceTest, ARemoteShuffleTableOutOfRangeIsRefusedAndTheSavedOneKept) {
    // Written exactly as the encoder writes it, with the empty Data list included, so that
    // decoding and saving it again gives the same bytes and the comparison after the pause can be
    // exact.
    const std::string saved =
        R"({"shuffleInformation":{"Default":[{"ShuffleType":2,"PercentLevelShuffle":40,"RatioShuffle":1.5}],"Data":[]}})";
    struct Case {
        const char* value;
        // Part of the expected log text. It must appear on the console together with the remote
        // key.
        const char* reason;
    };
    // Refused either as it is read or by the table's own check; the line names the key and the member.
    const Case cases[] = {
        {R"({"Default":[{"ShuffleType":9,"PercentLevelShuffle":10,"RatioShuffle":1}]})",
         "key level_shuffle_data: Default[0].ShuffleType is 9, not 0 to 3"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":100000,"RatioShuffle":1}]})",
         "Default[0].PercentLevelShuffle"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":-1,"RatioShuffle":1}]})",
         "Default[0].PercentLevelShuffle"},
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":10,"RatioShuffle":3.5}]})", "Default[0].RatioShuffle"},
        {R"({"Default":[],"Data":[{"Level":-3,"Stages":[]}]})", "Data[0].Level"},
        // The shipped table's reader: a stage lacking a member is no table.
        {R"({"Default":[{"ShuffleType":1,"PercentLevelShuffle":10}]})", "Default[0].RatioShuffle is missing"},
        {R"({"Default":[],"Data":[{"Level":4,"Stages":[{"ShuffleType":0,"PercentLevelShuffle":101,"RatioShuffle":0}]}]})",
         "Data[0].Stages[0].PercentLevelShuffle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Every case needs a run of its own, because a record binds once per run. The old run ends
        // before the entry is stored, as its closing save would replace it, and the console is
        // cleared so that an earlier case's reason cannot satisfy this one.
        EndRun();
        console->Clear();
        StoreEntry({{"LevelShuffleData", saved}});
        StartServices();
        remote->values = {{"level_shuffle_data", c.value}};
        remote->fetched = true;
        const auto& table = DataShortcut::LevelShuffleData().shuffleInformation;
        ASSERT_TRUE(table.has_value());
        ASSERT_EQ(table->Default.size(), 1u);
        EXPECT_EQ(table->Default[0].PercentLevelShuffle, 40);
        EXPECT_TRUE(console->Contains("key level_shuffle_data") && console->Contains(c.reason));
        Pause();
        // The refused table must not reach the disk either, so the save after the refusal is
        // checked as well as the value in memory.
        EXPECT_EQ(SavedText("LevelShuffleData"), saved);
    }

    // An empty value is no value: the saved table stays.
    NextRun();
    remote->values = {{"level_shuffle_data", ""}};
    remote->fetched = true;
    ASSERT_TRUE(DataShortcut::LevelShuffleData().shuffleInformation.has_value());
    EXPECT_EQ(DataShortcut::LevelShuffleData().shuffleInformation->Default.at(0).PercentLevelShuffle, 40);

    // A table in range replaces the saved one, and null clears it.
    NextRun();
    // These are the highest values accepted: 3, 100 and 3 pass, where 9, 101 and 3.5 were refused
    // above. The remote text may also leave out Data.
    remote->values = {
        {"level_shuffle_data", R"({"Default":[{"ShuffleType":3,"PercentLevelShuffle":100,"RatioShuffle":3}]})"}};
    remote->fetched = true;
    EXPECT_EQ(DataShortcut::LevelShuffleData().shuffleInformation->Default.at(0).PercentLevelShuffle, 100);
    NextRun();
    // The word null is a real value and clears the table, unlike the empty text above, which
    // counts as no value.
    remote->values = {{"level_shuffle_data", "null"}};
    remote->fetched = true;
    EXPECT_FALSE(DataShortcut::LevelShuffleData().shuffleInformation.has_value());
}

TEST_F(DataServiceTest, WithoutARemoteServiceNothingBinds) {
    StartServices(/*withRemote=*/false);
    // The record keeps the interval of a fresh install, and asking for it works without the
    // service.
    EXPECT_EQ(DataShortcut::Ads().interstitialInterval, 30);
}

// ---- Mends ----

TEST_F(DataServiceTest, AnUnreadableEntryIsBackedUpBeforeAnythingOverwritesIt) {
    // The backup key ends in the current tick count, so a fixed clock makes its name predictable.
    engine::WallClock::SetFixed(engine::DateTime(638000000000000000));
    // The text breaks off before its closing braces. Although a level of 7 can be seen in it,
    // nothing is picked out of a broken entry and the level starts at 0.
    const std::string broken = R"({"data":{"LevelData":{"_json":"{\"Current\":7}"},)";
    ASSERT_TRUE(kv->Set(DataService::SaveKey, broken));
    StartServices();
    const std::string backup = "GameData.corrupt.638000000000000000";
    // Checked before any save, because the copy has to exist by the time the first save replaces
    // the entry.
    EXPECT_EQ(kv->Get(backup).value, broken);
    EXPECT_EQ(DataShortcut::Level().Current(), 0);
    Pause();
    EXPECT_EQ(SavedKeys(), (std::vector<std::string>{"LevelData"}));
    EXPECT_EQ(kv->Get(backup).value, broken);
    EXPECT_EQ(Count("cannot be read"), 1u);

    // A second unreadable entry at the same moment gets a key of its own.
    EndRun();
    // This is valid JSON, but an array where an object is needed, so it counts as unreadable too.
    // The clock has not moved and the first backup holds the plain name, hence the suffix.
    ASSERT_TRUE(kv->Set(DataService::SaveKey, "[]"));
    StartServices();
    EXPECT_EQ(kv->Get(backup + ".1").value, "[]");
}

TEST_F(DataServiceTest, AnEntryThatCanNeitherBeReadNorBackedUpIsNeverOverwritten) {
    // Plain SQL puts a blob where the store expects text, which makes Get report Unreadable rather
    // than Absent. The two must stay apart: an absent entry may be written, an unreadable one may
    // not.
    ASSERT_EQ(sqlite3_exec(kv->Database()->Handle(), "INSERT INTO kv(key, value) VALUES('GameData', x'00ff')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    store->failCopies = true;
    StartServices();
    DataShortcut::Level().CompleteLevel();
    Pause();
    EndRun();
    EXPECT_EQ(kv->Get(DataService::SaveKey).status, engine::ReadStatus::Unreadable);
    // One skip comes from the pause and two from the end of the run, at the quit and at the
    // destruction.
    EXPECT_EQ(Count("Save skipped"), 3u);
    // Each line that mentions a save is a skip line, so no save was reported as done.
    EXPECT_EQ(Count("Save") - Count("Save skipped"), 0u);

    // Copied away as it is stored when the copy works.
    store->failCopies = false;
    StartServices();
    Pause();
    // No record was asked for in this run, so the new entry is readable but holds none. That it
    // could be written at all shows the block is lifted once the copy succeeds.
    EXPECT_EQ(SavedKeys(), std::vector<std::string>{});
}

TEST_F(DataServiceTest, ARecordThatFailsToDecodeIsBackedUpAndStartsFromDefaults) {
    engine::WallClock::SetFixed(engine::DateTime(638000000000000000));
    // One bad amount spoils the whole record. Version 1 is not taken from it either: the record
    // starts afresh, as the full lives below show.
    const std::string bad = R"({"_currencies":{"0":"lots"},"Version":1})";
    StoreEntry({{"CurrencyData", bad}, {"LevelData", R"({"Current":3})"}});
    StartServices();
    CurrencyData& currency = DataShortcut::Currency();
    EXPECT_EQ(currency.GetCurrency(CurrencyType::Live), 5);
    // A single record is backed up under its own name, apart from the backups of the whole entry.
    EXPECT_EQ(kv->Get("CurrencyData.corrupt.638000000000000000").value, bad);
    // The key and the reason are logged, never the text.
    EXPECT_EQ(Count("\"CurrencyData\" cannot be read (_currencies.0: expected an integer, got a string)"), 1u);
    EXPECT_EQ(Count("lots"), 0u);
    Pause();
    EXPECT_EQ(SavedText("CurrencyData"), R"({"_currencies":{"0":0,"1":0,"200":0,"110":5},"Version":1})");
    // LevelData was not asked for, so it still lacks the Version member that an encoding would
    // add.
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":3})");
}

TEST_F(DataServiceTest, WrongTypesAndOutOfRangeNumbersFailDecodingAsAWhole) {
    struct Case {
        const char* key;
        const char* text;
        void (*ask)();
    };
    // Most numbers here are valid JSON that does not fit the member: 3000000000 is above the int
    // limit of 2147483647, and 1e300 fits a double but not a float, whose limit is about 3.4e38.
    // The other cases have the wrong type, a negative date or a value outside the record's own
    // range.
    const Case cases[] = {
        {"CurrencyData", R"({"_currencies":{"0":3000000000}})", [] { DataShortcut::Currency(); }},
        {"BoosterData", R"({"_boosters":{"undo":1}})", [] { DataShortcut::Booster(); }},
        {"LevelData", R"({"Current":"3"})", [] { DataShortcut::Level(); }},
        {"LevelData", R"({"Current":2.5})", [] { DataShortcut::Level(); }},
        {"SettingData", R"({"_soundEnabled":1})", [] { DataShortcut::Setting(); }},
        {"VipAccessData", R"({"_claimedDate":-5})", [] { DataShortcut::VipAccess(); }},
        {"VipAccessData", R"({"_claimedDate":"2024-01-01"})", [] { DataShortcut::VipAccess(); }},
        {"TutorialData", R"({"m_PassedSteps":[0,300]})", [] { DataShortcut::Tutorial(); }},
        {"HomeBuildingData", R"({"ConstructionLocalScale":{"X":1e300}})", [] { DataShortcut::HomeBuilding(); }},
        {"UserData", R"({"name":null})", [] { DataShortcut::User(); }},
        {"UserData", "not json", [] { DataShortcut::User(); }},
        // Too large for a double: the library's own range error, not a crash at start.
        {"LevelData", R"({"Current":1e999})", [] { DataShortcut::Level(); }},
        {"CurrencyData", R"({"_currencies":{"0":6e666}})", [] { DataShortcut::Currency(); }},
        // A level number the next win could not count past.
        {"LevelData", R"({"Current":-5})", [] { DataShortcut::Level(); }},
        {"LevelData", R"({"Current":2147483647})", [] { DataShortcut::Level(); }},
        {"LevelShuffleData",
         R"({"shuffleInformation":{"Default":[{"ShuffleType":9,"PercentLevelShuffle":1,"RatioShuffle":1}],"Data":[]}})",
         [] { DataShortcut::LevelShuffleData(); }},
        {"LevelShuffleData",
         R"({"shuffleInformation":{"Default":[],"Data":[{"Level":1,"Stages":[{"ShuffleType":1,"PercentLevelShuffle":100000,"RatioShuffle":1}]}]}})",
         [] { DataShortcut::LevelShuffleData(); }},
        {"LevelShuffleData",
         R"({"shuffleInformation":{"Default":[{"ShuffleType":1,"PercentLevelShuffle":5,"RatioShuffle":7.5}],"Data":[]}})",
         [] { DataShortcut::LevelShuffleData(); }},
    };
    for (const auto& c : cases) {
        EndRun();
        StoreEntry({{c.key, c.text}});
        StartServices();
        // Decoding happens at the ask and not at the start, so clearing here leaves just the ask's
        // own message to count.
        console->Clear();
        c.ask();
        EXPECT_EQ(Count(std::string("\"") + c.key + "\" cannot be read"), 1u) << c.text;
    }
}

TEST_F(DataServiceTest, AMissingOrNullStepListDecodesAsEmpty) {
    // Both forms end up the same in memory and on disk: the next save writes an empty list in
    // place of the missing or null one.
    for (const char* text : {R"({})", R"({"m_PassedSteps":null})"}) {
        EndRun();
        StoreEntry({{"TutorialData", text}});
        StartServices();
        EXPECT_TRUE(DataShortcut::Tutorial().PassedSteps().empty()) << text;
        Pause();
        EXPECT_EQ(SavedText("TutorialData"), R"({"m_PassedSteps":[]})");
    }
}

TEST_F(DataServiceTest, ARecordThatFailsToEncodeKeepsItsOldTextTheOthersAreSaved) {
    StoreEntry({{"HomeBuildingData", R"({"Flower":3})"}});
    StartServices();
    // JSON has no form for NaN, so the encoder must refuse it. Writing something else in its place
    // would damage the stored record.
    DataShortcut::HomeBuilding().ConstructionLocalScale.X = std::numeric_limits<float>::quiet_NaN();
    DataShortcut::Level().CompleteLevel();
    Pause();
    // The old text stays as it was, even without the members a full encoding would add. The
    // failure costs this record its latest changes and nothing more.
    EXPECT_EQ(SavedText("HomeBuildingData"), R"({"Flower":3})");
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":1,"Version":0})");
    EXPECT_EQ(Count("\"HomeBuildingData\" cannot be written (ConstructionLocalScale: X: a number that is not finite)"),
              1u);
    // One record failing does not fail the save: the entry is still written and logged once.
    EXPECT_EQ(Count("Save"), 1u);
}

TEST_F(DataServiceTest, SaveIsLoggedOnlyOnceTheStoreHasTheEntry) {
    StartServices();
    DataShortcut::Level().CompleteLevel();
    store->failWrites = true;
    Pause();
    EXPECT_EQ(Count("Save failed: disk full"), 1u);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 1u);
    EXPECT_EQ(Count("Save"), 1u);  // the failure line itself
    // A failed write leaves nothing behind, not even an empty entry.
    EXPECT_EQ(kv->Get(DataService::SaveKey).status, engine::ReadStatus::Absent);
    store->failWrites = false;
    // The progress is still in memory, so the next pause writes it without the player doing
    // anything again.
    Pause();
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":1,"Version":0})");
}

TEST_F(DataServiceTest, ADataObjectThatNeverLoadedWritesNothing) {
    StoreEntry({{"LevelData", R"({"Current":9})"}});
    // Added by hand and not started as a service, so it has read nothing from the store. Saving
    // its empty state on destruction would wipe out level 9.
    auto* unloaded = engine::GameObject::Create("[Data]")->AddComponent<DataService>();
    // It gets the same store as the test, so a write on destruction would be counted.
    unloaded->UseStore(store);
    engine::Object::DestroyImmediate(unloaded->gameObject());
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":9})");
}

// The player's own database (no store handed in) is written off the game's thread: a save made
// while another program holds the database returns before the database's wait is over, its
// failure comes in afterwards, and the entry on the disk stays the last one written.
TEST_F(DataServiceTest, APlayersDatabaseHeldByAnotherProgramHoldsNoSaveUpAndLosesNothing) {
    StoreEntry({{"LevelData", R"({"Current":4,"Version":0})"}});
    // The database is then opened in the test's own folder, where the second connection can find
    // it as save.db.
    engine::DataFolder::SetPath(folder.Path());
    StartServices(true, true, true);
    DataShortcut::Level().CompleteLevel();
    ASSERT_TRUE(data->IsLoaded());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Path() / "save.db").c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps other connections from writing until the rollback below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    data->Save();
    // A save that waited for the lock would have failed by now.
    EXPECT_EQ(DataService::LastSaveFault(), "");
    // Waits for the background write to finish. Before this, the fault text and the log line may
    // not have arrived yet.
    data->WaitForWrites();
    EXPECT_EQ(DataService::LastSaveFault(), "database is locked");
    EXPECT_EQ(Count("another program holds the save database; the last save is kept"), 1u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Read after the other connection has let go. The failed write left level 4 in place, while
    // level 5 lives on in memory.
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":4,"Version":0})");

    // Freed, the quit path writes the same progress again and waits for it.
    EndRun();
    EXPECT_EQ(DataService::LastSaveFault(), "");
    EXPECT_EQ(SavedText("LevelData"), R"({"Current":5,"Version":0})");
    // The shared connection is closed before the folder goes back to its default, so that a later
    // test does not keep using this folder's database.
    engine::SaveDatabase::CloseShared();
    engine::DataFolder::SetPath(std::nullopt);
}

}  // namespace
