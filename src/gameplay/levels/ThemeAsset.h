#pragma once
// The board's look for normal and hard levels, and the loader that keeps both once loaded.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Game::Definitions {

// Resource names of the theme's tiles and sprites.
struct ThemeAsset {
    std::string name;
    std::string tileRule;       // wall tiles of the board's tile map
    std::string shadowRule;     // the shadow tile map
    std::string sprTile;        // a board cell
    std::string sprSlot;        // a tray slot
    std::string sprBackground;  // the level's background image
};

}  // namespace Game::Definitions

namespace Game::Config {

class ThemeConfig {
public:
    using Loader = std::function<std::shared_ptr<const Definitions::ThemeAsset>(const std::string& path)>;

    static constexpr const char* NormalThemePath = "ThemeAssets/NormalTheme";
    static constexpr const char* DarkThemePath = "ThemeAssets/DarkTheme";

    ThemeConfig(bool isHardLevel, Loader loader);

    void LoadAsset(bool isHardLevel);
    // Loads only when the hardness differs from the one last asked for.
    void Reload(bool isHardLevel);

    const Definitions::ThemeAsset* data() const { return data_.get(); }
    bool CurrentState() const { return m_CurrentState; }

private:
    bool m_CurrentState = false;
    std::map<bool, std::shared_ptr<const Definitions::ThemeAsset>> m_PreloadedThemes;
    std::shared_ptr<const Definitions::ThemeAsset> data_;
    Loader loader_;
};

}  // namespace Game::Config
