/*
 * Returns the id kept in the preferences if it has the right shape; otherwise makes a random one,
 * stores it and returns it.
 */
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>

#include "platform/device/SystemInfo.h"
#include "platform/storage/PreferenceStore.h"

namespace engine {

namespace {
// 128 random bits as 32 hex digits; not the game's seeded random, so every install differs.
std::string NewInstallId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Zero padding keeps every part at eight digits, 0x1f giving 0000001f, so four parts make
        // exactly the 32 characters LooksLikeInstallId demands. The ninth byte holds the
        // terminator.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

bool LooksLikeInstallId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

std::string SystemInfo::DeviceUniqueIdentifier() {
    try {
        PreferenceStore prefs = PreferenceStore::Shared();
        // A missing or malformed value, such as one with uppercase digits, falls through and is
        // overwritten by a new id.
        if (auto kept = prefs.GetString(InstallIdKey); kept && LooksLikeInstallId(*kept)) return *kept;
        std::string id = NewInstallId();
        prefs.SetString(InstallIdKey, id);
        return id;
    } catch (const std::exception&) {
        return NewInstallId();
    }
}

}  // namespace engine
