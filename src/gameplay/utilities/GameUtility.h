#pragma once
// The rules every board decision rests on: whether a piece can escape to the exit row, the grid and
// list queries of the generator and the boosters, the magnet's choice, the tube texts and the palette
// look-ups. Grids are [row, column] with row 0 at the bottom and the exit row on top.
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gameplay/levels/LevelPrimitives.h"
#include "gameplay/levels/LevelRandom.h"

namespace Main::Scripts::Gameplay::Utilities {

struct Position {
    int row = 0;
    int column = 0;
    bool operator==(const Position&) const = default;
};

// A rows x columns array of cells, row-major.
template <class T>
class Grid2D {
public:
    Grid2D() = default;
    Grid2D(int rows, int columns, const T& fill = T{})
        : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows) * static_cast<size_t>(columns), fill) {}

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool Contains(int row, int column) const { return row >= 0 && row < rows_ && column >= 0 && column < columns_; }
    bool Contains(Position p) const { return Contains(p.row, p.column); }

    T& operator()(int row, int column) { return cells_[Index(row, column)]; }
    const T& operator()(int row, int column) const { return cells_[Index(row, column)]; }
    T& operator[](Position p) { return (*this)(p.row, p.column); }
    const T& operator[](Position p) const { return (*this)(p.row, p.column); }

    const std::vector<T>& Cells() const { return cells_; }

private:
    size_t Index(int row, int column) const {
        if (!Contains(row, column)) throw std::out_of_range("Grid position outside the grid");
        return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<T> cells_;
};

// What the magnet decided: the colour, how many flowers to take and the shuffled cells to take them from.
template <class Cell>
struct MagnetChoice {
    int colorId = -1;
    int collectCount = 0;
    std::vector<Cell> candidates;
};

class GameUtility {
public:
    // Neighbour k of (r, c) is (r + Row[k], c + Column[k]): below, above, left, right.
    struct Offset {
        static constexpr std::array<int, 4> Row = {-1, 1, 0, 0};
        static constexpr std::array<int, 4> Column = {0, 0, -1, 1};
    };

    // ---- Path search ----

    // Whether `end` is reached from `start` through cells meeting `condition`; `start` itself is never tested.
    template <class T, class Condition>
    static bool HasPath(const Grid2D<T>& grid, Position start, Position end, Condition&& condition) {
        if (start == end) return true;
        if (!condition(grid[end])) return false;
        return Search(grid, start, condition, [&](Position p) { return p == end; });
    }

    // Whether some exit-row cell is reached from `start`. One search serves every column: a search to
    // any free exit-row cell answers exactly what a search per column would.
    template <class T, class Condition>
    static bool IsEscapable(const Grid2D<T>& grid, Position start, Condition&& condition, bool isMarkPointStart) {
        if (isMarkPointStart && !condition(grid[start])) return false;
        if (grid.Columns() == 0) return false;
        const int exitRow = grid.Rows() - 1;
        if (start.row == exitRow) return true;
        return Search(grid, start, condition, [&](Position p) { return p.row == exitRow; });
    }

    // ---- Grid and list queries ----

    template <class T, class Condition>
    static int Count(const Grid2D<T>& grid, Condition&& condition) {
        int count = 0;
        for (const auto& cell : grid.Cells())
            if (condition(cell)) ++count;
        return count;
    }

    // Row 0 first, each row from column 0.
    template <class T, class Condition>
    static std::vector<T> FindAll(const Grid2D<T>& grid, Condition&& condition) {
        std::vector<T> found;
        for (const auto& cell : grid.Cells())
            if (condition(cell)) found.push_back(cell);
        return found;
    }

    template <class T>
    static const T& GetElement(const Grid2D<T>& grid, Position position) {
        return grid[position];
    }

    // `result` is `src` without the first `ignoreCount` elements of every key that has at least that many.
    template <class T, class Key>
    static int Filter(const std::vector<T>& src, Key&& key, int ignoreCount, std::vector<T>& result) {
        using K = std::decay_t<decltype(key(src.front()))>;
        std::vector<std::pair<K, std::vector<T>>> groups;
        auto groupOf = [&](const K& k) -> std::vector<T>& {
            for (auto& [groupKey, members] : groups)
                if (groupKey == k) return members;
            return groups.emplace_back(k, std::vector<T>{}).second;
        };
        for (const auto& element : src) {
            auto& group = groupOf(key(element));
            if (static_cast<int>(group.size()) < ignoreCount) group.push_back(element);
        }
        result.clear();
        for (const auto& element : src) {
            const auto& group = groupOf(key(element));
            bool inGroup = false;
            for (const auto& member : group)
                if (member == element) inGroup = true;
            if (static_cast<int>(group.size()) == ignoreCount && inGroup) continue;
            result.push_back(element);
        }
        return static_cast<int>(result.size());
    }

