/*
 * Turns a drawing of a stage into the StageData the game uses. ParseStage splits each row at
 * spaces, picks the cell type from the token's first character, and then stores the rows bottom
 * first, the reverse of how they are written.
 */
#pragma once
// Stages written as text, for the board's tests and the board model's.
#include <string>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "gameplay/utilities/GameUtility.h"

namespace testing_support {

using StageData = Main::Scripts::Structures::LevelMap::StageData;

// Stage rows, top row first, cells separated by spaces:
//   "."  empty      "#"  wall        "3"  a flower of value 3     "L3"  a locked flower
//   "T^4,0,4"  a tube facing up (^ > v <) holding 4, 0, 4       "W^" a wall pin, "C<" a control pin
inline StageData ParseStage(const std::vector<std::string>& rowsTopFirst) {
    using CellType = StageData::CellType;
    using Direction = StageData::Direction;
    auto direction = [](char c) {
        switch (c) {
            case '^': return Direction::Up;
            case '>': return Direction::Right;
            case 'v': return Direction::Down;
            // Covers '<' and also any character not listed above.
            default: return Direction::Left;
        }
    };
    std::vector<std::vector<StageData::CellData>> rows;
    for (const std::string& text : rowsTopFirst) {
        std::vector<StageData::CellData> row;
        size_t at = 0;
        while (at < text.size()) {
            while (at < text.size() && text[at] == ' ') ++at;
            if (at >= text.size()) break;
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            const std::string token = text.substr(at, end - at);
            at = end;
            StageData::CellData cell;
            if (token == ".") {
                cell.Type = CellType::Empty;
            } else if (token == "#") {
                cell.Type = CellType::Wall;
            } else if (token[0] == 'L') {
                cell.Type = CellType::CoilLocked;
                // std::stoi throws when no number follows the L, so a mistyped token stops the
                // parse.
                cell.Value = std::stoi(token.substr(1));
            } else if (token[0] == 'T') {
                cell.Type = CellType::Tube;
                cell.Direction = direction(token[1]);
                cell.String = token.substr(2);
                // For a tube, Value is how many ids its text holds, not a flower value: "T^4,0,4"
                // keeps "4,0,4" in String and gets 3.
                cell.Value =
                    static_cast<int>(Main::Scripts::Gameplay::Utilities::GameUtility::ToListIDs(cell.String).size());
            } else if (token[0] == 'W' || token[0] == 'C') {
                cell.Type = token[0] == 'W' ? CellType::PinWall : CellType::PinControl;
                cell.Direction = direction(token[1]);
            } else {
                cell.Type = CellType::Coil;
                cell.Value = std::stoi(token);
            }
            row.push_back(cell);
        }
        rows.push_back(std::move(row));
    }
    StageData stage;
    stage.Height = static_cast<int>(rows.size());
    // Taken from the top row alone, so every row needs the same number of cells for Data to match
    // Width times Height.
    stage.Width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    // The rows "1 2" and "3 4" are stored as 3, 4, 1, 2, so index 0 is the bottom left cell.
    for (int r = stage.Height - 1; r >= 0; --r)
        for (const auto& cell : rows[static_cast<size_t>(r)]) stage.Data.push_back(cell);
    return stage;
}

}  // namespace testing_support
