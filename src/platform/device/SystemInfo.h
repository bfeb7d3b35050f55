#pragma once
// What the device is: its processor count and memory come from the machine, the rest are fixed
// values of a mid-range phone. Tests replace any of them.
#include <optional>

namespace engine {

struct SystemInfoValues {
    int processorCount = 1;
    int systemMemorySize = 0;  // MB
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

    static SystemInfoValues Current();
    // This machine's values, whatever is overridden.
    static SystemInfoValues Machine();
    static void Override(std::optional<SystemInfoValues> values);
    static void Reset() { Override(std::nullopt); }
};

}  // namespace engine
