/*
 * Tests the audio service from start-up to playback: loading of clips, mixer volumes, pooled sound
 * effects, music fades, presets, and what callers get while no service is registered. The fixture
 * builds the data world, listens for log events and loads an empty scene; a test then makes the
 * service with MakeService when it needs one. A key passes through the service to an AudioSource
 * from AudioPooler, whose idle lists are static and so are cleared before and after each test.
 * Frames last 0.02 s, and fades, clip lengths and repeat windows are measured by stepping them.
 */
#include "framework/audio/AudioService.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/core/Core.h"
#include "framework/logging/Log.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "support/DataWorld.h"
#include "support/FrameEventsWorld.h"

using namespace Kestro::Audio;
using namespace Kestro::Services;
using engine::AudioSource;
using engine::GameObject;

namespace {
// Has no behaviour of its own; it only gives the log subscription an owner.
struct Listener : IService {};

class AudioServiceTest : public testing_support::FrameEventsFixture<testing_support::DataWorld> {
protected:
    void SetUp() override {
        FrameEventsFixture::SetUp();
        // The pool outlives a fixture, so sources left from an earlier test are dropped before
        // this one starts its services.
        AudioPooler::Clear();
        StartServices();
        // Start-up keeps these across loads; a registered component must not die with a scene.
        engine::SceneManager::DontDestroyOnLoad(data->gameObject());
        engine::SceneManager::DontDestroyOnLoad(
            engine::SceneManager::FindObjectOfType<DefinitionService>()->gameObject());
        listener = std::make_shared<Listener>();
        // The subscription is tied to a raw pointer and its action writes to this fixture, so the
        // listener is held as a member for as long as the test runs.
        ServiceContainer::Get<IEventBusService>().Subscribe<LogEvent>(
            ObjectLinkHandler<Listener>(listener.get()),
            EventAction<LogEvent>([this](LogEvent e) { logged.push_back(e.Message); }));
        engine::SceneManager::RegisterScene("Game", {});
        engine::SceneManager::RegisterScene("Home", {});
        // Loaded only after the two components above are marked to be kept, since the load
        // destroys what is not. Home is registered as well for the test that changes scenes.
        engine::SceneManager::LoadScene("Game");
    }
    void TearDown() override {
        FrameEventsFixture::TearDown();
        AudioPooler::Clear();
    }
    // What start-up does: the template's copy, renamed, kept, registered; started by the first frame.
    AudioService& MakeService(bool start = true) {
        // The template has to be registered first, or the load by path on the next line would find
        // nothing to copy.
        AudioService::RegisterTemplate();
        GameObject* copy = engine::Instantiate(*engine::Resources::LoadTemplate(AudioService::TemplatePath));
        copy->SetName("[AudioService]");
        engine::SceneManager::DontDestroyOnLoad(copy);
        AudioService& service =
            ServiceContainer::RegisterServiceInstance<AudioService, AudioService>(copy->GetComponent<AudioService>());
        // With start false the caller gets a registered service that has not started yet, and can
        // look at it or set a callback before the first frame starts it.
        if (start) StepFrame();
        return service;
    }
    static float Volume(AudioService& service, const char* parameter) {
        float value = 0.0f;
        // An unknown parameter fails here; without this check the 0 returned would look like a
        // true reading of 0 dB.
        EXPECT_TRUE(service.Mixer().GetFloat(parameter, value));
        return value;
    }
    static std::vector<AudioSource*> Sources(AudioService& service) {
        // Passing true includes inactive objects, so the count covers every source made and not
        // just those in use.
        return service.pHolder->GetComponentsInChildren<AudioSource>(true);
    }
    // The playing source of a clip, by the clip's name.
    static AudioSource* Playing(AudioService& service, const std::string& clipName) {
        AudioSource* found = nullptr;
        // If several sources play the same clip, the last one found is returned.
        for (AudioSource* s : Sources(service))
            if (s->IsPlaying() && s->Clip() && s->Clip()->Name() == clipName) found = s;
        return found;
    }

