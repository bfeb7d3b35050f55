/*
 * Checks sound clips, audio sources and the mixer without listening to anything: playback is
 * judged by the play state and position after a number of 0.02 s frames. Clips and mixers are read
 * either from the shipped content or from a temporary folder that a test fills with its own JSON.
 * Tests that swap the content write the asset first and then point the asset root at the folder,
 * after which loads read from there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/DataAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Time.h"
#include "support/EngineWorld.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// The engine world resets the sound clips and the content root on both sides of every test.
class AudioTest : public testing_support::EngineTest {
protected:
    // Content of our own with one asset in it.
    void UseAsset(const std::string& path, const std::string& text) {
        // The path may hold folders, as "Audio/Clips" does, and a file stream does not create
        // them.
        std::filesystem::create_directories((folder.Path() / path).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the root is switched. Writing the same path again replaces the old text.
        std::ofstream(folder.Path() / (path + ".json")) << text;
        DataAssets::SetRoot(folder.Path());
    }
    // Each call registers "Test/clip" again with the given length, so a test can choose the length
    // it needs without touching the clip table.
    AudioSource* Source(float length, bool loop = false, float pitch = 1.0f) {
        AudioClips::Register("Test/clip", length);
        auto* source = GameObject::Create("Voice")->AddComponent<AudioSource>();
        source->SetClip(AudioClips::Load("Test/clip"));
        source->SetLoop(loop);
        source->SetPitch(pitch);
        return source;
    }
    // A fixture is built anew for each test, so no test sees another's assets.
    testing_support::TempDir folder;
};
}  // namespace

TEST_F(AudioTest, ClipsComeFromTheClipTableOnceEachAndUnknownPathsGiveNothing) {
    auto click = AudioClips::Load("Sounds/Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Name(), "Click");
    EXPECT_GT(click->Length(), 0.0f);
    // A second load gives the same clip object, not an equal one.
    EXPECT_EQ(AudioClips::Load("Sounds/Click"), click);
    EXPECT_EQ(AudioClips::Load("Sounds/Nope"), nullptr);
    // Registering a known path replaces its clip for later loads.
    AudioClips::Register("Sounds/Click", 9.0f);
    EXPECT_FLOAT_EQ(AudioClips::Load("Sounds/Click")->Length(), 9.0f);
}

TEST_F(AudioTest, AClipTableThatCannotBeReadIsNamedInTheError) {
    // Four ways to be unreadable: a list instead of an object, a length that is text, a negative
    // length, and JSON that breaks off.
    for (const char* text : {"[1, 2]", "{\"clips\": {\"Sounds/Click\": \"long\"}}", "{\"clips\": {\"a\": -1}}", "{"}) {
        // Forgets the table read before, so that the next Load has to read the new text.
        AudioClips::Reset();
        UseAsset("Audio/Clips", text);
        try {
            AudioClips::Load("Sounds/Click");
            // ADD_FAILURE records the failure and goes on, so one bad text does not hide the
            // results of the others.
            ADD_FAILURE() << text;
        } catch (const engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("The clip table 'Audio/Clips'"), std::string::npos) << text;
        }
    }
}

TEST_F(AudioTest, AOneShotSourcePlaysForItsLengthOverThePitchInRealTime) {
    AudioSource* source = Source(1.0f, false, 2.0f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Time::SetTimeScale(0.0f);  // the game's time scale does not slow sounds
    StepFrames(24);            // 0.48 s
    EXPECT_TRUE(source->IsPlaying());
    // 0.48 s at pitch 2 has moved 0.96 s through the clip; the position is measured in clip time,
    // not in elapsed time.
    EXPECT_NEAR(source->Time(), 0.96f, 1e-4);
    StepFrame();  // 0.5 s: the whole clip at double speed
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, ALoopingSourcePlaysUntilStoppedOrDisabled) {
    AudioSource* source = Source(0.25f, true);
    source->Play();
    StepFrames(25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.0f, 1e-4);  // 0.5 s is two whole loops
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    // Disabling stops the sound just as Stop does.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, ADisabledSourceCannotPlayAndSaysSo) {
    AudioSource* source = Source(1.0f);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Compares the whole list, so a second warning would fail the test too.
    EXPECT_EQ(console->Messages(ConsoleEntryType::Warning),
              std::vector<std::string>{"Can not play a disabled audio source"});
    auto* silent = GameObject::Create("Silent")->AddComponent<AudioSource>();
    silent->Play();  // no clip, nothing to play
    EXPECT_FALSE(silent->IsPlaying());
}

TEST_F(AudioTest, PlayingAgainStartsOverAndSetTimeStartsPartWay) {
    AudioSource* source = Source(1.0f);
    // Starting at 0.9 leaves 0.1 s to play: four frames reach 0.98, and six pass the end at 1.0.
    source->SetTime(0.9f);
    source->Play();
    StepFrames(4);
    EXPECT_TRUE(source->IsPlaying());
    StepFrames(2);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    StepFrames(10);
    source->Play();
    // The source had played for ten frames, or 0.2 s, and a plain Play takes it back to the start.
    EXPECT_NEAR(source->Time(), 0.0f, 1e-6);
    source->SetTime(0.5f);
    source->Play();  // a position asked for is kept
    EXPECT_NEAR(source->Time(), 0.5f, 1e-6);
}

TEST_F(AudioTest, TheShippedMixerHasTheGameGroupsAndVolumes) {
    auto mixer = AudioMixer::FromAsset("Audio/AudioMixer");
    auto sfx = mixer->FindMatchingGroups("SFX");
    ASSERT_EQ(sfx.size(), 1u);
    EXPECT_EQ(sfx[0]->Path(), "Master/SFX");
    EXPECT_EQ(sfx[0]->Name(), "SFX");
    EXPECT_EQ(mixer->FindMatchingGroups("Music").front()->Path(), "Master/Music");
    // "Master/SFX" and "Master/Music" also contain the word, yet a single group comes back, so a
    // parent's name in the path does not count as a match.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 1u);
    EXPECT_TRUE(mixer->FindMatchingGroups("Voice").empty());
    // Starts away from 0, so that a first read which wrote nothing could not pass for a volume of
    // 0.
    float value = 1.0f;
    for (const char* name : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
        ASSERT_TRUE(mixer->GetFloat(name, value)) << name;
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_TRUE(mixer->SetFloat("SFXVolume", 8.0f));
    mixer->GetFloat("SFXVolume", value);
    EXPECT_EQ(value, 8.0f);
    // A parameter the mixer does not expose is refused with false, not created.
    EXPECT_FALSE(mixer->SetFloat("VoiceVolume", 1.0f));
    EXPECT_FALSE(mixer->GetFloat("VoiceVolume", value));
}

TEST_F(AudioTest, AMixerAssetThatIsMissingOrMalformedIsAnError) {
    EXPECT_THROW(AudioMixer::FromAsset("Audio/Nope"), engine::Exception);
    // A list instead of an object, a group without a name, and a volume that is text.
    for (const char* text : {"[]", "{\"groups\": [\"\"]}", "{\"exposedParameters\": {\"MasterVolume\": \"loud\"}}"}) {
        UseAsset("Audio/Bad", text);
        EXPECT_THROW(AudioMixer::FromAsset("Audio/Bad"), engine::Exception) << text;
    }
}
