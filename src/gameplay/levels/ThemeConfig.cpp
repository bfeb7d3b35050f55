/*
 * Keeps the current theme for a level's hardness: LoadAsset serves a hardness already in the map
 * without calling the loader, and Reload passes on to it when the hardness has changed.
 */
#include "gameplay/levels/ThemeAsset.h"

namespace Game::Config {

ThemeConfig::ThemeConfig(bool isHardLevel, Loader loader) : loader_(std::move(loader)) { LoadAsset(isHardLevel); }

void ThemeConfig::LoadAsset(bool isHardLevel) {
    m_CurrentState = isHardLevel;
    if (auto cached = m_PreloadedThemes.find(isHardLevel); cached != m_PreloadedThemes.end()) {
        data_ = cached->second;
        return;
    }
    data_ = loader_(isHardLevel ? DarkThemePath : NormalThemePath);
    m_PreloadedThemes[isHardLevel] = data_;
}

void ThemeConfig::Reload(bool isHardLevel) {
    if (isHardLevel != m_CurrentState) LoadAsset(isHardLevel);
}

}  // namespace Game::Config
