/*
 * Stores colour and float overrides in two lists searched linearly by property id. Setters intern
 * names and replace an existing entry, so an id appears at most once per list; named getters fall
 * back to zero.
 */
#include "platform/render/MaterialPropertyBlock.h"

#include "platform/render/ShaderProperty.h"

namespace vx {

void MaterialPropertyBlock::SetColor(std::string_view property, const glm::vec4& c) {
    SetColor(ShaderProperty::Id(property), c);
}
// Replaces in place or appends; a duplicate would be hidden behind the first match in FindColor.
void MaterialPropertyBlock::SetColor(int id, const glm::vec4& c) {
    for (auto& [k, v] : _colors)
        if (k == id) {
            v = c;
            return;
        }
    _colors.emplace_back(id, c);
}
void MaterialPropertyBlock::SetFloat(std::string_view property, float v) {
    SetFloat(ShaderProperty::Id(property), v);
}
void MaterialPropertyBlock::SetFloat(int id, float x) {
    for (auto& [k, v] : _floats)
        if (k == id) {
            v = x;
            return;
        }
    _floats.emplace_back(id, x);
}
glm::vec4 MaterialPropertyBlock::GetColor(std::string_view property) const {
    glm::vec4 c(0.f);
    FindColor(ShaderProperty::Find(property), c);
    return c;
}
float MaterialPropertyBlock::GetFloat(std::string_view property) const {
    float f = 0.f;
    FindFloat(ShaderProperty::Find(property), f);
    return f;
}
// Leaves `out` untouched on a miss, which lets GetColor preset its zero result and ignore the
// return value.
bool MaterialPropertyBlock::FindColor(int id, glm::vec4& out) const {
    for (const auto& [k, v] : _colors)
        if (k == id) {
            out = v;
            return true;
        }
    return false;
}
bool MaterialPropertyBlock::FindFloat(int id, float& out) const {
    for (const auto& [k, v] : _floats)
        if (k == id) {
            out = v;
            return true;
        }
    return false;
}
// Clearing the vectors keeps their capacity, so refilling the block need not allocate.
void MaterialPropertyBlock::Clear() {
    _colors.clear();
    _floats.clear();
}

}  // namespace vx
