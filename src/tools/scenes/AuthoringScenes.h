#pragma once
// The authoring scenes, one per tool, registered with the engine by name. Each builds its tool's
// component from what the caller put in AuthoringInput before loading it.
#include <cstddef>
#include <functional>
#include <memory>

#include "gameplay/levels/LevelAsset.h"
#include "platform/core/Vector.h"
#include "platform/render/Texture2D.h"

namespace Tools {

struct AuthoringInput {
    std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset> level;
    std::shared_ptr<engine::Texture2D> image;
    int colors = 8;
    std::function<void(int pass, std::size_t moved)> colorPassReport;
    int boardWidth = 16;
    int boardHeight = 16;
};

AuthoringInput& Input();

inline constexpr const char* ColorLimiterScene = "ColorLimiter";
inline constexpr const char* TextureSplitterScene = "TextureSplitter";
inline constexpr const char* LevelBuilderScene = "LevelBuilder";
inline constexpr const char* PetalBoardScene = "PetalBoard";
inline constexpr const char* FloodFillScene = "FloodFill";
inline constexpr const char* SlicePainterScene = "SlicePainter";
inline constexpr const char* WinEffectScene = "WinEffect";
inline constexpr const char* PaintKitScene = "PaintKit";
inline constexpr const char* PixelReaderScene = "PixelReader";
inline constexpr const char* ImageSplitterScene = "ImageSplitter";
inline constexpr const char* FitCameraScene = "FitCamera";
// Where the win effect's scene shows the picture on the board, and its side, in world units.
inline constexpr engine::Vector3 WinEffectPicturePosition{0.0f, 2.0f, 0.0f};
inline constexpr float WinEffectPictureSide = 3.0f;
// Where the camera-fitting scene shows the picture, off the origin so the fit shows, and its side.
inline constexpr engine::Vector3 FitCameraPicturePosition{2.5f, -1.5f, 0.0f};
inline constexpr float FitCameraPictureSide = 4.0f;
// Templates the scenes instantiate.
inline constexpr const char* PlaneTemplate = "Tools/Plane";
inline constexpr const char* TileTemplate = "Tools/Tile";

void RegisterAuthoringScenes();

}  // namespace Tools
