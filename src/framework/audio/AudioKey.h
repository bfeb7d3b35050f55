#pragma once
// Every sound the game knows, as the resource path of its clip, in the order they are loaded.
// Sounds are addressed by these paths everywhere; the names serve for listing only.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Kestro::Audio {

enum class AudioType : int { MUSIC = 0, SOUND_FX = 1 };

class AudioKey {
public:
    static constexpr const char* Click = "Sounds/Click";
    static constexpr const char* MusicHome = "Musics/home";
    static constexpr const char* MusicGameplay = "Musics/in-game";
    static constexpr const char* Typing = "Sounds/typing";
    static constexpr const char* Victory = "Sounds/win_screen";
    static constexpr const char* Lose = "Sounds/level_lose";
    static constexpr const char* Ticktock = "Sounds/Ticktock";
    static constexpr const char* Timeout = "Sounds/TimeOut";
    static constexpr const char* Warning = "Sounds/Warning";
    static constexpr const char* Whoosh = "Sounds/Whoosh";
    static constexpr const char* CollectItem = "Sounds/Collect item";
    static constexpr const char* CuteSfx = "Sounds/CuteSfx";
    static constexpr const char* Put = "Sounds/Click_Old";
    static constexpr const char* OpenChest = "Sounds/OpenChest";
    static constexpr const char* NutRotate = "Sounds/NutRotate";
    static constexpr const char* NutStrike = "Sounds/Strike";
    static constexpr const char* BoltFull = "Sounds/BoltFull";
    static constexpr const char* PopupIn = "Sounds/PopIn";
    static constexpr const char* PopupOut = "Sounds/PopOut";
    static constexpr const char* Confetti = "Sounds/Confetti";
    static constexpr const char* PetalSwish = "Sounds/PetalSwish";
    static constexpr const char* PetalPaint_0 = "Sounds/petal_paint_0";
    static constexpr const char* PetalPaint_1 = "Sounds/petal_paint_1";
    static constexpr const char* PotDissappear = "Sounds/PotDissappear";
    static constexpr const char* FlowerMerge = "Sounds/FlowerMerge";
    static constexpr const char* Wind = "Sounds/SFX_Wind";

    // (name, path) of every key, in declaration order.
    static const std::array<std::pair<const char*, const char*>, 26>& Entries();
    // The paths in declaration order; logs "<name> = <path>" for each as a debug line.
    static std::vector<std::string> GetAllAudioKeys();
};

}  // namespace Kestro::Audio
