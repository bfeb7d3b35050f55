#pragma once
// One record in the saved entry: its JSON text, and in this run the live record decoded from
// it (or given its defaults) the first time it is asked for.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/data/CoreAccess.h"
#include "framework/data/ISaveData.h"
#include "framework/neighbours/IRemoteService.h"
#include "framework/serialization/MemberTable.h"

template <class T>
concept SaveRecord = std::is_base_of_v<ISaveData, T> && std::is_base_of_v<IVersionedData, T> &&
    std::is_default_constructible_v<T> && Kestro::Json::HasMemberTable<T>;

class SaveDataContainer {
public:
    // The record's text; none until it is first written.
    std::optional<std::string> _json;

    // The live record: decoded from the text, or new with its defaults when there is none; a
    // text that does not decode throws a Json::DecodeError and leaves the container as it was.
    // Remote values are applied once per container and run, at the first call after the fetch.
    // Nothing when the live record is of another class.
    template <SaveRecord T>
    T* GetData() {
        if (!_saveData) {
            if (!_json || _json->empty()) {
                MakeLive(std::make_unique<T>()).SetupDefaultValues();
            } else {
                auto record = std::make_unique<T>();
                Kestro::Json::DecodeText(*_json, *record);
                MakeLive(std::move(record));
            }
        }
        return BindRemote<T>();
    }

    // Replaces the record with a new one with its defaults (after its text failed to decode).
    template <SaveRecord T>
    T* StartFromDefaults() {
        MakeLive(std::make_unique<T>()).SetupDefaultValues();
        return BindRemote<T>();
    }

    bool HasLiveRecord() const { return _saveData != nullptr; }
    // The live record will not replace the stored text at saves.
    void KeepStoredText() { keepStoredText_ = true; }

    // The live record's text becomes _json; without a live record _json stays. An EncodeError
    // leaves _json as it was.
    void Save() {
        if (!_saveData || keepStoredText_) return;
        _json = encode_(*_saveData);
    }

private:
    template <SaveRecord T>
    T& MakeLive(std::unique_ptr<T> record) {
        T& live = *record;
        _saveData = std::move(record);
        encode_ = [](const ISaveData& data) {
            return Kestro::Json::Dump(T::JsonMembers().Encode(static_cast<const T&>(data)));
        };
        return live;
    }

    template <SaveRecord T>
    T* BindRemote() {
        T* live = dynamic_cast<T*>(_saveData.get());
        if (!_alreadyFetchedRemote && live != nullptr) {
            auto* remote = Kestro::CoreAccess::Find<Kestro::Services::IRemoteService>();
            if (remote != nullptr && remote->HasFetched()) {
                _alreadyFetchedRemote = true;
                T::JsonMembers().ApplyRemote(*live, *remote);
            }
        }
        return live;
    }

    std::unique_ptr<ISaveData> _saveData;
    std::string (*encode_)(const ISaveData&) = nullptr;
    bool _alreadyFetchedRemote = false;
    bool keepStoredText_ = false;
};
