#pragma once
#include <cstddef>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

/// Throws the content error of a palette index out of range.
[[noreturn]] void ThrowPaletteIndex(const char* name, int i, size_t count);

/// Top and bottom colour of a sky gradient.
struct SkyColor {
    glm::vec4 TopColor{0.f};
    glm::vec4 BottomColor{0.f};
};

/// The level colour palette (tuning asset "LevelColorSetting"), indexed by the level table's colours.
class LevelColorSetting {
public:
    /// The palette, loaded on first use; an empty palette when the asset is missing.
    static LevelColorSetting& inst();
    std::vector<glm::vec4> RoadColorList;
    std::vector<glm::vec4> FogColorList;
    std::vector<SkyColor> SkyColorList;
    std::vector<glm::vec4> PlayerColorList;
    /// Blend of two random rival base colours by a random t in [0, 1].
    glm::vec4 RandomColor() const;

    /// Entry `i` of `list`; a content error naming the list when out of range.
    template <class T>
    static const T& At(const std::vector<T>& list, int i, const char* name);

private:
};

template <class T>
const T& LevelColorSetting::At(const std::vector<T>& list, int i, const char* name) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) ThrowPaletteIndex(name, i, list.size());
    return list[static_cast<size_t>(i)];
}
