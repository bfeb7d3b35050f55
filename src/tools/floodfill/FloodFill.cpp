/*
 * Lays out a grid of tile sprites, blackens some at random and, on a key press, spreads red
 * through the white tiles connected to a random start. The fill component takes the board from its
 * own game object and does nothing while the grid is empty. Each flood step is a coroutine that
 * waits, recolours one tile and launches four more, so the tile colours themselves are the shared
 * record of where the fill has been. A separate component feeds a growing radius to a material and
 * shares nothing with the board.
 */
#include "tools/floodfill/FloodFill.h"

#include <fmt/format.h>

#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/render/Sprite.h"

using engine::Color;

void BoardManager::Start() {
    CreateBoard(xSize, ySize);
    for (int i = 0; i < xSize; ++i)
        for (int j = 0; j < ySize; ++j)
            if (engine::Random::value() < 0.2f) ColorTile(i, j, Color::black());
}

engine::Vector2 BoardManager::GetSize(const engine::Template& tile) {
    // The template's sprite bounds: build a copy to read them, as a prefab's renderer would tell.
    engine::GameObject* probe = engine::Instantiate(tile);
    // Kept as the spacing when the template has no sprite to measure.
    engine::Vector2 size{1, 1};
    if (auto* renderer = probe->GetComponent<engine::SpriteRenderer>(); renderer && renderer->GetSprite()) {
        const auto scale = probe->transform()->LossyScale();
        const auto world = renderer->GetSprite()->WorldSize();
        size = {world.x * scale.x, world.y * scale.y};
    }
    // The probe must not stay in the scene as an extra tile, and its renderer must not be read
    // after this.
    engine::Object::DestroyImmediate(probe);
    return size;
}

void BoardManager::CreateBoard(int width, int height) {
    // Both checks come before the grid is touched, so a refused board leaves the old one as it
    // was.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        throw engine::ArgumentException(
            fmt::format("A board of {} x {} tiles, not 1 to {} a side", width, height, MaxSide));
    if (prefabTile == nullptr) throw engine::InvalidOperationException("No tile template");
    Grid.assign(static_cast<size_t>(width), std::vector<engine::GameObject*>(static_cast<size_t>(height), nullptr));
    const engine::Vector3 p = transform()->Position();
    const engine::Vector2 t = GetSize(*prefabTile);
    for (int i = 0; i < xSize; ++i)
        for (int j = 0; j < ySize; ++j) {
            engine::GameObject* tile = engine::Instantiate(*prefabTile, gameObject());
            // The board's position is that of tile (0, 0): with the board at x = 3 and tiles 2
            // wide, column 4 stands at 11. The depth is 0 whatever the board's own.
            tile->transform()->SetPosition(
                {p.x + t.x * static_cast<float>(i), p.y + t.y * static_cast<float>(j), 0.0f});
            Grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = tile;
        }
}

// A negative index turns into a huge one in the cast, so at() throws std::out_of_range for it too.
void BoardManager::ColorTile(int x, int y, const Color& color) {
    Grid.at(static_cast<size_t>(x)).at(static_cast<size_t>(y))->GetComponent<engine::SpriteRenderer>()->SetColor(color);
}

Color BoardManager::TileColor(int x, int y) const {
    return Grid.at(static_cast<size_t>(x))
        .at(static_cast<size_t>(y))
        ->GetComponent<engine::SpriteRenderer>()
        ->GetColor();
}

bool FloodFill::SameColor(const Color& a, const Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Channels 0.000005 apart in red alone give 2.5e-11 and count as equal; a step of 1/255 gives
    // about 1.5e-5 and does not.
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

void FloodFill::Start() { m_Board = GetComponent<BoardManager>(); }

void FloodFill::Update() {
    const bool down = engine::Input::GetKey(KeyF);
    if (down && !keyWasDown_) Fill();
    keyWasDown_ = down;
}

void FloodFill::Fill() {
    if (m_Board == nullptr || m_Board->Grid.empty()) return;
    const int column = engine::Random::Range(0, m_Board->xSize);
    const int row = engine::Random::Range(0, m_Board->ySize);
    // The drawn tile may be black, and Flood stops at a tile that is not of the old colour.
    if (!SameColor(m_Board->TileColor(column, row), Color::white())) m_Board->ColorTile(column, row, Color::white());
    Flood(column, row, Color::white(), Color::red()).Forget();
}

// The colours are taken by value because the coroutine outlives the caller's temporaries.
engine::Task<> FloodFill::Flood(int x, int y, Color oldColor, Color newColor) {
    if (x < 0 || y < 0 || x >= m_Board->xSize || y >= m_Board->ySize) co_return;
    ++running_;
    auto wait = engine::Delay(fillDelay, engine::DelayType::DeltaTime, engine::LoopTiming::Frame,
                              engine::GetCancellationTokenOnDestroy(this));
    co_await wait;
    --running_;
    // Several routines can wait for the same tile: the first to wake paints it, the rest find the
    // new colour and stop here, which is what ends the flood.
    if (!SameColor(m_Board->TileColor(x, y), oldColor)) co_return;
    m_Board->ColorTile(x, y, newColor);
    Flood(x + 1, y, oldColor, newColor).Forget();
    Flood(x - 1, y, oldColor, newColor).Forget();
    Flood(x, y + 1, oldColor, newColor).Forget();
    Flood(x, y - 1, oldColor, newColor).Forget();
}

void FloodFillEffect::Update() {
    currentFillRadius += fillSpeed * engine::Time::DeltaTime();
    if (floodFillMaterial) floodFillMaterial->SetFloat("_FillRadius", currentFillRadius);
}
