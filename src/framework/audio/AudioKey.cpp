/*
 * Holds the one table that pairs each key's name with its clip path, and flattens it into the list
 * of paths the audio service loads at start.
 */
#include "framework/audio/AudioKey.h"

#include <string>

#include "platform/loop/Console.h"

namespace Kestro::Audio {

const std::array<std::pair<const char*, const char*>, 26>& AudioKey::Entries() {
    // Built on the first call and shared after that. A row too many for the 26 fails to compile,
    // but a row too few leaves a pair of null pointers, from which GetAllAudioKeys would build a
    // string.
    static const std::array<std::pair<const char*, const char*>, 26> entries{{
        {"Click", Click},
        {"MusicHome", MusicHome},
        {"MusicGameplay", MusicGameplay},
        {"Typing", Typing},
        {"Victory", Victory},
        {"Lose", Lose},
        {"Ticktock", Ticktock},
        {"Timeout", Timeout},
        {"Warning", Warning},
        {"Whoosh", Whoosh},
        {"CollectItem", CollectItem},
        {"CuteSfx", CuteSfx},
        {"Put", Put},
        {"OpenChest", OpenChest},
        {"NutRotate", NutRotate},
        {"NutStrike", NutStrike},
        {"BoltFull", BoltFull},
        {"PopupIn", PopupIn},
        {"PopupOut", PopupOut},
        {"Confetti", Confetti},
        {"PetalSwish", PetalSwish},
        {"PetalPaint_0", PetalPaint_0},
        {"PetalPaint_1", PetalPaint_1},
        {"PotDissappear", PotDissappear},
        {"FlowerMerge", FlowerMerge},
        {"Wind", Wind},
    }};
    return entries;
}

std::vector<std::string> AudioKey::GetAllAudioKeys() {
    std::vector<std::string> keys;
    for (const auto& [name, path] : Entries()) {
        // A debug line: shown on the console only with --debug.
        engine::Console::LogDebug(std::string(name) + " = " + path);
        // Two names with one path would put it in the list twice, and PreloadAudios throws on the
        // second.
        keys.emplace_back(path);
    }
    return keys;
}

}  // namespace Kestro::Audio
