/*
 * Stores three independent switches for sound, music and vibration behind plain getters and
 * setters. A setter changes its member and nothing else: it neither saves nor sends an event, so a
 * caller that needs either must see to it. SetupDefaultValues turns the three on, and JsonMembers
 * maps them to their saved keys.
 */
#pragma once
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

class SettingData : public ISaveData, public IVersionedData {
public:
    bool SoundEnabled() const { return _soundEnabled; }
    void SetSoundEnabled(bool value) { _soundEnabled = value; }
    bool MusicEnabled() const { return _musicEnabled; }
    void SetMusicEnabled(bool value) { _musicEnabled = value; }
    bool VibrationEnabled() const { return _vibrationEnabled; }
    void SetVibrationEnabled(bool value) { _vibrationEnabled = value; }

    virtual int Version() const { return 0; }

    void SetupDefaultValues() override {
        _soundEnabled = true;
        _musicEnabled = true;
        _vibrationEnabled = true;
    }
    void Migrate() override {}

    static const Kestro::Json::MemberTable<SettingData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<SettingData>()
                                      .Field("_soundEnabled", &SettingData::_soundEnabled)
                                      .Field("_musicEnabled", &SettingData::_musicEnabled)
                                      .Field("_vibrationEnabled", &SettingData::_vibrationEnabled)
                                      .ReadOnly("Version", [](const SettingData& d) { return d.Version(); });
        return table;
    }

private:
    /* These initialisers apply until SetupDefaultValues or a loaded record replaces them, so a
       bare SettingData has all three switches off. */
    bool _soundEnabled = false;
    bool _musicEnabled = false;
    bool _vibrationEnabled = false;
};
