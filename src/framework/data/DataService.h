#pragma once
// The save-data store: all of the player's progress in one entry, "GameData", of the save
// store. Records are decoded at their first use and written back when the application pauses,
// when it quits (before the services are disposed) and when this object is destroyed. Into the
// player's database the entry is written on a thread of its own (a store handed in by UseStore is
// written at once); the quit path waits for that write.
#include <memory>
#include <string>

#include "framework/data/GameData.h"
#include "framework/serialization/Json.h"
#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/storage/SaveWriter.h"

// Main thread only, apart from its own writer thread. Records handed out by GetData live as long as
// this object; keep no reference past it.
class DataService : public engine::Behaviour, public Kestro::Services::IServiceLoad {
public:
    static constexpr const char* SaveKey = "GameData";

    // Before Load: the store to use in place of the player's database.
    void UseStore(std::shared_ptr<engine::IKeyValueStore> store);

    // Logs "Load", reads the saved entry and starts listening for pause and quit.
    void Load() override;

    // The live record under key, migrated on every access. A text that does not decode is kept
    // under a backup key and the record starts from its defaults.
    template <SaveRecord T>
    T& GetData(const std::string& key) {
        SaveDataContainer* container = gameData_.data.Find(key);
        if (container == nullptr) container = &gameData_.data.Set(key, SaveDataContainer{});
        T* record = nullptr;
        try {
            record = container->GetData<T>();
        } catch (const Kestro::Json::DecodeError& e) {
            KeepUndecodableText(key, *container, e);
            record = container->StartFromDefaults<T>();
        }
        if (record == nullptr)
            throw engine::NullReferenceException("The record under '" + key + "' is of another class");
        record->Migrate();
        return *record;
    }

    // The entry as of now; a record's text in it is only as new as the last Save.
    const ::GameData& GameData() const { return gameData_; }

    // Writes every live record into the entry and the entry into the store; an entry equal to the one
    // last written is not written again. Before Load it writes nothing at all (nothing was read, so
    // nothing may be overwritten). A record that cannot be encoded keeps its last text (logged); a
    // blocked or missing store is logged and told by LastSaveFault. Also run when a level is won and
    // rewards are claimed or bought, so a crash loses little.
    void Save();
    // Why the last save of this run failed; empty when it was written (or there was none yet).
    // A save still being written counts once it is done (see WaitForWrites).
    static const std::string& LastSaveFault();
    // Blocks until the entry handed to the writer is in the store, its outcome taken in; at once without
    // a writer (a store from UseStore writes in Save itself).
    void WaitForWrites();
    // Backups of one unreadable entry or record kept in the store, the newest.
    static constexpr size_t KeptBackups = 3;
    bool IsLoaded() const { return loaded_; }

    // Saves and waits, as at quit.
    void OnDestroy() override;
    // Takes in the writer's outcomes: a failed write is told here, on the game's thread.
    void Update() override;

private:
    void TakeOutcomes();
    void WriteFailed(const engine::WriteResult& written);
    void SaveFailed(const std::string& line, const std::string& fault);
    void PruneBackups(const std::string& base);
    void OnAppPause(Kestro::Services::EngineAppPauseEvent e);
    void OnAppQuit(Kestro::Services::AppQuitEvent e);
    void ReadEntry();
    void KeepUnreadableEntry(const std::string& reason);
    void KeepUndecodableText(const std::string& key, SaveDataContainer& container, const Kestro::Json::DecodeError& e);
    // base + ".corrupt." + now's ticks, made unique.
    std::string BackupKey(const std::string& base);

    ::GameData gameData_;
    std::shared_ptr<engine::IKeyValueStore> store_;
    bool loaded_ = false;
    // Set when the stored entry could neither be read nor backed up: writing would lose it.
    bool saveBlocked_ = false;
    std::string lastWritten_;
    std::unique_ptr<engine::SaveWriter> writer_;
};
