#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

/// Per-renderer overrides of material properties (colours and floats) that leave the material itself
/// untouched, so renderers keep sharing it. Copied into a renderer by Renderer::SetPropertyBlock.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view property, const glm::vec4& c);
    void SetColor(int id, const glm::vec4& c);
    void SetFloat(std::string_view property, float v);
    void SetFloat(int id, float v);
    /// The colour set under `property`, or (0, 0, 0, 0).
    glm::vec4 GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    /// Finds an override by id; false when the block does not hold one.
    bool FindColor(int id, glm::vec4& out) const;
    bool FindFloat(int id, float& out) const;
    bool IsEmpty() const { return _colors.empty() && _floats.empty(); }
    void Clear();

    const std::vector<std::pair<int, glm::vec4>>& Colors() const { return _colors; }
    const std::vector<std::pair<int, float>>& Floats() const { return _floats; }

private:
    std::vector<std::pair<int, glm::vec4>> _colors;
    std::vector<std::pair<int, float>> _floats;
};

}  // namespace vx
