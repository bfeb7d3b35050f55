/*
 * Reads the player's progress from a key-value store into memory and writes it back as a single
 * text. Load opens the store, reads the entry and subscribes to pause and quit; Save refreshes the
 * containers, joins them into one text and compares it with lastWritten_ before giving it to the
 * writer or straight to the store. The writer's results come back through TakeOutcomes, called
 * from Update and WaitForWrites. Text that cannot be decoded is copied to a backup key or, failing
 * that, kept from being overwritten. Failed saves leave their reason in g_lastSaveFault.
 */
#include "framework/data/DataService.h"

#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/core/DateTime.h"
#include "platform/storage/KeyValueStore.h"

using Kestro::Services::AppQuitEvent;
using Kestro::Services::BehaviourEventBusExtensions;
using Kestro::Services::EngineAppPauseEvent;
using Kestro::Services::EventAction;

namespace {
// Kept outside the object because LastSaveFault is static: the reason can still be read once the
// service is destroyed.
std::string g_lastSaveFault;
}

const std::string& DataService::LastSaveFault() { return g_lastSaveFault; }

void DataService::SaveFailed(const std::string& line, const std::string& fault) {
    QLogger::LogError(line);
    g_lastSaveFault = fault;
}

void DataService::UseStore(std::shared_ptr<engine::IKeyValueStore> store) { store_ = std::move(store); }

void DataService::Load() {
    QLogger::Log("Load");
    // A store handed in by UseStore skips this block, so writer_ stays null and Save writes on the
    // calling thread.
    if (!store_) {
        try {
            auto database = engine::SaveDatabase::Shared();
            store_ = std::make_shared<engine::KeyValueStore>(database);
            // The writer's own connection: one SQLite connection serves one thread at a time.
            writer_ = std::make_unique<engine::SaveWriter>([folder = database->File().parent_path()] {
                return std::make_shared<engine::KeyValueStore>(engine::SaveDatabase::Open(folder));
            });
        } catch (const std::exception& e) {
            QLogger::LogError(std::string("The save store cannot be opened (") + e.what() +
                              "); progress will not be saved in this run");
        }
    }
    ReadEntry();
    BehaviourEventBusExtensions::EventSubscribe<EngineAppPauseEvent>(
        this, EventAction<EngineAppPauseEvent>::Bind<&DataService::OnAppPause>(this));
    BehaviourEventBusExtensions::EventSubscribe<AppQuitEvent>(
        this, EventAction<AppQuitEvent>::Bind<&DataService::OnAppQuit>(this));
    // Set only after the entry was read, since Save does nothing until then.
    loaded_ = true;
}

void DataService::ReadEntry() {
    gameData_ = ::GameData{};
    if (!store_) return;
    engine::ReadResult read = store_->Get(SaveKey);
    switch (read.status) {
        case engine::ReadStatus::Absent: return;
        case engine::ReadStatus::Unreadable: KeepUnreadableEntry(read.error); return;
        case engine::ReadStatus::Found: break;
    }
    // An empty text counts as a new game: it holds nothing worth a backup, so no error is logged.
    if (read.value.empty()) return;
    try {
        gameData_ = ::GameData::FromText(read.value);
    } catch (const Kestro::Json::DecodeError& e) {
        gameData_ = ::GameData{};
        KeepUnreadableEntry(e.what());
    }
}

void DataService::KeepUnreadableEntry(const std::string& reason) {
    std::string backup = BackupKey(SaveKey);
    engine::WriteResult copied = store_->Copy(SaveKey, backup);
    // Older backups are pruned only once the new copy exists, so a failed copy costs none of them.
    if (copied) PruneBackups(SaveKey);
    if (copied) {
        QLogger::LogError("The saved entry \"GameData\" cannot be read (" + reason + "); it is kept under \"" + backup +
                          "\" and the game starts from new records");
    } else {
        // Save checks this flag before it touches the store, and nothing here resets it, so the
        // block lasts as long as this object.
        saveBlocked_ = true;
        QLogger::LogError("The saved entry \"GameData\" cannot be read (" + reason + ") nor backed up (" +
                          copied.error + "); nothing will be saved in this run, so that it is not overwritten");
    }
}

void DataService::KeepUndecodableText(const std::string& key, SaveDataContainer& container,
                                      const Kestro::Json::DecodeError& e) {
    std::string backup = BackupKey(key);
    engine::WriteResult kept =
        store_ ? store_->Set(backup, container._json.value_or("")) : engine::WriteResult{false, "no save store"};
    // Unlike an unreadable entry, a bad record blocks nothing else: the other records go on being
    // saved even when this backup fails.
    if (kept) PruneBackups(key);
    if (kept) {
        QLogger::LogError("The player record \"" + key + "\" cannot be read (" + e.what() +
                          "); its text is kept under \"" + backup + "\" and the record starts from its defaults");
    } else {
        container.KeepStoredText();
        QLogger::LogError("The player record \"" + key + "\" cannot be read (" + e.what() + ") nor backed up (" +
                          kept.error + "); it starts from its defaults and its saved text is left as it is");
    }
}

