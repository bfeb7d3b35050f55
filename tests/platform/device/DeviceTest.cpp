/*
 * Exercises the values the engine reports about its device: hardware figures, display settings,
 * fed input and the install id. Most are process-wide statics that a test can override or feed,
 * and the fixture puts them back. The install id also reaches the disk, so its test points the
 * data folder at temporary directories and restores the path itself.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Exceptions.h"
#include "platform/device/DisplaySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"
#include "support/World.h"

using namespace engine;

namespace {
// The world resets input, system values, display settings and the screen on both sides.
class DeviceTest : public testing_support::WorldTest {};
}  // namespace

TEST_F(DeviceTest, ProcessorsAndMemoryComeFromTheMachineUntilOverridden) {
    unsigned cores = std::thread::hardware_concurrency();
    // The standard library may return 0 when it cannot tell the number of cores; the engine then
    // reports 1, so callers can divide by it or size a pool with it.
    EXPECT_EQ(SystemInfo::ProcessorCount(), cores == 0 ? 1 : static_cast<int>(cores));
    EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
    EXPECT_EQ(SystemInfo::GraphicsShaderLevel(), SystemInfo::Machine().graphicsShaderLevel);
    // An override replaces the whole set of values, so it starts as a copy of the machine's and
    // changes just two.
    SystemInfoValues small = SystemInfo::Machine();
    small.processorCount = 4;
    small.systemMemorySize = 3000;
    SystemInfo::Override(small);
    EXPECT_EQ(SystemInfo::ProcessorCount(), 4);
    EXPECT_EQ(SystemInfo::SystemMemorySize(), 3000);
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::ProcessorCount(), SystemInfo::Machine().processorCount);
}

TEST_F(DeviceTest, DisplaySettingsAreStoredAndTheResolutionFollowsTheScreenUntilSet) {
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), -1);
    EXPECT_EQ(DisplaySettings::SleepTimeout(), SleepTimeout::SystemSetting);
    Screen::SetSize(1080, 2400);
    EXPECT_EQ(DisplaySettings::ResolutionWidth(), 1080);
    EXPECT_EQ(DisplaySettings::ResolutionHeight(), 2400);
    DisplaySettings::SetResolution(720, 1600, true);
    DisplaySettings::SetTargetFrameRate(90);
    // Once a resolution has been set, later screen sizes no longer reach it.
    Screen::SetSize(1000, 1000);
    EXPECT_EQ(DisplaySettings::ResolutionWidth(), 720);
    EXPECT_EQ(DisplaySettings::ResolutionHeight(), 1600);
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 90);
    EXPECT_EQ(Screen::Width(), 1000);  // the device screen keeps its own size
}

TEST_F(DeviceTest, InputReportsWhatItWasFed) {
    EXPECT_FALSE(Input::GetKey(KeyCode::Mouse0));
    Input::SetKey(KeyCode::Mouse0, true);
    Input::SetKey(KeyCode::JoystickButton0Of(2), true);
    // The raw numbers tie the named keys to their codes: Mouse0 is 323 and button 0 of joystick 2
    // is 370. Both forms address the same key state.
    EXPECT_TRUE(Input::GetKey(323));
    EXPECT_TRUE(Input::GetKey(370));
    Input::SetKey(KeyCode::Mouse0, false);
    EXPECT_FALSE(Input::GetKey(323));
    Input::SetJoystickNames({"", "Pad"});
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"", "Pad"}));
    // An axis that was never fed is an error rather than a silent 0, so a misspelt name shows up
    // at once.
    EXPECT_THROW(Input::GetAxisRaw("Axis1_1"), ArgumentException);
    Input::SetAxisRaw("Axis1_1", -0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Axis1_1"), -0.5f);
    Input::Reset();
    EXPECT_TRUE(Input::GetJoystickNames().empty());
    EXPECT_FALSE(Input::GetKey(370));
}

// The id the crash reporter is given: random per install, kept in the preferences, so it names
// this install across runs and nothing about the hardware.
TEST_F(DeviceTest, TheDeviceIdIsARandomIdKeptPerInstall) {
    // Each folder stands for one install, with its own preferences.
    testing_support::TempDir first;
    testing_support::TempDir second;
    DataFolder::SetPath(first.Path());
    std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    SaveDatabase::CloseShared();  // as a new run would open it again
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
    EXPECT_EQ(PreferenceStore::Shared().GetString(SystemInfo::InstallIdKey), id);

    // Changing the folder is enough to get another id, so the id is not held over from the first
    // folder.
    DataFolder::SetPath(second.Path());
    std::string other = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_NE(other, id);
    // A stored value that is not such an id is replaced rather than handed on.
    PreferenceStore::Shared().SetString(SystemInfo::InstallIdKey, "serial-1234\n");
    // The stored text is neither 32 characters long nor purely hexadecimal, so a new id is made
    // and written back over it.
    std::string replaced = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_EQ(PreferenceStore::Shared().GetString(SystemInfo::InstallIdKey), replaced);
    // The database is closed while its folder still exists, before the path is cleared and the
    // TempDir objects leave scope.
    SaveDatabase::CloseShared();
    DataFolder::SetPath(std::nullopt);
}
