/*
 * Runs the data service over a real key-value store in a temporary folder and lets a test start,
 * pause, end and restart a run. StartServices registers the definitions first, then the optional
 * fakes, then the data service. EndRun destroys the services and objects but keeps the store, so
 * NextRun reads what the last run saved. The data service writes through FlakyStore, while the
 * helpers that inspect or plant saved records use the inner store directly and are untouched by
 * its failure switches.
 */
#pragma once
// A service world with the shipped definitions, a data service over a store in a temporary
// folder, and stand-ins for the remote configuration and analytics.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/DataService.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/neighbours/IAnalyticService.h"
#include "framework/neighbours/IRemoteService.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/storage/KeyValueStore.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"

namespace testing_support {

// A remote configuration filled in by the test. The fetched flag and the values are independent: a
// value is returned even while HasFetched is false, and a missing key gives nullopt.
class FakeRemote : public Kestro::Services::IRemoteService {
public:
    bool fetched = false;
    std::map<std::string, std::string> values;

    bool HasFetched() const override { return fetched; }
    std::optional<std::string> GetValueText(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

class FakeAnalytics : public Kestro::Services::IAnalyticService {
public:
    struct Sent {
        std::string name;
        // Stays optional so that an event sent without parameters can be told from one sent with
        // an empty list.
        std::optional<std::vector<Kestro::Services::AnalyticParameter>> parameters;
    };
    std::vector<Sent> events;

    using IAnalyticService::LogEvent;
    void LogEvent(const std::string& eventName,
                  const std::optional<std::vector<Kestro::Services::AnalyticParameter>>& parameters) override {
        events.push_back({eventName, parameters});
    }
};

// The player's store, with writes that can be made to fail.
class FlakyStore : public engine::IKeyValueStore {
public:
    explicit FlakyStore(std::shared_ptr<engine::KeyValueStore> inner) : inner_(std::move(inner)) {}
    // Blocks Set only; Copy has its own switch, and reads and Remove always pass through.
    bool failWrites = false;
    bool failCopies = false;
    int writes = 0;

    engine::ReadResult Get(const std::string& key) override { return inner_->Get(key); }
    engine::WriteResult Set(const std::string& key, const std::string& value) override {
        if (failWrites) return {false, "disk full"};
        // Counts the Set calls handed to the inner store: a write refused by failWrites returns
        // earlier and is not counted, and copies are not counted either.
        ++writes;
        return inner_->Set(key, value);
    }
    engine::WriteResult Copy(const std::string& from, const std::string& to) override {
        if (failCopies) return {false, "disk full"};
        return inner_->Copy(from, to);
    }
    bool Contains(const std::string& key) override { return inner_->Contains(key); }
    std::vector<std::string> Keys() override { return inner_->Keys(); }
    engine::WriteResult Remove(const std::string& key) override { return inner_->Remove(key); }

private:
    std::shared_ptr<engine::KeyValueStore> inner_;
};

class DataWorld : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        kv = std::make_shared<engine::KeyValueStore>(engine::SaveDatabase::Open(folder.Path()));
        // Wraps the same store that kv points to, so what the data service writes here can be read
        // back through kv.
        store = std::make_shared<FlakyStore>(kv);
    }
    void TearDown() override {
        // The services go down first, since they may still be using the store; then the wrapper
        // and the database are released, before the temporary folder is destroyed with the
        // fixture.
        ServiceTest::TearDown();
        store.reset();
        kv.reset();
    }

