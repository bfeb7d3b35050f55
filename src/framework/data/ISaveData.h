#pragma once
// What every player record is: a plain class with its defaults for a brand-new record and a
// migration step that runs at every access.
class ISaveData {
public:
    virtual ~ISaveData() = default;
    // Fills a record that has no saved text (a fresh install, or a record never saved).
    virtual void SetupDefaultValues() = 0;

protected:
    ISaveData() = default;
    ISaveData(const ISaveData&) = default;
    ISaveData& operator=(const ISaveData&) = default;
};

// Brings an older record up to the current shape.
class IVersionedData {
public:
    virtual ~IVersionedData() = default;
    // Runs at every access, so it stays cheap.
    virtual void Migrate() = 0;
};
