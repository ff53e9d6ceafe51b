/*
 * Keeps the layer names and a collision matrix with one 32-bit row per layer: bit b of row a says
 * whether layers a and b collide. Settings are parsed into a fresh table that replaces the current
 * one only when all of it is valid. Names are read before pairs, since pairs may refer to layers
 * by name.
 */
#include "platform/physics/PhysicsLayers.h"

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"

namespace vx {

// The table loads itself as a local before the static is set, so loading must not call Get() again
// while the static is still being initialised.
PhysicsLayers& PhysicsLayers::Get() {
    static PhysicsLayers layers = [] {
        PhysicsLayers l;
        l.LoadFromAssets();
        return l;
    }();
    return layers;
}

void PhysicsLayers::Reset() {
    for (auto& n : _names) n.clear();
    _names[0] = "Default";
    _matrix.fill(AllLayers);
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold "", so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (_names[i] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
    // Static, so that the returned reference outlives the call.
    static const std::string none;
    return layer >= 0 && layer < Count ? _names[layer] : none;
}

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    // Names on layers 0 and 3 give 1 | 8 = 9; an empty list gives 0, which selects no layer.
    for (std::string_view n : names) {
        const int l = NameToLayer(n);
        if (l < 0) throw ContentError("no physics layer named \"" + std::string(n) + "\"");
        mask |= 1u << l;
    }
    return mask;
}

void PhysicsLayers::SetCollide(int a, int b, bool on) {
    // Out-of-range layers are ignored here, before they reach the shifts and array indices;
    // Collide() wraps them with & 31 instead.
    if (a < 0 || a >= Count || b < 0 || b >= Count) return;
    if (on) {
        // Both rows change together, which keeps the matrix symmetric, so Collide(a, b) equals
        // Collide(b, a).
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
}

namespace {
// A layer given by name, by number, or "*" for every layer.
uint32_t LayerSet(const PhysicsLayers& l, const nlohmann::json& j) {
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        if (n < 0 || n >= PhysicsLayers::Count) throw ContentError("layer number out of range: " + j.dump());
        return 1u << n;
    }
    if (!j.is_string()) throw ContentError("layer name or number expected, got " + j.dump());
    const std::string s = j.get<std::string>();
    if (s == "*") return PhysicsLayers::AllLayers;
    const int n = l.NameToLayer(s);
    if (n < 0) throw ContentError("no physics layer named \"" + s + "\"");
    return 1u << n;
}

void ApplyPairs(PhysicsLayers& l, const nlohmann::json& list, bool on, const char* key) {
    // Null stands for an absent key, which changes nothing.
    if (list.is_null()) return;
    if (!list.is_array()) throw ContentError(std::string("\"") + key + "\" must be a list of layer pairs");
    for (const auto& p : list) {
        if (!p.is_array() || p.size() != 2)
            throw ContentError(std::string("\"") + key + "\" entries are pairs of layers, got " + p.dump());
        // Each side is a mask. If "UI" is layer 5, ["UI", "*"] gives a = 0x20 and b = all bits, so
        // "ignore" clears row 5 and bit 5 of every other row.
        const uint32_t a = LayerSet(l, p[0]), b = LayerSet(l, p[1]);
        for (int i = 0; i < PhysicsLayers::Count; ++i)
            for (int k = 0; k < PhysicsLayers::Count; ++k)
                if (((a >> i) & 1u) && ((b >> k) & 1u)) l.SetCollide(i, k, on);
    }
}
}  // namespace

void PhysicsLayers::Load(const FieldValue& value) {
    const nlohmann::json& j = AssetJson::Json(value);
    if (!j.is_object()) throw ContentError("physics layer settings must be an object");
    // Starts from the defaults, so layers past the end of the list stay unnamed, and a throw below
    // leaves the current settings untouched.
    PhysicsLayers fresh;
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_array() || it->size() > static_cast<size_t>(Count))
            throw ContentError("\"layers\" must be a list of at most 32 names");
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_string()) throw ContentError("layer names must be strings");
            fresh._names[i] = (*it)[i].get<std::string>();
            // Only earlier entries need comparing; "" may repeat, as it marks an unnamed layer.
            for (size_t k = 0; k < i; ++k)
                if (!fresh._names[i].empty() && fresh._names[k] == fresh._names[i])
                    throw ContentError("layer name \"" + fresh._names[i] + "\" is used twice");
        }
    }
    // "ignore" first, then "collide" re-enables pairs (so ["UI", "*"] then ["UI", "UI"] works).
    ApplyPairs(fresh, j.value("ignore", nlohmann::json()), false, "ignore");
    ApplyPairs(fresh, j.value("collide", nlohmann::json()), true, "collide");
    *this = fresh;
}

void PhysicsLayers::LoadFromAssets() {
    // The game ships its layer settings: without them raycasts and contacts would change without a word.
    if (!AssetStore::Get().Exists("Tuning/PhysicsLayers")) {
        Log::Error("Tuning/PhysicsLayers: missing; every layer collides with every other");
        return;
    }
    nlohmann::json j;
    if (!AssetJson::LoadTuning("PhysicsLayers", j)) return;
    try {
        Load(AssetJson::View(j));
    } catch (const ContentError& e) {
        // A failed Load keeps the previous table, so the reset is what makes the logged message
        // true after an earlier successful load.
        Reset();
        Log::Error("Tuning/PhysicsLayers: {}; every layer collides with every other", e.what());
    }
}

}  // namespace vx