    std::vector<std::string> MusicStateLines() const {
        std::vector<std::string> lines;
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix.
        for (const auto& line : console->Messages(engine::ConsoleEntryType::Log))
            if (line.rfind("MusicState", 0) == 0) lines.push_back(line);
        return lines;
    }

    std::shared_ptr<Listener> listener;
    // Messages that arrived as LogEvent on the bus; what was written to the console is read from
    // console instead.
    std::vector<std::string> logged;
};
}  // namespace

TEST_F(AudioServiceTest, EveryKeyHasAClipInTheShippedTableAndLoadsAtStartInKeyOrder) {
    std::vector<std::string> keys = AudioKey::GetAllAudioKeys();
    // A new key changes this number, and the first or last key as well if it sorts to either end.
    ASSERT_EQ(keys.size(), 26u);
    EXPECT_EQ(keys.front(), "Sounds/Click");
    EXPECT_EQ(keys.back(), "Sounds/SFX_Wind");
    AudioService& service = MakeService();
    std::vector<std::string> loaded;
    for (const auto& [path, clip] : service.LoadedAudios()) loaded.push_back(path);
    // Equal vectors mean that every key got its clip, that nothing else was loaded, and that the
    // order is the keys' own.
    EXPECT_EQ(loaded, keys);
    EXPECT_EQ(service.pHolder.Get(), service.gameObject());
}

TEST_F(AudioServiceTest, BeforeItStartsEveryKeyIsReportedMissing) {
    AudioService& service = MakeService(false);
    // The key is a valid one, but clips load at start, so until the first frame it is reported
    // like an unknown key and no audio comes back.
    EXPECT_EQ(service.PlaySound("Sounds/Click"), nullptr);
    EXPECT_EQ(logged,
              std::vector<std::string>{"[AudioService] PlaySFX: Audio key <color=red>Sounds/Click</color> not found"});
    StepFrame();
    EXPECT_NE(service.PlaySound("Sounds/Click"), nullptr);
    service.PlayMusic("Musics/none");
    EXPECT_TRUE(console->Contains("[AudioService] PlayMusic: Audio key <color=red>Musics/none</color> not found"));
}

TEST_F(AudioServiceTest, SwitchesOnGiveMusicAt0AndSoundsAtPlus8Decibels) {
    AudioService& service = MakeService();
    // 0 dB leaves a signal as it is, while +8 dB makes its amplitude about 2.5 times as large (10
    // to the power 8/20). The value -80 below is the muted level.
    EXPECT_EQ(Volume(service, AudioService::MUSIC_VOL), 0.0f);
    EXPECT_EQ(Volume(service, AudioService::SFX_VOL), 8.0f);
    EXPECT_EQ(Volume(service, AudioService::MASTER_VOL), 0.0f);
    EXPECT_EQ(MusicStateLines(), std::vector<std::string>{"MusicState: True"});
    service.SetSoundState(false);
    service.MasterOff();
    EXPECT_EQ(Volume(service, AudioService::SFX_VOL), -80.0f);
    EXPECT_EQ(Volume(service, AudioService::MASTER_VOL), -80.0f);
    service.SoundOn();
    // Switching sounds back on must return to +8, not to the 0 that music uses.
    EXPECT_EQ(Volume(service, AudioService::SFX_VOL), 8.0f);
}

TEST_F(AudioServiceTest, SwitchesOffInTheSettingsMuteBothAtStart) {
    // Written before the service is made, because the switches are read when it starts.
    DataShortcut::Setting().SetMusicEnabled(false);
    DataShortcut::Setting().SetSoundEnabled(false);
    int initialised = 0;
    AudioService& service = MakeService(false);
    // Set between making and starting the service, which is why it is made with start false; a
    // callback set later would miss the start.
    service.pOnInitialized = SimpleCallback([&] { ++initialised; });
    StepFrame();
    EXPECT_EQ(Volume(service, AudioService::MUSIC_VOL), -80.0f);
    EXPECT_EQ(Volume(service, AudioService::SFX_VOL), -80.0f);
    EXPECT_EQ(MusicStateLines(), std::vector<std::string>{"MusicState: False"});
    EXPECT_EQ(initialised, 1);
    service.SetMusicState(true);
    EXPECT_EQ(Volume(service, AudioService::MUSIC_VOL), 0.0f);
}

