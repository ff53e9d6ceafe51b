#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/assets/FieldValue.h"

namespace vx {

/// The 32 object layers: their names and which layers collide with which. Loaded on first use from the
/// settings asset "Tuning/PhysicsLayers"; without it every layer collides with every other.
class PhysicsLayers {
public:
    static constexpr int Count = 32;
    /// Every layer.
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    /// Layer 2 is never hit by ray casts that use the default mask.
    static constexpr int NoRaycastLayer = 2;
    /// Mask of ray casts that name none: every layer but NoRaycastLayer.
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << NoRaycastLayer);

    /// The settings of the running game (loaded from the asset on first use).
    static PhysicsLayers& Get();

    /// Layer number for a name, or -1 when no layer has it.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer ("" when unnamed or out of range).
    const std::string& LayerToName(int layer) const;
    /// Mask with the named layers set; throws ContentError for an unknown name.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    /// True when objects on layers a and b collide (and report contacts).
    bool Collide(int a, int b) const { return (_matrix[a & 31] >> (b & 31)) & 1u; }
    /// Mask of the layers that collide with `layer`.
    uint32_t CollisionMask(int layer) const { return _matrix[layer & 31]; }
    /// Changes one entry of the matrix (both directions); takes effect at the next step.
    void SetCollide(int a, int b, bool on);

    /// Replaces names and matrix from a parsed settings object; throws ContentError naming the problem.
    void Load(const FieldValue& j);
    /// Loads "Tuning/PhysicsLayers"; a missing or broken asset is logged once and the defaults stay.
    void LoadFromAssets();
    /// Unnamed layers (but 0 "Default"), everything colliding.
    void Reset();

private:
    PhysicsLayers() { Reset(); }
    std::array<std::string, Count> _names;
    std::array<uint32_t, Count> _matrix{};
};

}  // namespace vx