std::string DataService::BackupKey(const std::string& base) {
    std::string key = base + ".corrupt." + std::to_string(engine::DateTime::Now().Ticks());
    if (!store_ || !store_->Contains(key)) return key;
    // Two backups within one tick would share a key, so a counter is added: if
    // "GameData.corrupt.5" is taken, "GameData.corrupt.5.1" is tried, then "GameData.corrupt.5.2".
    for (int n = 1;; ++n) {
        std::string numbered = key + "." + std::to_string(n);
        if (!store_->Contains(numbered)) return numbered;
    }
}

// Only the newest few backups of a key stay: a save broken at every start would pile them up.
void DataService::PruneBackups(const std::string& base) {
    const std::string prefix = base + ".corrupt.";
    std::vector<std::string> backups;
    for (auto& key : store_->Keys())
        if (key.rfind(prefix, 0) == 0) backups.push_back(std::move(key));
    if (backups.size() <= KeptBackups) return;
    // Removes from the front, which relies on Keys() listing older backups before newer ones. With
    // five backups and KeptBackups at 3, indexes 0 and 1 go and the last three stay.
    for (size_t i = 0; i + KeptBackups < backups.size(); ++i) store_->Remove(backups[i]);
}

void DataService::Save() {
    // Nothing was read, so nothing may be written over what is stored.
    if (!loaded_) return;
    // Each record is encoded under its own try, so one that fails does not keep the others from
    // being saved.
    for (auto& [key, container] : gameData_.data) {
        try {
            container.Save();
        } catch (const Kestro::Json::EncodeError& e) {
            QLogger::LogError("The player record \"" + key + "\" cannot be written (" + e.what() +
                              "); its last saved text is kept");
        }
    }
    if (saveBlocked_) {
        SaveFailed("Save skipped: the unreadable saved entry could not be backed up",
                   "the unreadable saved entry could not be backed up");
        return;
    }
    if (!store_) {
        SaveFailed("Save failed: there is no save store", "there is no save store");
        return;
    }
    std::string text;
    try {
        text = gameData_.ToText();
    } catch (const Kestro::Json::EncodeError& e) {
        SaveFailed(std::string("Save failed: ") + e.what(), e.what());
        return;
    }
    if (writer_ && text != lastWritten_) {
        // Its outcome comes back in Update; a failed one clears lastWritten_, so it is tried again.
        writer_->Write(SaveKey, text);
        // Remembered at hand-over, not on success, so a further Save with the same text does not
        // queue a second write while the first is under way.
        lastWritten_ = std::move(text);
        return;
    }
    // Reached without a writer or with an unchanged text; only a new text is written, and
    // lastWritten_ moves on only after the store accepted it.
    if (text != lastWritten_) {
        engine::WriteResult written = store_->Set(SaveKey, text);
        if (!written) {
            WriteFailed(written);
            return;
        }
        lastWritten_ = std::move(text);
    }
    g_lastSaveFault.clear();
    QLogger::LogNotice("Save");
}

void DataService::WriteFailed(const engine::WriteResult& written) {
    // Recognised by the wording of the store's error. It only adds a hint to the log line; the
    // recorded fault stays the plain error.
    const bool busy = written.error.find("locked") != std::string::npos;
    SaveFailed("Save failed: " + written.error +
                   (busy ? " (another program holds the save database; the last save is kept)" : ""),
               written.error);
}

void DataService::TakeOutcomes() {
    if (!writer_) return;
    for (const auto& outcome : writer_->TakeOutcomes()) {
        if (outcome.result) {
            g_lastSaveFault.clear();
            QLogger::LogNotice("Save");
            continue;
        }
        WriteFailed(outcome.result);
        // An entry's text is never empty (at least {"data":{}}), so clearing this makes the next
        // Save see a difference and write again.
        lastWritten_.clear();
    }
}

void DataService::WaitForWrites() {
    if (!writer_) return;
    writer_->Wait();
    // Taken in here rather than left to the next Update, which may not come when the game is
    // pausing or quitting.
    TakeOutcomes();
}

void DataService::Update() { TakeOutcomes(); }

// A paused game may be ended without a word, so its save is on the disk before it sleeps.
void DataService::OnAppPause(EngineAppPauseEvent e) {
    // The event also reports the return from a pause, which needs no save.
    if (!e.hasPaused) return;
    Save();
    WaitForWrites();
}

void DataService::OnAppQuit(AppQuitEvent) {
    // OnDestroy runs the same two steps later; if no record changed and this write succeeded, the
    // text equals lastWritten_ and is not written twice.
    Save();
    WaitForWrites();
}

// Also at quit, after the services are gone: saving needs nothing but this object and its store.
void DataService::OnDestroy() {
    Save();
    WaitForWrites();
}