TEST_F(AudioServiceTest, ARepeatedKeyWithinItsRelaxWindowIsHeldBack) {
    AudioService& service = MakeService();
    // The last argument is the window in seconds. This play is heard at time 0, so the key is held
    // back until 0.05 s have passed.
    EXPECT_NE(service.PlaySound("Sounds/PetalSwish", 0.8f, 0.9f, 1.1f, 0.05f), nullptr);
    StepFrame();  // 0.02 s
    EXPECT_EQ(service.PlaySound("Sounds/PetalSwish", 0.8f, 0.9f, 1.1f, 0.05f), nullptr);
    StepFrame();  // 0.04 s: the refused play did not move the window
    EXPECT_EQ(service.PlaySound("Sounds/PetalSwish", 0.8f, 0.9f, 1.1f, 0.05f), nullptr);
    StepFrame();  // 0.06 s
    // Only 0.02 s after the last refused attempt but 0.06 s after the last play that was heard,
    // and the latter is what counts.
    EXPECT_NE(service.PlaySound("Sounds/PetalSwish", 0.8f, 0.9f, 1.1f, 0.05f), nullptr);
    EXPECT_NE(service.PlaySound("Sounds/PetalSwish"), nullptr);  // no window, no holding back
    // Holding a repeat back is normal and must not be logged as a missing key.
    EXPECT_TRUE(logged.empty());
}

TEST_F(AudioServiceTest, AKeyPlayedLateInOneScenePlaysAtOnceAfterTheNextLoad) {
    AudioService& service = MakeService();
    // Two seconds of play, so the key's last play falls late in this scene.
    StepFrames(100);
    EXPECT_NE(service.PlaySound("Sounds/PetalSwish", 1.0f, 0.9f, 1.1f, 5.0f), nullptr);
    engine::SceneManager::LoadScene("Home");
    StepFrame();
    // One frame after the load the 5 s window would still be open, so the play succeeds only
    // because the load cleared what was remembered. The refusal below shows that the window works
    // again in the new scene.
    EXPECT_NE(service.PlaySound("Sounds/PetalSwish", 1.0f, 0.9f, 1.1f, 5.0f), nullptr);
    StepFrame();
    EXPECT_EQ(service.PlaySound("Sounds/PetalSwish", 1.0f, 0.9f, 1.1f, 5.0f), nullptr);
}

TEST_F(AudioServiceTest, PitchesAreDrawnInHundredthsBelowTheUpperBound) {
    AudioService& service = MakeService();
    // With equal bounds there is nothing to draw, and the pitch is exactly that bound.
    EXPECT_EQ(service.PlaySound("Sounds/Click", 1.0f, 1.0f, 1.0f)->Source()->Pitch(), 1.0f);
    // A fixed seed makes the 400 draws the same on every run.
    engine::Random::InitState(7);
    std::set<int> hundredths;
    for (int i = 0; i < 400; ++i) {
        float pitch = service.PlaySound("Sounds/Click")->Source()->Pitch();
        // Rounded to the nearest hundredth and then compared with the pitch itself, so a draw such
        // as 0.953 would fail.
        int h = static_cast<int>(std::lround(pitch * 100.0f));
        EXPECT_FLOAT_EQ(pitch, static_cast<float>(h) / 100.0f);
        hundredths.insert(h);
    }
    // The default range runs from 0.9 up to but not including 1.1, which leaves the 20 values 0.90
    // to 1.09. With 400 draws each end is practically certain to come up.
    EXPECT_EQ(*hundredths.begin(), 90);
    EXPECT_EQ(*hundredths.rbegin(), 109);
}

