// Encoding and storing the whole "GameData" entry with every record present, and loading it
// back (reading the entry and decoding every record), against a real save database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/loop/Console.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/KeyValueStore.h"

using Kestro::Services::ServiceContainer;

namespace {

// The process id keeps two runs at the same time out of each other's database. Within one process
// the path stays the same, so each benchmark removes the folder when it ends.
std::filesystem::path BenchFolder() {
    auto folder = std::filesystem::temp_directory_path() / ("petalpaint-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The returned records are dropped: the call itself is what matters, since a record is decoded at
// its first use. A record missing from this list is left out of the load timing, and FillRecords
// does not ask for it either.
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

// Must run before FillRecords, which takes its daily targets from the service registered here.
void StartDefinitions() {
    auto* definitions =
        engine::GameObject::Create("[Definitions]")->AddComponent<Kestro::Services::DefinitionService>();
    definitions->LoadDefinitions();
    ServiceContainer::RegisterServiceInstance<Kestro::Services::DefinitionService, Kestro::Services::DefinitionService>(
        definitions);
}

// The store is set before the service is registered, so whoever gets it from the container finds
// it already on the bench database.
DataService* StartData(const std::shared_ptr<engine::KeyValueStore>& store) {
    auto* data = engine::GameObject::Create("[Data]")->AddComponent<DataService>();
    data->UseStore(store);
    ServiceContainer::RegisterServiceInstance<DataService, DataService>(data);
    return data;
}

// Lets the container go first, because the registered services are components of objects that
// belong to the scene state reset after it. The caller's store is untouched, so a later run can
// read what this one saved.
void EndRun() {
    ServiceContainer::Dispose();
    engine::SceneManager::ResetAll();
}

// A played-in record set: missions of the day, fills of the buildings, owned skins.
void FillRecords() {
    // Asks for all sixteen records first, so that the ones not changed below are present too.
    AskEveryRecord();
    auto& home = DataShortcut::HomeBuilding();
    home.FillStatus.resize(3);
    // Only the first of the three buildings gets parts, numbered 0 to 11; the other two keep their
    // default status.
    for (int part = 0; part < 12; ++part) home.FillStatus[0].Set(part, {12, 1.15f});
    auto& targets = DataShortcut::DailyTarget();
    const auto& entries = ServiceContainer::Get<Kestro::Services::DefinitionService>().DailyTarget().entries;
    // The definitions must hold at least three daily targets, as the copied range ends at begin()
    // + 3.
    targets.DailyTargetItemData.assign(entries.begin(), entries.begin() + 3);
    for (int id = 0; id < 5; ++id) DataShortcut::SkinShop().UnlockSkin(SkinType::NUT, id, false);
    DataShortcut::Currency().AddCurrency(CurrencyType::Coin, 12345, true);
}

void BM_EncodeAndStoreGameData(benchmark::State& state) {
    engine::Console::RemoveAllSinks();
    auto folder = BenchFolder();
    auto store = std::make_shared<engine::KeyValueStore>(engine::SaveDatabase::Open(folder));
    StartDefinitions();
    StartData(store);
    FillRecords();
    for (auto _ : state) {
        // A pause saves: every live record re-encoded, the entry stored in one transaction.
        Kestro::Services::ServiceCache::EventBus().Fire(Kestro::Services::EngineAppPauseEvent{true});
    }
    // Measured on the value read back from the store, so it is the size of the entry as saved, not
    // an estimate.
    state.counters["entry_bytes"] = static_cast<double>(store->Get(DataService::SaveKey).value.size());
    EndRun();
    // Gives up this function's hold on the database before its files are deleted; EndRun has
    // already let the data service go.
    store.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EncodeAndStoreGameData)->Unit(benchmark::kMicrosecond);

void BM_LoadGameData(benchmark::State& state) {
    engine::Console::RemoveAllSinks();
    auto folder = BenchFolder();
    auto store = std::make_shared<engine::KeyValueStore>(engine::SaveDatabase::Open(folder));
    StartDefinitions();
    StartData(store);
    FillRecords();
    // Ends the run that filled the records. The loop then starts a new DataService on the same
    // store in each iteration.
    EndRun();
    for (auto _ : state) {
        // Loading the definitions is not part of reading a save, so it stays outside the timing.
        state.PauseTiming();
        StartDefinitions();
        state.ResumeTiming();
        // Reading the entry, then decoding every record at its first use.
        StartData(store);
        AskEveryRecord();
        state.PauseTiming();
        // Without this, the next iteration would meet records that are already decoded and would
        // time almost nothing. The teardown itself is not timed.
        EndRun();
        state.ResumeTiming();
    }
    store.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
