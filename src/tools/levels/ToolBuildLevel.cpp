/*
 * Shows a level's grid while it is being built: it places the camera, prints the grid as text and
 * dresses single tiles. A tile's type decides its sprite and label and which later calls have an
 * effect, so SetType comes first, then SetDirection and SetValue. These setters return the tile,
 * so they can be chained.
 */
#include "tools/levels/ToolBuildLevel.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/ui/Camera.h"

namespace Main::Scripts::Gameplay::Tools {

using CellType = Structures::LevelMap::StageData::CellType;
using Direction = Structures::LevelMap::StageData::Direction;

void ToolBuildLevel::Awake() {
    if (auto* camera = engine::Camera::Main()) {
        camera->transform()->SetPosition({0.0f, 10.0f, -2.5f});
        camera->transform()->SetRotation(engine::Quaternion::Euler(75.0f, 0.0f, 0.0f));
    }
}

char ToolBuildLevel::CellChar(CellType type) {
    switch (type) {
        case CellType::Empty: return '0';
        case CellType::Coil: return '1';
        case CellType::Wall: return 'x';
        case CellType::Tube: return 'T';
        case CellType::CoilLocked: return '?';
        default: return '~';
    }
}

// Rows are written from the last to the first, so row 0 ends up at the bottom of the text. Every
// cell pointer is followed, so none may be null. A row of Empty, Wall, Tube gives "0,x,T,".
std::string ToolBuildLevel::LogData2D(const Grid& data) {
    std::string text;
    for (int row = data.Rows() - 1; row >= 0; --row) {
        for (int column = 0; column < data.Columns(); ++column) {
            text += CellChar(data(row, column)->Type);
            text += ',';
        }
        text += '\n';
    }
    engine::Console::Log(text);
    return text;
}

void ToolGridItem::ShowLabel(bool shown, const char* text, float opacity) {
    if (m_Label == nullptr) return;
    m_Label->gameObject()->SetActive(shown);
    if (!shown) return;
    // Null text keeps what the label already says; hiding it leaves both text and colour as they
    // were.
    if (text != nullptr) m_Label->SetText(text);
    auto color = m_Label->GetColor();
    color.a = opacity;
    m_Label->SetColor(color);
}

ToolGridItem& ToolGridItem::SetType(CellType cellType) {
    m_Type = cellType;
    const int raw = static_cast<int>(cellType);
    // Values from 0 to 9 that have no case below are accepted and show no sprite or label.
    if (raw < 0 || raw > 9) throw engine::ArgumentOutOfRangeException("cellType", "not a cell type (0 to 9)");
    auto show = [&](const std::shared_ptr<engine::Sprite>& sprite) {
        if (m_Renderer != nullptr) m_Renderer->SetSprite(sprite);
    };
    switch (cellType) {
        case CellType::Empty:
            show(m_SpriteTile);
            ShowLabel(false, nullptr, 0);
            break;
        case CellType::Coil:
            show(m_SpriteTile);
            ShowLabel(true, "X", 0.6f);
            break;
        case CellType::Wall:
            show(m_SpriteWall);
            ShowLabel(false, nullptr, 0);
            break;
        case CellType::Tube:
            show(m_SpriteTube);
            ShowLabel(true, nullptr, 1.0f);
            // This relies on m_Type being set already, as SetDirection ignores types that have no
            // direction. A tube therefore starts facing up, and its number comes from SetValue.
            SetDirection(Direction::Up);
            break;
        case CellType::CoilLocked:
            show(m_SpriteTile);
            ShowLabel(true, "?", 1.0f);
            break;
        case CellType::PinWall:
            show(m_SpritePinWall);
            ShowLabel(false, nullptr, 0);
            break;
        case CellType::PinControl:
            show(m_SpritePinControl);
            ShowLabel(false, nullptr, 0);
            break;
        default:
            show(nullptr);
            ShowLabel(false, nullptr, 0);
            break;
    }
    return *this;
}

ToolGridItem& ToolGridItem::SetDirection(Direction direction) {
    if (m_Type != CellType::Tube && m_Type != CellType::PinWall && m_Type != CellType::PinControl) return *this;
    m_Direction = direction;
    float yaw = 0.0f;
    switch (direction) {
        case Direction::Up: yaw = 90.0f; break;
        case Direction::Right: yaw = 180.0f; break;
        case Direction::Down: yaw = 270.0f; break;
        case Direction::Left: yaw = 0.0f; break;
    }
    // The tile's own pitch is read first and kept, so only the yaw follows the direction. The
    // label gets that pitch without the yaw, after the tile has turned, so its number does not
    // turn with the tube.
    const float pitch = transform()->EulerAngles().x;
    transform()->SetRotation(engine::Quaternion::Euler(pitch, yaw, 0.0f));
    if (m_Label != nullptr) m_Label->transform()->SetRotation(engine::Quaternion::Euler(pitch, 0.0f, 0.0f));
    return *this;
}

ToolGridItem& ToolGridItem::SetValue(int quantity) {
    // Only tubes carry a number; for other types the call changes nothing.
    if (m_Type != CellType::Tube) return *this;
    m_Value = quantity;
    if (m_Label != nullptr) m_Label->SetText(std::to_string(quantity));
    return *this;
}

}  // namespace Main::Scripts::Gameplay::Tools
