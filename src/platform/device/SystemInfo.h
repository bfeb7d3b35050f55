#pragma once
// What the device is: its processor count and memory come from the machine, the rest are fixed
// values of a mid-range phone. Tests replace any of them.
#include <optional>
#include <string>

namespace engine {

struct SystemInfoValues {
    int processorCount = 1;
    int systemMemorySize = 0;    // MB
    int processorFrequency = 0;  // MHz
    int graphicsMemorySize = 0;  // MB
    int graphicsShaderLevel = 0;
    bool graphicsMultiThreaded = false;
    bool supportsGraphicsFence = false;
};

class SystemInfo {
public:
    static int ProcessorCount() { return Current().processorCount; }
    static int SystemMemorySize() { return Current().systemMemorySize; }
    static int ProcessorFrequency() { return Current().processorFrequency; }
    static int GraphicsMemorySize() { return Current().graphicsMemorySize; }
    static int GraphicsShaderLevel() { return Current().graphicsShaderLevel; }
    static bool GraphicsMultiThreaded() { return Current().graphicsMultiThreaded; }
    static bool SupportsGraphicsFence() { return Current().supportsGraphicsFence; }

    // An id for this install: random, made on first use and kept in the preferences (key
    // "install_id"), never read from the hardware. When the preferences cannot keep it, the run
    // uses a fresh one.
    static std::string DeviceUniqueIdentifier();
    static constexpr const char* InstallIdKey = "install_id";

    static SystemInfoValues Current();
    // This machine's values, whatever is overridden.
    static SystemInfoValues Machine();
    static void Override(std::optional<SystemInfoValues> values);
    static void Reset() { Override(std::nullopt); }
};

}  // namespace engine
