/*
 * Keeps a material's properties in small tables of (id, value) pairs, fills in the defaults its
 * shader needs, and builds materials from JSON. Property and keyword names become integer ids
 * before a table is touched: setters intern the name, getters only look it up. Setters raise the
 * version, which is how cached copies learn that they are stale. Material assets go through one
 * cache, so users of the same path share one object. JSON errors are thrown as ContentError, while
 * an unknown shader name given directly in code only logs and falls back to Standard.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <map>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetJson.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/render/ShaderProperty.h"

namespace vx {
namespace {

// The names ParseShader accepts. A kind without an entry here cannot be chosen by name, neither in
// code nor in JSON.
constexpr std::pair<ShaderKind, const char*> ShaderNames[] = {
    {ShaderKind::Standard, "Standard"},   {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::RotateUV, "RotateUV"},   {ShaderKind::Sky, "Sky"},
    {ShaderKind::Particles, "Particles"}, {ShaderKind::BlobShadow, "BlobShadow"},
    {ShaderKind::UIGray, "UIGray"},
};

AssetCache<Material>& Loaded() {
    static AssetCache<Material> m;
    return m;
}

// Linear search by id, null when absent. The pointer leads into the vector, so it is valid only
// until the next insertion.
template <class V>
V* FindIn(std::vector<std::pair<int, V>>& v, int id) {
    for (auto& [k, x] : v)
        if (k == id) return &x;
    return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<int, V>>& v, int id) {
    for (const auto& [k, x] : v)
        if (k == id) return &x;
    return nullptr;
}

}  // namespace

bool Material::ParseShader(std::string_view name, ShaderKind& out) {
    for (const auto& [k, n] : ShaderNames)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

// Used by RenderQueue() while no queue was set on the material itself. Kinds without a case of
// their own draw with the ordinary geometry.
int Material::ShaderQueue(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Sky:
            return RenderQueue::Background;
        case ShaderKind::Particles:
            return RenderQueue::Transparent;
        case ShaderKind::BlobShadow:
            return RenderQueue::Transparent - 100;  // under every other effect
        default:
            return RenderQueue::Geometry;
    }
}

Material::Material(std::string_view shader) {
    SetShader(shader);
}

// `_shader` keeps the name as given even when it is unknown; only `_kind` falls back to Standard.
void Material::SetShader(std::string_view shader) {
    _shader = std::string(shader);
    if (!ParseShader(shader, _kind)) {
        // Remembers just the last unknown name, so materials made in a row with the same bad name
        // log one warning between them.
        static std::string warned;
        if (warned != shader) Log::Warn("unknown shader \"{}\"; drawing with Standard", shader);
        warned = std::string(shader);
        _kind = ShaderKind::Standard;
    }
    AddDefaults();
    ++_version;
}

// Adds a value only where the id has none yet, so it never overwrites what is set. That lets
// SetShader call it again on a material in use: existing values stay and just the gaps are filled.
void Material::AddDefaults() {
    auto def = [this](int id, float v) {
        if (!FindIn(_floats, id)) _floats.emplace_back(id, v);
    };
    auto defc = [this](int id, const glm::vec4& v) {
        if (!FindIn(_colors, id)) _colors.emplace_back(id, v);
    };
    defc(ShaderProperty::Color, glm::vec4(1.f));
    const bool blended = _kind == ShaderKind::Particles || _kind == ShaderKind::BlobShadow;
    def(ShaderProperty::SrcBlend, blended ? 5.f : 1.f);
    def(ShaderProperty::DstBlend, blended ? 10.f : 0.f);
    // Sky shares the depth-write and cull defaults of the blended shaders but keeps the blend
    // defaults of the opaque ones.
    def(ShaderProperty::ZWrite, (blended || _kind == ShaderKind::Sky) ? 0.f : 1.f);
    def(ShaderProperty::Cull, (blended || _kind == ShaderKind::Sky) ? 0.f : 2.f);
    def(ShaderProperty::Cutoff, 0.5f);
    if (_kind == ShaderKind::RotateUV) def(ShaderProperty::Angle, 0.f);
    if (_kind == ShaderKind::Sky) {
        defc(ShaderProperty::TopColor, {0.38f, 0.62f, 0.95f, 1.f});
        defc(ShaderProperty::MidColor, {0.85f, 0.92f, 1.f, 1.f});
        defc(ShaderProperty::BottomColor, {0.62f, 0.78f, 0.95f, 1.f});
    }
}

// Find reports a name nobody interned as a negative id, so asking for an unknown property gives
// zero without adding the name.
glm::vec4 Material::GetColor(std::string_view property) const {
    const int id = ShaderProperty::Find(property);
    return id < 0 ? glm::vec4(0.f) : GetColor(id);
}
void Material::SetColor(std::string_view property, const glm::vec4& c) {
    SetColor(ShaderProperty::Id(property), c);
}
glm::vec4 Material::GetColor(int id) const {
    const glm::vec4* v = FindIn(_colors, id);
    return v ? *v : glm::vec4(0.f);
}
// Overwrites in place or appends, which keeps one entry per id in the order first set. The version
// rises even when the value is the same.
void Material::SetColor(int id, const glm::vec4& c) {
    if (glm::vec4* v = FindIn(_colors, id))
        *v = c;
    else
        _colors.emplace_back(id, c);
    ++_version;
}

float Material::GetFloat(std::string_view property) const {
    const int id = ShaderProperty::Find(property);
    return id < 0 ? 0.f : GetFloat(id);
}
void Material::SetFloat(std::string_view property, float v) {
    SetFloat(ShaderProperty::Id(property), v);
}
float Material::GetFloat(int id) const {
    const float* v = FindIn(_floats, id);
    return v ? *v : 0.f;
}
void Material::SetFloat(int id, float v) {
    if (float* x = FindIn(_floats, id))
        *x = v;
    else
        _floats.emplace_back(id, v);
    ++_version;
}
// Rounds instead of truncating, so a stored 2.9999 reads as 3, not 2.
int Material::GetInt(std::string_view property) const {
    return static_cast<int>(std::lround(GetFloat(property)));
}
void Material::SetInt(std::string_view property, int v) {
    SetFloat(property, static_cast<float>(v));
}

// Shader defaults count as present; keywords do not, as they live in a table of their own.
bool Material::HasProperty(std::string_view property) const {
    const int id = ShaderProperty::Find(property);
    return id >= 0 && (FindIn(_floats, id) || FindIn(_colors, id) || FindIn(_textures, id));
}

// Returns a reference, hence the static empty string for a miss. A reference to a stored path can
// dangle once SetTexture adds another entry.
const std::string& Material::GetTexture(std::string_view property) const {
    static const std::string none;
    const int id = ShaderProperty::Find(property);
    const std::string* v = id < 0 ? nullptr : FindIn(_textures, id);
    return v ? *v : none;
}
void Material::SetTexture(std::string_view property, std::string path) {
    const int id = ShaderProperty::Id(property);
    if (std::string* v = FindIn(_textures, id))
        *v = std::move(path);
    else
        _textures.emplace_back(id, std::move(path));
    ++_version;
}

// Keywords draw their ids from the same interning as properties. The check keeps the list free of
// duplicates.
void Material::EnableKeyword(std::string_view keyword) {
    const int id = ShaderProperty::Id(keyword);
    if (std::find(_keywords.begin(), _keywords.end(), id) == _keywords.end()) _keywords.push_back(id);
    ++_version;
}
void Material::DisableKeyword(std::string_view keyword) {
    const int id = ShaderProperty::Find(keyword);
    if (id >= 0) std::erase(_keywords, id);
    ++_version;
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    const int id = ShaderProperty::Find(keyword);
    return id >= 0 && IsKeywordEnabled(id);
}
bool Material::IsKeywordEnabled(int id) const {
    return std::find(_keywords.begin(), _keywords.end(), id) != _keywords.end();
}

std::shared_ptr<Material> Material::FromJson(const FieldValue& value, const std::string& file) {
    const nlohmann::json& j = AssetJson::Json(value);
    // Always throws, so the code after a failed check can rely on the value having the right type.
    auto fail = [&file](const std::string& why) -> void { throw ContentError(file + ": material: " + why); };
    if (!j.is_object()) fail("an object expected");
    std::string shader = "Standard";
    // The shader is read ahead of the other keys because the constructor fills in its defaults,
    // which those keys then override. Checking the name here makes an unknown shader an error
    // instead of a logged fallback.
    if (j.contains("shader")) {
        if (!j["shader"].is_string()) fail("\"shader\" must be a name");
        shader = j["shader"].get<std::string>();
        ShaderKind k;
        if (!ParseShader(shader, k)) fail("unknown shader \"" + shader + "\"");
    }
    auto m = std::make_shared<Material>(shader);
    auto readColor = [&](const nlohmann::json& c, const std::string& what) {
        if (!c.is_array() || (c.size() != 3 && c.size() != 4)) fail(what + " must be 3 or 4 numbers");
        // Starting from all ones makes alpha optional: [1, 0.5, 0] gives (1, 0.5, 0, 1).
        glm::vec4 v(1.f);
        for (size_t i = 0; i < c.size(); ++i) {
            if (!c[i].is_number()) fail(what + " must be 3 or 4 numbers");
            v[static_cast<int>(i)] = c[i].get<float>();
        }
        return v;
    };
    // The JSON library iterates object keys in sorted order, not file order. So "color" comes
    // before "colors", and a "_Color" entry in the latter wins; likewise "ints" override "floats"
    // of the same name.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "shader") continue;
        if (k == "name") {
            if (!v.is_string()) fail("\"name\" must be text");
            m->name = v.get<std::string>();
        } else if (k == "color") {
            m->SetColor(readColor(v, "\"color\""));
        } else if (k == "texture") {
            if (!v.is_string()) fail("\"texture\" must be an asset path");
            m->SetTexture("_MainTex", v.get<std::string>());
        } else if (k == "floats" || k == "ints") {
            if (!v.is_object()) fail("\"" + k + "\" must map names to numbers");
            for (auto p = v.begin(); p != v.end(); ++p) {
                // Under "ints" a value written as 2.0 is rejected, since the parser holds it as a
                // floating-point number.
                if (!p.value().is_number() || (k == "ints" && !p.value().is_number_integer()))
                    fail("\"" + p.key() + "\" must be a number");
                m->SetFloat(p.key(), p.value().get<float>());
            }
        } else if (k == "colors") {
            if (!v.is_object()) fail("\"colors\" must map names to colours");
            for (auto p = v.begin(); p != v.end(); ++p)
                m->SetColor(p.key(), readColor(p.value(), "\"" + p.key() + "\""));
        } else if (k == "keywords") {
            if (!v.is_array()) fail("\"keywords\" must be a list of names");
            for (const auto& kw : v) {
                if (!kw.is_string()) fail("\"keywords\" must be a list of names");
                m->EnableKeyword(kw.get<std::string>());
            }
        } else if (k == "renderQueue") {
            if (!v.is_number_integer()) fail("\"renderQueue\" must be an integer");
            m->SetRenderQueue(v.get<int>());
        } else {
            // Unknown keys are errors, so a misspelt key cannot pass unnoticed.
            fail("unknown key \"" + k + "\"");
        }
    }
    return m;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
    return Loaded().GetOrLoad(path, [&] {
        std::shared_ptr<Material> m = FromJson(AssetJson::View(AssetJson::Load(path)), std::string(path));
        // A name given in the file wins; the path only fills in for a missing or empty one.
        if (m->name.empty()) m->name = std::string(path);
        return m;
    });
}

// Users holding a shared pointer keep their material; a later Load of that path builds a separate
// object.
void Material::ClearCache() {
    Loaded().Clear();
}

}  // namespace vx