TEST_F(AudioServiceTest, FinishedOneShotsGoBackToThePoolAndTheLastReturnedIsReusedFirst) {
    AudioService& service = MakeService();
    auto click = service.PlaySound("Sounds/Click");    // 0.12 s at pitch 0.9 to 1.09
    auto pop = service.PlaySound("Sounds/PopIn");      // 0.25 s
    auto whoosh = service.PlaySound("Sounds/Whoosh");  // 0.45 s
    // All three sound at once, so none can share a source.
    EXPECT_EQ(Sources(service).size(), 3u);
    EXPECT_EQ(click->Source()->OutputAudioMixerGroup()->Path(), "Master/SFX");
    // The longest clip at the lowest pitch lasts 0.45 / 0.9 = 0.5 s, or 25 frames, so after 30 all
    // three have ended.
    StepFrames(30);
    EXPECT_EQ(AudioPooler::Idle(AudioType::SOUND_FX).size(), 3u);
    EXPECT_FALSE(whoosh->Source()->Enabled());
    auto fourth = service.PlaySound("Sounds/Warning");
    // Whoosh ends last at any pitch in the range: it takes at least 0.45 / 1.09, about 0.41 s,
    // while PopIn takes at most 0.25 / 0.9, about 0.28 s. It therefore went back last and is
    // handed out first.
    EXPECT_EQ(fourth, whoosh);
    EXPECT_TRUE(fourth->Source()->Enabled());
    EXPECT_EQ(Sources(service).size(), 3u);
    EXPECT_TRUE(service.pAudioUpdate.Count() == 1);

    // Returning nothing is a caller's mistake: said, and the pools stay as they are.
    console->Clear();
    AudioPooler::Despawn(nullptr);
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
              std::vector<std::string>{"AudioPooler.Despawn: no instance given"});
    // Three were returned and one is in use again; the null added no entry.
    EXPECT_EQ(AudioPooler::Idle(AudioType::SOUND_FX).size(), 2u);
}

TEST_F(AudioServiceTest, MusicFadesInAndAChangeWaitsForTheFadeOut) {
    AudioService& service = MakeService();
    service.PlayMusic("Musics/home", 0.8f);
    AudioSource* music = service.pMusicAudio->Source();
    EXPECT_EQ(music->OutputAudioMixerGroup()->Path(), "Master/Music");
    EXPECT_TRUE(music->Loop());
    EXPECT_EQ(music->Volume(), 0.0f);
    // Half a second into a fade of about one second, so the volume is on its way; the 26 frames
    // after it bring the total to 1.02 s.
    StepFrames(25);
    EXPECT_GT(music->Volume(), 0.1f);
    EXPECT_LT(music->Volume(), 0.8f);
    StepFrames(26);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);

    service.PlayMusic("Musics/in-game");
    // The old track is still fading out at 0.5 s and stays the current one. Only past one second
    // does the new clip take over, and its own fade-in then needs another 51 frames.
    StepFrames(25);
    EXPECT_EQ(service.pMusicAudio->Source()->Clip()->Name(), "home");
    EXPECT_LT(music->Volume(), 0.8f);
    StepFrames(26);
    EXPECT_EQ(service.pMusicAudio->Source()->Clip()->Name(), "in-game");
    EXPECT_TRUE(service.pMusicAudio->Source()->IsPlaying());
    StepFrames(51);
    // No volume was passed for this track, so it rises to the default of 0.5.
    EXPECT_FLOAT_EQ(service.pMusicAudio->Source()->Volume(), 0.5f);
}

TEST_F(AudioServiceTest, StoppedMusicStillFadesOutBeforeTheNextTrack) {
    AudioService& service = MakeService();
    // With no music yet, stopping does nothing, whether asked of the service or through the
    // preset.
    service.StopMusic();
    PresetAudios::StopMusic();
    EXPECT_EQ(service.pMusicAudio, nullptr);
    service.PlayMusic("Musics/home");
    StepFrames(60);
    service.StopMusic();
    EXPECT_FALSE(service.pMusicAudio->Source()->IsPlaying());
    // Stopping silences the source but keeps the audio as the current one, so the next track still
    // waits out its fade: nothing after 40 frames (0.8 s), playing after 52 (1.04 s).
    EXPECT_NE(service.pMusicAudio, nullptr);
    service.PlayMusic("Musics/in-game");
    StepFrames(40);
    EXPECT_EQ(Playing(service, "in-game"), nullptr);
    StepFrames(12);
    EXPECT_NE(Playing(service, "in-game"), nullptr);
}