    // The services a run has by the time the data service loads; with playersDatabase the data
    // service opens the data folder's database itself, as the game does.
    void StartServices(bool withRemote = true, bool withAnalytics = true, bool playersDatabase = false) {
        auto* definitions =
            engine::GameObject::Create("[Definitions]")->AddComponent<Kestro::Services::DefinitionService>();
        // The definitions are loaded and registered before the data service is created, so they
        // are there when it needs them.
        definitions->LoadDefinitions();
        Kestro::Services::ServiceContainer::RegisterServiceInstance<Kestro::Services::DefinitionService,
                                                                    Kestro::Services::DefinitionService>(definitions);
        if (withRemote) {
            // A new fake for each start: values set for an earlier run are gone. With withRemote
            // false the member keeps its old object, which is no longer registered.
            remote = std::make_shared<FakeRemote>();
            Kestro::Services::ServiceContainer::RegisterServiceInstance<Kestro::Services::IRemoteService, FakeRemote>(
                remote);
        }
        if (withAnalytics) {
            analytics = std::make_shared<FakeAnalytics>();
            Kestro::Services::ServiceContainer::RegisterServiceInstance<Kestro::Services::IAnalyticService,
                                                                        FakeAnalytics>(analytics);
        }
        data = engine::GameObject::Create("[Data]")->AddComponent<DataService>();
        // With playersDatabase the wrapper is not handed over, so failWrites, failCopies and
        // writes have no bearing on that run.
        if (!playersDatabase) data->UseStore(store);
        Kestro::Services::ServiceContainer::RegisterServiceInstance<DataService, DataService>(data);
    }
    // The quit path of a run: the quit event, the services disposed, the objects destroyed.
    void EndRun() {
        // The quit event goes out while the services still exist, so their handlers can do last
        // work such as saving; disposing first would leave nobody to hear it.
        Kestro::Services::ServiceCache::EventBus().Fire(Kestro::Services::AppQuitEvent{});
        Kestro::Services::ServiceContainer::Dispose();
        engine::SceneManager::ResetAll();
        data = nullptr;
    }
    // Restarts on the test's own store, since playersDatabase is left at false.
    void NextRun(bool withRemote = true, bool withAnalytics = true) {
        EndRun();
        StartServices(withRemote, withAnalytics);
    }
    void Pause(bool paused = true) {
        Kestro::Services::ServiceCache::EventBus().Fire(Kestro::Services::EngineAppPauseEvent{paused});
    }
    // The text saved for a record, or nothing when the entry holds no container for it.
    std::optional<std::string> SavedText(const std::string& key) {
        // Reads what has reached the store, not the service's memory, so unsaved changes do not
        // show. A container without text also gives nullopt.
        engine::ReadResult read = kv->Get(DataService::SaveKey);
        if (read.status != engine::ReadStatus::Found) return std::nullopt;
        GameData saved = GameData::FromText(read.value);
        const SaveDataContainer* container = saved.data.Find(key);
        if (container == nullptr || !container->_json) return std::nullopt;
        return *container->_json;
    }
    std::vector<std::string> SavedKeys() {
        std::vector<std::string> keys;
        engine::ReadResult read = kv->Get(DataService::SaveKey);
        if (read.status != engine::ReadStatus::Found) return keys;
        for (const auto& [key, container] : GameData::FromText(read.value).data) keys.push_back(key);
        return keys;
    }
    // Stores an entry holding these record texts, in order.
    void StoreEntry(const std::vector<std::pair<std::string, std::string>>& records) {
        // Starts from a new GameData and overwrites the whole entry, so records saved earlier and
        // not listed here are not carried over.
        GameData entry;
        for (const auto& [key, text] : records) {
            SaveDataContainer container;
            container._json = text;
            entry.data.Set(key, std::move(container));
        }
        ASSERT_TRUE(kv->Set(DataService::SaveKey, entry.ToText()));
    }
    // Counts console entries containing the fragment; an entry that repeats it still counts once.
    size_t Count(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& e : console->Entries())
            if (e.message.find(fragment) != std::string::npos) ++n;
        return n;
    }

    // Declared first and so destroyed last, after the members that may hold the database inside
    // it.
    TempDir folder;
    std::shared_ptr<engine::KeyValueStore> kv;
    std::shared_ptr<FlakyStore> store;
    std::shared_ptr<FakeRemote> remote;
    std::shared_ptr<FakeAnalytics> analytics;
    // Owned by its scene object; null before StartServices and again after EndRun.
    DataService* data = nullptr;
};

}  // namespace testing_support
