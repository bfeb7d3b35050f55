/*
 * Sets up small scenes in which the authoring tools can be run one at a time.
 * RegisterAuthoringScenes hands the engine named templates and scene builders; a builder creates
 * its objects, wires their fields and copies in what it needs from the one AuthoringInput behind
 * Input(). That input is read when a builder runs, not when it is registered, so it has to be
 * filled before the scene is loaded. Templates are looked up by name inside the builders, so both
 * kinds of registration must be done before a scene that uses a template is loaded.
 */
#include "tools/scenes/AuthoringScenes.h"

#include "platform/core/Transform.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tools/colors/ColorLimiter.h"
#include "tools/floodfill/FloodFill.h"
#include "tools/levels/LevelBuilderAids.h"
#include "tools/levels/ToolBuildLevel.h"
#include "tools/painters/CustomPaint.h"
#include "tools/painters/GameWinEffect.h"
#include "tools/painters/PetalBoards.h"
#include "tools/pictures/TextureSplitter.h"

namespace Tools {

// A function-local static: it is built on the first call and lives until the program ends. Callers
// write through the returned reference, and what they set stays for later scenes until it is
// overwritten.
AuthoringInput& Input() {
    static AuthoringInput input;
    return input;
}

namespace {

// For the scenes that need just a main camera. The camera-fitting scene creates its own instead,
// because it has to keep the pointer and make the camera orthographic.
void AddMainCamera(engine::Scene& scene) {
    auto* camera = engine::GameObject::Create("Main Camera", &scene)->AddComponent<engine::Camera>();
    camera->SetMainCamera(true);
}

}  // namespace

void RegisterAuthoringScenes() {
    // Shared by the two splitting scenes, which load it by name as their plane prefab.
    engine::Resources::RegisterTemplate(PlaneTemplate, [](engine::GameObject& root) {
        root.AddComponent<engine::MeshRenderer>();
        root.AddComponent<SlicePlane>();
    });
    engine::Resources::RegisterTemplate(TileTemplate, [](engine::GameObject& root) {
        // Created inside the lambda, so a run of this template makes a new Sprite and does not
        // share one between tiles.
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "Tile";
        sprite->textureRect = {0, 0, 100, 100};  // one unit at 100 pixels a unit
        root.AddComponent<engine::SpriteRenderer>()->SetSprite(std::move(sprite));
    });

    engine::SceneManager::RegisterScene(ColorLimiterScene, [](engine::Scene& scene) {
        auto* limiter = engine::GameObject::Create("ColorLimiter", &scene)->AddComponent<ColorLimiter>();
        // The image and the report callback are handed on unchecked; unless the caller set them
        // they are empty here, while the colour count falls back to 8.
        limiter->sourceTexture = Input().image;
        limiter->numColors = Input().colors;
        limiter->passReport = Input().colorPassReport;
    });
    engine::SceneManager::RegisterScene(TextureSplitterScene, [](engine::Scene& scene) {
        auto* splitter = engine::GameObject::Create("TextureSplitter", &scene)->AddComponent<TextureSplitter>();
        splitter->planePrefab = engine::Resources::LoadTemplate(PlaneTemplate);
        splitter->picturePath = Input().level;
    });
    engine::SceneManager::RegisterScene(LevelBuilderScene, [](engine::Scene& scene) {
        AddMainCamera(scene);
        auto* builder = engine::GameObject::Create("ToolBuildLevel", &scene)
                            ->AddComponent<Main::Scripts::Gameplay::Tools::ToolBuildLevel>();
        // The input holds its level as const, so the builder works on a clone and the caller's
        // asset keeps its state. With no level the builder's own default stays in place.
        if (Input().level) builder->m_ToolLevelAsset = Input().level->Clone();
        engine::GameObject::Create("QueryLevel", &scene)->AddComponent<Main::Scripts::QueryLevel>();
        engine::GameObject::Create("RenameHelper", &scene)->AddComponent<Main::Scripts::RenameHelper>();
    });
    engine::SceneManager::RegisterScene(PetalBoardScene, [](engine::Scene& scene) {
        auto* board = engine::GameObject::Create("DirectPentalPaint", &scene)->AddComponent<DirectPentalPaint>();
        // The painter and the loader get the same level, not clones, so both look at the asset the
        // caller supplied.
        board->levelAsset = Input().level;
        auto* loader = engine::GameObject::Create("PictureLoader", &scene)->AddComponent<PictureLoader>();
        loader->picturePath = Input().level;
    });
    engine::SceneManager::RegisterScene(SlicePainterScene, [](engine::Scene& scene) {
        // A clone is needed because the flags are regenerated on it below, which the const input
        // level does not allow. The controller and the painter are both given this one clone, so
        // they agree on the flags and colours.
        auto level = Input().level ? Input().level->Clone() : nullptr;
        auto* controller = engine::GameObject::Create("LevelController", &scene)
                               ->AddComponent<Main::Scripts::Gameplay::ItemController>();
        if (level) {
            // The flags are rebuilt before the controller reads the level. Without a level both
            // steps are skipped, and the painter is left with a null levelAsset.
            level->RegenerateFlagsAllStages();
            controller->InitializeMatchingColors(*level);
        }
        auto* holder = engine::GameObject::Create("Picture", &scene);
        auto* texture = engine::GameObject::Create("PaintableSpriteTexture", &scene);
        texture->transform()->SetParent(holder->transform(), false);
        // The stamps land at twice the board's spacing: a texture at scale 2 puts each on its own texel.
        texture->transform()->SetLocalScale({2, 2, 2});
        auto* paintable = texture->AddComponent<engine::PaintableSpriteTexture>();
        auto* painter = engine::GameObject::Create("CustomPaint", &scene)->AddComponent<CustomPaint>();
        painter->levelAsset = level;
        painter->itemController = controller;
        painter->paintableSpriteTexture = paintable;
        // Half a cell as seen in the texture's local space. The scale of 2 halves local sizes, so
        // a cell is CellSize / 2 there and half of it CellSize / 4. Scaled back up, the left edge
        // lies at -CellSize / 2 and the width is BoardLength, which puts cell centres, not cell
        // corners, on the board's positions.
        const float half = CustomPaint::CellSize / 4.0f;
        paintable->Setup(CustomPaint::BoardSize, CustomPaint::BoardSize,
                         {-half, painter->HeightPerSlice() / 2.0f - half, CustomPaint::BoardLength / 2.0f,
                          CustomPaint::BoardLength / 2.0f});
    });
    engine::SceneManager::RegisterScene(WinEffectScene, [](engine::Scene& scene) {
        AddMainCamera(scene);
        // The board's picture, painted whole, above the middle of the screen as a level shows it.
        auto* picture = engine::GameObject::Create("Picture", &scene);
        picture->transform()->SetPosition(WinEffectPicturePosition);
        picture->AddComponent<engine::SpriteRenderer>();
        // Both the level and its picture may be missing; the scene then still has its effect and
        // canvas, with an unpainted sprite renderer.
        if (Input().level && Input().level->PictureAsset) {
            auto texture = PictureTexture(*Input().level->PictureAsset);
            const float half = WinEffectPictureSide / 2.0f;
            auto* paintable = picture->AddComponent<engine::PaintableSpriteTexture>();
            // The paint surface takes the picture's own pixel size, so SetPixels below fills it
            // one to one. The rectangle is centred on the object: with a side of 3, half is 1.5
            // and it runs from -1.5 to 1.5, which at the object's height of 2 covers y from 0.5 to
            // 3.5.
            paintable->Setup(texture->width(), texture->height(), {-half, -half, 2.0f * half, 2.0f * half});
            paintable->Texture()->SetPixels(texture->GetPixels());
            paintable->Texture()->Apply();
        }
        auto* root = engine::GameObject::Create("Canvas", &scene);
        root->AddComponent<engine::RectTransform>();
        auto* canvas = root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::CanvasScaler>();
        // Created without naming the scene; parenting it under the Canvas root is what ties it to
        // this one.
        auto* image = engine::GameObject::Create("winImage")->AddComponent<engine::RectTransform>();
        image->SetParent(root->transform(), false);
        auto* raw = image->gameObject()->AddComponent<engine::RawImage>();
        raw->SetColor({1.0f, 1.0f, 1.0f, 0.0f});  // shown by the pop
        // A fully transparent image can still catch pointer hits, so it is taken out of raycasts.
        raw->SetRaycastTarget(false);
        // Sits on the same object as the canvas and gets both references here, so it has no need
        // to search for them.
        auto* effect = root->AddComponent<GameWinEffect>();
        effect->canvas = canvas;
        effect->winImage = raw;
    });
    engine::SceneManager::RegisterScene(PaintKitScene, [](engine::Scene& scene) {
        engine::GameObject::Create("PaintWithPaintKit", &scene)->AddComponent<PaintWithPaintKit>()->levelAsset =
            Input().level;
    });
    engine::SceneManager::RegisterScene(PixelReaderScene, [](engine::Scene& scene) {
        engine::GameObject::Create("TestPicture", &scene)->AddComponent<TestPicture>()->girlTexture = Input().image;
    });
    engine::SceneManager::RegisterScene(ImageSplitterScene, [](engine::Scene& scene) {
        auto* splitter = engine::GameObject::Create("SplitTexture", &scene)->AddComponent<SplitTexture>();
        // The same plane template as the texture splitter scene, but cut from the input image
        // instead of the level.
        splitter->planePrefab = engine::Resources::LoadTemplate(PlaneTemplate);
        splitter->sourceTexture = Input().image;
    });
    engine::SceneManager::RegisterScene(FitCameraScene, [](engine::Scene& scene) {
        auto* camera = engine::GameObject::Create("Main Camera", &scene)->AddComponent<engine::Camera>();
        camera->SetMainCamera(true);
        camera->SetOrthographic(true);
        // The picture as a sprite of its side in world units, painted with the level's picture.
        auto* picture = engine::GameObject::Create("Picture", &scene);
        picture->transform()->SetPosition(FitCameraPicturePosition);
        auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "Picture";
        // Multiplying by pixelsPerUnit keeps the sprite at 4 world units whatever that value is:
        // at 100 pixels a unit the rectangle is 400 by 400.
        sprite->textureRect = {0, 0, FitCameraPictureSide * sprite->pixelsPerUnit,
                               FitCameraPictureSide * sprite->pixelsPerUnit};
        renderer->SetSprite(std::move(sprite));
        // The sprite is already set at this point, so the camera has something to fit even when
        // there is no picture to paint.
        if (Input().level && Input().level->PictureAsset) {
            auto texture = PictureTexture(*Input().level->PictureAsset);
            const float half = FitCameraPictureSide / 2.0f;
            auto* paintable = picture->AddComponent<engine::PaintableSpriteTexture>();
            // Here half is 2, so the paint covers 4 by 4 units around the object; at (2.5, -1.5)
            // that is x from 0.5 to 4.5 and y from -3.5 to 0.5.
            paintable->Setup(texture->width(), texture->height(), {-half, -half, 2.0f * half, 2.0f * half});
            paintable->Texture()->SetPixels(texture->GetPixels());
            paintable->Texture()->Apply();
        }
        auto* fit = engine::GameObject::Create("FitCameraToSprite", &scene)->AddComponent<FitCameraToSprite>();
        fit->renderCamera = camera;
        // The fit is given the sprite renderer, not the paint surface, which may not exist.
        fit->targetSprite = renderer;
    });
    engine::SceneManager::RegisterScene(FloodFillScene, [](engine::Scene& scene) {
        // The board, the fill and its effect are components of one object.
        auto* object = engine::GameObject::Create("Board", &scene);
        auto* board = object->AddComponent<BoardManager>();
        board->prefabTile = engine::Resources::LoadTemplate(TileTemplate);
        // The caller's sizes go in unchecked; the defaults give 16 by 16, or 256 cells.
        board->xSize = Input().boardWidth;
        board->ySize = Input().boardHeight;
        object->AddComponent<FloodFill>();
        auto* effect = object->AddComponent<FloodFillEffect>();
        effect->floodFillMaterial = std::make_shared<engine::Material>("FloodFill");
    });
}

}  // namespace Tools