TEST_F(AudioServiceTest, PresetsPlayTheirSoundsAtTheirVolumes) {
    AudioService& service = MakeService();
    struct Case {
        void (*play)();
        const char* clip;
        float volume;
    };
    // No frame passes between the cases, so earlier sounds are still playing; each clip has a name
    // of its own, which lets Playing find the right source.
    for (const Case& c :
         {Case{&PresetAudios::PlayCollectItem, "Collect item", 0.3f}, Case{&PresetAudios::PlayPopupIn, "PopIn", 0.3f},
          Case{&PresetAudios::PlayPopupOut, "PopOut", 0.3f}, Case{&PresetAudios::PlayVictory, "win_screen", 0.25f},
          Case{&PresetAudios::PlayWarning, "Warning", 0.45f}, Case{&PresetAudios::PlayPetalSwish, "PetalSwish", 0.8f},
          Case{&PresetAudios::PlayFlowerMerge, "FlowerMerge", 0.2f},
          Case{&PresetAudios::PlayConfetti, "Confetti", 0.2f}}) {
        c.play();
        AudioSource* source = Playing(service, c.clip);
        ASSERT_NE(source, nullptr) << c.clip;
        EXPECT_FLOAT_EQ(source->Volume(), c.volume) << c.clip;
    }
    size_t sources = Sources(service).size();
    // These two presets are expected to play nothing: no source is added and no music becomes
    // current.
    PresetAudios::PlayPotDissappear();
    PresetAudios::PlayMusic(GameState::GAME);
    EXPECT_EQ(Sources(service).size(), sources);
    EXPECT_EQ(service.pMusicAudio, nullptr);
}

TEST_F(AudioServiceTest, WithoutTheServiceEverySoundIsSilentAndTheServiceRegisteredLaterIsHeard) {
    // Before start-up has made it (or in a test of the screens alone) callers just call.
    PresetAudios::PlayCollectItem();
    PresetAudios::StopMusic();
    // Core answers even with no service registered, and the sound call gives null, so callers need
    // no check before calling but must accept a null result.
    EXPECT_EQ(Core::Audio().PlaySound(AudioKey::CollectItem), nullptr);
    Core::Audio().SetMusicState(false);
    Core::Audio().SetSoundState(false);
    EXPECT_TRUE(MusicStateLines().empty());

    AudioService& service = MakeService();
    EXPECT_EQ(&Core::Audio(), static_cast<IAudioService*>(&service));
    PresetAudios::PlayCollectItem();
    EXPECT_NE(Playing(service, "Collect item"), nullptr);
    EXPECT_NE(Core::Audio().PlaySound(AudioKey::Warning), nullptr);
}

TEST_F(AudioServiceTest, ThePaintPresetDrawsEitherPaintSoundAndHoldsBackRepeats) {
    AudioService& service = MakeService();
    engine::Random::InitState(3);
    std::set<std::string> heard;
    // If either sound is equally likely, 20 draws miss one of them about twice in a million, and
    // the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 20; ++i) {
        PresetAudios::PlayPetalPaint();
        for (const char* name : {"petal_paint_0", "petal_paint_1"})
            if (AudioSource* s = Playing(service, name)) {
                heard.insert(name);
                EXPECT_FLOAT_EQ(s->Volume(), std::string(name) == "petal_paint_0" ? 0.35f : 1.0f);
            }
        StepFrames(15);  // past the 0.1 s window and the clips' ends
    }
    EXPECT_EQ(heard.size(), 2u);
    size_t before = Sources(service).size();
    PresetAudios::PlayPetalSwish();
    PresetAudios::PlayPetalSwish();
    StepFrame();
    // At most one more: the second swish falls within the window of the first, and the first may
    // use an idle source and add none at all.
    EXPECT_LE(Sources(service).size(), before + 1);
}
