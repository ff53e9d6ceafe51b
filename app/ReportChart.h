#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class RaceReport;

/// The picture of a balance report: race length, deaths and the player's finish rank per level, one
/// column a level, drawn on the CPU with the game's font and written as PNG.
class ReportChart {
public:
    static constexpr int Width = 1280;  ///< pixels
    static constexpr int Height = 960;  ///< pixels

    struct Rgb {
        std::uint8_t r, g, b;
    };
    /// Bar and key colours.
    static constexpr Rgb Finished{59, 125, 216};
    static constexpr Rgb Tutorial{240, 150, 20};
    static constexpr Rgb Unfinished{176, 176, 176};
    static constexpr Rgb PlayerDeaths{214, 69, 56};
    static constexpr Rgb RivalDeaths{150, 120, 214};

    /// A panel's plot area in pixels, y down: values run from `bottom` (zero) up toward `top`.
    struct Area {
        int left, top, right, bottom;
    };
    /// Panel 0 race length, 1 deaths, 2 finish rank; all share the columns.
    static Area PanelArea(int panel);
    /// Centre x of column `i` of `n` (one a level, in level order).
    static float ColumnX(std::size_t i, std::size_t n);

    /// Draws `report` into `file`; false with a reason when the font or the file fails.
    static bool Write(const RaceReport& report, const std::filesystem::path& file, std::string& error);
};
