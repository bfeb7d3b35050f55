#pragma once
#include "framework/data/ISaveData.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/OrderedMap.h"

class CurrencyData : public ISaveData, public IVersionedData {
public:
    // The amount; a type not in the record is added with 0 first.
    int GetCurrency(CurrencyType type);
    // New amount = old + value, kept within 0 .. 2^31 - 1 (a type not in the record counts as 0);
    // fires CurrencyChangedEvent even when the amount did not change.
    void AddCurrency(CurrencyType type, int value, bool isInstant);
    // Stores value as it is, unclamped (a negative one too); fires CurrencyChangedEvent with isInstant true.
    void SetCurrency(CurrencyType type, int value);

    const engine::OrderedMap<CurrencyType, int>& Currencies() const { return _currencies; }

    virtual int Version() const { return version_; }
    virtual void SetVersion(int value) { version_ = value; }

    // Coin, Gem and SpinTicket 0, lives full.
    void SetupDefaultValues() override;
    // A record of version 0 or less gets full lives once and version 1.
    void Migrate() override;

    static const Kestro::Json::MemberTable<CurrencyData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<CurrencyData>()
                                      .Field("_currencies", &CurrencyData::_currencies)
                                      .Field("Version", &CurrencyData::version_);
        return table;
    }

private:
    engine::OrderedMap<CurrencyType, int> _currencies;
    int version_ = 0;
};
