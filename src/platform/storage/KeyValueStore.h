#pragma once
// The save store: table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) of the player's database.
#include <memory>
#include <vector>

#include "platform/storage/IKeyValueStore.h"
#include "platform/storage/SaveDatabase.h"

namespace engine {

class KeyValueStore final : public IKeyValueStore {
public:
    explicit KeyValueStore(std::shared_ptr<SaveDatabase> database);

    ReadResult Get(const std::string& key) override;
    WriteResult Set(const std::string& key, const std::string& value) override;
    WriteResult Copy(const std::string& from, const std::string& to) override;
    bool Contains(const std::string& key) override;
    WriteResult Remove(const std::string& key) override;
    std::vector<std::string> Keys() override;

    const std::shared_ptr<SaveDatabase>& Database() const { return db_; }

private:
    std::shared_ptr<SaveDatabase> db_;
};

}  // namespace engine
