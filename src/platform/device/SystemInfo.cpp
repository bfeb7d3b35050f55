/*
 * Builds the values afresh on each request unless an override is present, in which case the
 * override answers for every field.
 */
#include "platform/device/SystemInfo.h"

#include <unistd.h>

#include <thread>

#include "platform/core/StaticResets.h"

namespace engine {

namespace {
std::optional<SystemInfoValues> g_override;

int MachineMemoryMegabytes() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell, and that is reported as 0 MB.
    if (pages <= 0 || pageSize <= 0) return 0;
    // The product is taken in long long because bytes can exceed a 32-bit long: 2097152 pages of
    // 4096 bytes give 8192.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
}
}  // namespace

SystemInfoValues SystemInfo::Machine() {
    SystemInfoValues v;
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 for "unknown"; callers still get at least one processor.
    v.processorCount = cores == 0 ? 1 : static_cast<int>(cores);
    v.systemMemorySize = MachineMemoryMegabytes();
    v.processorFrequency = 2000;
    v.graphicsMemorySize = 1024;
    v.graphicsShaderLevel = 45;
    v.graphicsMultiThreaded = true;
    v.supportsGraphicsFence = true;
    return v;
}

SystemInfoValues SystemInfo::Current() { return g_override ? *g_override : Machine(); }

// Nothing is merged with the machine's values: a field the caller leaves alone keeps the struct's
// default.
void SystemInfo::Override(std::optional<SystemInfoValues> values) { g_override = values; }

namespace {
const StaticReset SystemInfoReset("SystemInfo", ResetStage::Process, &SystemInfo::Reset);
}  // namespace

}  // namespace engine
