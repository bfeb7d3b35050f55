#pragma once
// An experiment with spreading fills: a board of tile sprites with about a fifth blackened, a fill
// that floods the white region around a random tile with red one ring of neighbours at a time, and
// a material whose fill radius grows each frame.
#include <memory>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Resources.h"

class BoardManager : public engine::Behaviour {
public:
    // Boards past this many tiles a side are refused.
    static constexpr int MaxSide = 256;

    const engine::Template* prefabTile = nullptr;
    int xSize = 0;
    int ySize = 0;
    // [column][row]
    std::vector<std::vector<engine::GameObject*>> Grid;

    // The board laid out, then each tile blackened when a draw falls below 0.2.
    void Start() override;
    void CreateBoard(int width, int height);
    void ColorTile(int x, int y, const engine::Color& color);
    engine::Color TileColor(int x, int y) const;
    static engine::Vector2 GetSize(const engine::Template& tile);
};

class FloodFill : public engine::Behaviour {
public:
    static constexpr int KeyF = 'f';

    float fillDelay = 0.2f;
    BoardManager* m_Board = nullptr;

    void Start() override;
    // A press of F (held now, not in the frame before) starts a fill.
    void Update() override;
    // A random tile made white, and the flood started from it.
    void Fill();
    // After fillDelay, a tile of the old colour takes the new one and floods its four neighbours.
    engine::Task<> Flood(int x, int y, engine::Color oldColor, engine::Color newColor);
    // Flood routines still waiting.
    int Running() const { return running_; }

    // Equal when the squared differences of r, g, b and a add up to below 1e-10.
    static bool SameColor(const engine::Color& a, const engine::Color& b);

private:
    bool keyWasDown_ = false;
    int running_ = 0;
};

class FloodFillEffect : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> floodFillMaterial;
    float fillSpeed = 0.1f;
    float currentFillRadius = 0.0f;

    void Update() override;
};
