#pragma once
// A store of text values by text key. A read tells an absent key from one whose value cannot
// be read; a write is one transaction and says whether it was committed.
#include <string>
#include <vector>

namespace engine {

enum class ReadStatus { Found, Absent, Unreadable };

struct ReadResult {
    ReadStatus status = ReadStatus::Absent;
    std::string value;  // Found only
    std::string error;  // Unreadable only
};

struct WriteResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual ReadResult Get(const std::string& key) = 0;
    virtual WriteResult Set(const std::string& key, const std::string& value) = 0;
    // Copies the stored value of from, as it is stored, to the new key to; fails when from is
    // absent or to is taken.
    virtual WriteResult Copy(const std::string& from, const std::string& to) = 0;
    virtual bool Contains(const std::string& key) = 0;
    // Every key, oldest first; a store that cannot list gives none.
    virtual std::vector<std::string> Keys() { return {}; }
    virtual WriteResult Remove(const std::string&) { return {false, "this store removes nothing"}; }
};

}  // namespace engine
