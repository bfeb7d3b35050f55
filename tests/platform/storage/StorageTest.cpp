/*
 * Checks on-disk storage against a real SQLite file: key-value entries, preferences kept in the
 * same database, the data folder's lock, and recovery from broken files. Stores are built on a
 * shared database handle, so tests of persistence let the first store go out of scope before they
 * open the folder again. Tests that set the data folder's path change state reached through static
 * calls; they use the shared database, close it and then clear the path, in that order. The last
 * test forks a writer, kills it and inspects the file it leaves.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveDatabase.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so dir is a separate folder every time and no
// entries carry over from one test to the next.
class StorageTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::shared_ptr<SaveDatabase> Open() { return SaveDatabase::Open(dir.Path()); }
};

TEST_F(StorageTest, ReadsTellAbsentFoundAndUnreadableApart) {
    auto db = Open();
    KeyValueStore store(db);
    EXPECT_EQ(store.Get("GameData").status, ReadStatus::Absent);

    ASSERT_TRUE(store.Set("GameData", "{\"data\":{}}"));
    ReadResult found = store.Get("GameData");
    EXPECT_EQ(found.status, ReadStatus::Found);
    EXPECT_EQ(found.value, "{\"data\":{}}");

    // A value that is not text (written behind the store's back) is unreadable, not absent.
    ASSERT_EQ(
        sqlite3_exec(db->Handle(), "INSERT INTO kv(key, value) VALUES('blob', x'00ff')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The blob holds the bytes 00 and ff, stored with SQLite's blob type rather than as text. The
    // row exists, so Absent would wrongly tell a caller that the key is free.
    ReadResult blob = store.Get("blob");
    EXPECT_EQ(blob.status, ReadStatus::Unreadable);
    EXPECT_FALSE(blob.error.empty());
    // It can still be copied away as it is stored.
    ASSERT_TRUE(store.Copy("blob", "blob.copy"));
    EXPECT_EQ(store.Get("blob.copy").status, ReadStatus::Unreadable);
}

TEST_F(StorageTest, KeysAndValuesAreDataNeverStatementText) {
    KeyValueStore store(Open());
    const std::string key = "x'); DROP TABLE kv; --";
    // The length is given because a plain C string would end at the nul, keeping 16 of the 24
    // characters. The round trip below therefore also shows that values are stored by length.
    const std::string value = std::string("quote ' and nul \0 inside", 24);
    ASSERT_TRUE(store.Set(key, value));
    ASSERT_TRUE(store.Set("other", "1"));
    EXPECT_EQ(store.Get(key).value, value);
    // The vectors are compared in order. Sorted by bytes, "other" would come before the key
    // starting with x, so this expects the order in which the keys were set.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{key, "other"}));
}

TEST_F(StorageTest, OverwritesPersistAcrossReopening) {
    {
        KeyValueStore store(Open());
        ASSERT_TRUE(store.Set("GameData", "first"));
        ASSERT_TRUE(store.Set("GameData", "second"));
    }
    KeyValueStore reopened(Open());
    EXPECT_EQ(reopened.Get("GameData").value, "second");
    // Two writes to one key must leave a single row: the second replaces the first instead of
    // adding another.
    EXPECT_EQ(reopened.Keys().size(), 1u);
}

TEST_F(StorageTest, CopyRefusesAMissingSourceOrATakenTarget) {
    KeyValueStore store(Open());
    EXPECT_FALSE(store.Copy("missing", "target"));
    ASSERT_TRUE(store.Set("a", "1"));
    ASSERT_TRUE(store.Set("b", "2"));
    // Both keys exist here, so it is the taken target that makes the copy fail; the next check
    // shows that b kept its own value.
    EXPECT_FALSE(store.Copy("a", "b"));
    EXPECT_EQ(store.Get("b").value, "2");
    ASSERT_TRUE(store.Copy("a", "c"));
    EXPECT_EQ(store.Get("c").value, "1");
}

TEST_F(StorageTest, PreferencesLiveInTheirOwnTable) {
    auto db = Open();
    KeyValueStore saves(db);
    PreferenceStore prefs(db);
    ASSERT_TRUE(saves.Set("shared", "save"));
    EXPECT_FALSE(prefs.HasKey("shared"));
    ASSERT_TRUE(prefs.SetInt("prefs_watched_video_today_admob", 3));
    ASSERT_TRUE(prefs.SetString("prefs_last_watched_video_date", "05/03/2024"));
    ASSERT_TRUE(prefs.SetString("not_a_number", "3x"));
    EXPECT_EQ(prefs.GetInt("prefs_watched_video_today_admob"), 3);
    EXPECT_EQ(prefs.GetString("prefs_last_watched_video_date", ""), "05/03/2024");
    // "3x" starts with a digit, so a parser that stops at the first bad character would return 3.
    // The whole text must be a number, or the caller's default, here -1, is returned.
    EXPECT_EQ(prefs.GetInt("not_a_number", -1), -1);
    EXPECT_EQ(prefs.GetInt("absent", 7), 7);
    EXPECT_TRUE(prefs.DeleteKey("not_a_number"));
    EXPECT_FALSE(prefs.HasKey("not_a_number"));
    EXPECT_EQ(saves.Get("shared").value, "save");
}

TEST_F(StorageTest, SeveralPreferencesAreWrittenTogetherOrNotAtAll) {
    {
        PreferenceStore prefs(Open());
        ASSERT_TRUE(prefs.SetString("kept", "old"));
        // In the order given: a key named twice keeps its last value.
        ASSERT_TRUE(prefs.SetStrings({{"a", "1"}, {"kept", "new"}, {"b", "2"}, {"a", "3"}}));
        // An empty list is a success with nothing to write, so callers need no check of their own
        // before the call.
        EXPECT_TRUE(prefs.SetStrings({}));
    }
    PreferenceStore prefs(Open());
    EXPECT_EQ(prefs.GetString("a", ""), "3");
    EXPECT_EQ(prefs.GetString("b", ""), "2");
    EXPECT_EQ(prefs.GetString("kept", ""), "new");

    // Another program holding the database: nothing is written, and it says so.
    sqlite3* other = nullptr;
    // This is a second connection to the same file. BEGIN IMMEDIATE takes SQLite's write lock at
    // once, without changing anything, so the batch below cannot get it and has to report failure.
    ASSERT_EQ(sqlite3_open((dir.Path() / SaveDatabase::FileName).string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(prefs.SetStrings({{"a", "4"}, {"c", "5"}}));
    // The lock is given back before the values are read, so the checks below see the settled
    // state: a is still 3 and c was not added.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(prefs.GetString("a", ""), "3");
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST_F(StorageTest, AFileThatIsNotADatabaseIsRefusedAndLeftUntouched) {
    const std::string junk(4096, 'x');
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Open looks at the file.
    std::ofstream(dir.Path() / SaveDatabase::FileName, std::ios::binary) << junk;
    EXPECT_THROW(Open(), StorageError);
    std::ifstream in(dir.Path() / SaveDatabase::FileName, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, junk);
}

TEST_F(StorageTest, AnUnreadableSharedDatabaseIsSetAsideAndANewOneStarted) {
    // A real save cut in half, and random bytes, each with a leftover -wal beside it.
    std::string whole;
    {
        testing_support::TempDir source;
        {
            // The inner block drops the database before its file is read, so the bytes are taken
            // after the connection's owners here have gone. Forty values of 2000 characters make
            // at least 80000 bytes, so cutting the file in half loses real content.
            auto db = SaveDatabase::Open(source.Path());
            KeyValueStore store(db);
            for (int i = 0; i < 40; ++i) ASSERT_TRUE(store.Set("key" + std::to_string(i), std::string(2000, 'v')));
        }
        std::ifstream in(source.Path() / SaveDatabase::FileName, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const std::string cases[] = {whole.substr(0, whole.size() / 2), noise};
    for (const auto& broken : cases) {
        testing_support::TempDir folder;
        std::ofstream(folder.Path() / SaveDatabase::FileName, std::ios::binary) << broken;
        std::ofstream(folder.Path() / "save.db-wal", std::ios::binary) << "wal";
        DataFolder::SetPath(folder.Path());
        // Open throws on a file that is not a database, as the test before this one shows; Shared
        // is expected to move the file away and return a usable database instead.
        auto db = SaveDatabase::Shared();
        KeyValueStore store(db);
        EXPECT_TRUE(store.Set("GameData", "{}")) << "a new save works";
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0)
                aside.push_back(entry.path().filename().string());
        // Directory iteration has no set order. After sorting, the shorter name comes before the
        // same name with "-wal" added, so aside[0] is the database and aside[1] its companion.
        std::sort(aside.begin(), aside.end());
        ASSERT_EQ(aside.size(), 2u);
        EXPECT_EQ(aside[0] + "-wal", aside[1]);
        std::ifstream kept(folder.Path() / aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), broken);
        // The shared database is closed while its folder still exists; the TempDir goes away at
        // the end of this round.
        SaveDatabase::CloseShared();
    }
    DataFolder::SetPath(std::nullopt);
}

TEST_F(StorageTest, TheDataFolderLockIsHeldByOneTaker) {
    std::string reason;
    ASSERT_TRUE(DataFolder::Lock(dir.Path(), reason)) << reason;
    // flock is per open file: a second take, even in this process, is refused.
    EXPECT_FALSE(DataFolder::Lock(dir.Path(), reason));
    EXPECT_EQ(reason, "another petalpaint is using it");
    EXPECT_FALSE(DataFolder::Lock(dir.Path() / "missing", reason));
    EXPECT_NE(reason.find("cannot open"), std::string::npos);
}

TEST_F(StorageTest, TheSharedDatabaseFollowsTheDataFolder) {
    DataFolder::SetPath(dir.Path() / "one");
    auto first = SaveDatabase::Shared();
    EXPECT_EQ(first, SaveDatabase::Shared());
    // The test creates neither "one" nor "two", so opening the shared database has to make the
    // folder as well.
    EXPECT_EQ(first->File(), dir.Path() / "one" / "save.db");
    DataFolder::SetPath(dir.Path() / "two");
    EXPECT_EQ(SaveDatabase::Shared()->File(), dir.Path() / "two" / "save.db");
    SaveDatabase::CloseShared();
    DataFolder::SetPath(std::nullopt);
}

// A process killed at any point of a save loop leaves a sound database that holds the last
// committed entry (or the one being committed when it died, if that commit had completed).
TEST_F(StorageTest, KillingTheWriterMidSaveNeverCorruptsTheEntry) {
    std::mt19937 random(20240517);
    // At SQLite's usual page size of 4096 bytes, 48 KiB covers about twelve pages, so a commit is
    // many writes and a kill can land between them.
    const std::string padding(48 * 1024, 'p');
    for (int round = 0; round < 25; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens its own database after the fork, because an SQLite connection must
            // not be carried across one. It leaves through _exit, which skips destructors and exit
            // handlers, so it cannot remove the parent's temporary folder.
            close(pipeFds[0]);
            try {
                KeyValueStore store(SaveDatabase::Open(dir.Path()));
                for (long seq = 1;; ++seq) {
                    std::string value = "{\"seq\":" + std::to_string(seq) + ",\"pad\":\"" + padding + "\"}";
                    if (!store.Set("GameData", value)) _exit(3);
                    // Reported only after the commit has returned.
                    if (write(pipeFds[1], &seq, sizeof seq) != sizeof seq) _exit(4);
                }
            } catch (...) {
                _exit(2);
            }
        }
        // The parent must close its copy of the write end; otherwise the draining loop after the
        // kill would wait forever instead of seeing the end of the pipe.
        close(pipeFds[1]);
        long lastReported = -1;
        long seq = 0;
        // The kill comes after 1 to 12 reports plus a delay of up to 3 milliseconds, so it falls
        // at varying points of a save.
        int wanted = std::uniform_int_distribution<int>(1, 12)(random);
        for (int seen = 0; seen < wanted && read(pipeFds[0], &seq, sizeof seq) == sizeof seq; ++seen)
            lastReported = seq;
        usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        while (read(pipeFds[0], &seq, sizeof seq) == sizeof seq) lastReported = seq;
        close(pipeFds[0]);
        // Reports still in the pipe when the child died have been drained by now. At least one is
        // needed: it proves that this round's writer replaced the entry left by the round before.
        ASSERT_GT(lastReported, 0);

        auto db = Open();
        ASSERT_EQ(db->IntegrityCheck(), "ok") << "round " << round;
        ReadResult read = KeyValueStore(db).Get("GameData");
        ASSERT_EQ(read.status, ReadStatus::Found);
        const std::string prefix = "{\"seq\":";
        ASSERT_EQ(read.value.rfind(prefix, 0), 0u);
        long stored = std::stol(read.value.substr(prefix.size()));
        // If 7 was the last report, the entry may be 7, or 8 when the kill fell between that
        // commit and its report. It cannot be 9, since 8 would have been reported first.
        EXPECT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "round " << round << ": stored " << stored << ", last committed " << lastReported;
        // Comparing the whole text catches an entry whose number is right but whose padding is cut
        // short or damaged.
        EXPECT_EQ(read.value, "{\"seq\":" + std::to_string(stored) + ",\"pad\":\"" + padding + "\"}");
    }
}

}  // namespace