    // The magnet's choice over the tray's pots (in tray order) and the board's cells that hold a
    // flower. Nothing chosen (colorId -1) means no colour qualifies: the booster shows its toast.
    template <class Pot, class Cell, class PotColor, class CellColor>
    static MagnetChoice<Cell> ChooseMagnetTargets(const std::vector<Pot>& trayPots, PotColor&& potColor,
                                                  const std::vector<Cell>& flowerCells, CellColor&& cellColor) {
        auto cellsOf = [&](int colorId) {
            std::vector<Cell> cells;
            for (const auto& cell : flowerCells)
                if (cellColor(cell) == colorId) cells.push_back(cell);
            return cells;
        };
        MagnetChoice<Cell> choice;
        if (!trayPots.empty()) {
            std::vector<Pot> left;
            Filter(trayPots, potColor, 3, left);
            if (!left.empty()) {
                const int colorId = potColor(LevelRandom::Pick(left));
                int m = 0;
                for (const auto& pot : left)
                    if (potColor(pot) == colorId) ++m;
                auto cells = cellsOf(colorId);
                if (!cells.empty() && static_cast<int>(cells.size()) >= 3 - m) {
                    LevelRandom::Shuffle(cells);
                    return {colorId, 3 - m, std::move(cells)};
                }
            }
        }
        std::vector<Cell> plentiful;
        for (const auto& cell : flowerCells)
            if (cellsOf(cellColor(cell)).size() >= 3) plentiful.push_back(cell);
        if (plentiful.empty()) return choice;
        const int colorId = cellColor(LevelRandom::Pick(plentiful));
        auto cells = cellsOf(colorId);
        LevelRandom::Shuffle(cells);
        return {colorId, 3, std::move(cells)};
    }

    // ---- Conversions between a stage's cell array and its grid ----

    // Element [r, c] is source[c + width * r]; the grid refers to the very cells of `source`.
    template <class T>
    static Grid2D<T*> ConvertTo2DArray(std::vector<T>& source, int width, int height) {
        if (width < 0 || height < 0 || source.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
            throw std::out_of_range("The cell array is smaller than its grid");
        Grid2D<T*> grid(height, width, nullptr);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) grid(r, c) = &source[static_cast<size_t>(c + width * r)];
        return grid;
    }

    // Element c + columns * r is grid[r, c].
    template <class T>
    static std::vector<T> ConvertToArray(const Grid2D<T>& grid) {
        return grid.Cells();
    }

    // ---- Tube texts: value ids joined by "," in push order ----

    static std::vector<int> ToListIDs(std::string_view src);
    static int CountElements(std::string_view src);
    static bool LastValue(std::string_view src, int& value);
    static void AppendAsList(std::string& src, int id);

    // ---- List operations ----

    // The selector's lists for the elements in order, concatenated.
    template <class T, class Selector>
    static std::vector<int> GetAll(const std::vector<T>& src, Selector&& selector) {
        std::vector<int> all;
        for (const auto& element : src) {
            auto part = selector(element);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    template <class T, class Condition>
    static std::vector<int> GetIndexes(const std::vector<T>& src, Condition&& condition) {
        std::vector<int> indexes;
        for (size_t i = 0; i < src.size(); ++i)
            if (condition(src[i])) indexes.push_back(static_cast<int>(i));
        return indexes;
    }

    template <class T, class Action>
    static void Refill(std::vector<T>& src, Action&& action) {
        for (auto& element : src) action(element);
    }

    // ---- Picture ranges ----

    // The half-open range of the 1,024 picture entries the stage paints; stage 0 owns the top rows.
    static std::pair<int, int> GetIndexInPicture(const std::vector<int>& slices, int stageIndex);

    // ---- Palette look-ups ----

    static int IndexOfBaseColor(const Color& color);
    static Vector2 GetOffsetFromPalette(const Color& color);
    static Color GetSimilarColorFromPalette(const Color& color);

    // ---- Cell index arithmetic ----

    static int GetIndexStage(int width, int row, int column) { return column + width * row; }
    static int GetRow(int width, int indexStage) { return indexStage / width; }
    static int GetColumn(int width, int row, int indexStage) { return indexStage - width * row; }

private:
    // Breadth-first from `start` through cells meeting `condition`, neighbours in Offset order.
    template <class T, class Condition, class Goal>
    static bool Search(const Grid2D<T>& grid, Position start, Condition& condition, Goal&& goal) {
        const int rows = grid.Rows(), columns = grid.Columns();
        std::vector<char> visited(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0);
        std::vector<Position> queue;
        queue.reserve(visited.size());
        visited[static_cast<size_t>(start.row * columns + start.column)] = 1;
        queue.push_back(start);
        for (size_t head = 0; head < queue.size(); ++head) {
            const Position at = queue[head];
            if (goal(at)) return true;
            for (size_t k = 0; k < 4; ++k) {
                const Position next{at.row + Offset::Row[k], at.column + Offset::Column[k]};
                if (!grid.Contains(next)) continue;
                char& seen = visited[static_cast<size_t>(next.row * columns + next.column)];
                if (seen || !condition(grid[next])) continue;
                seen = 1;
                queue.push_back(next);
            }
        }
        return false;
    }
};

}  // namespace Main::Scripts::Gameplay::Utilities
