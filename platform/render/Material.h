#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/FieldValue.h"
#include "platform/render/BlendFactor.h"
#include "platform/render/GpuResource.h"
#include "platform/render/ShaderKind.h"

namespace vx {

/// How a surface is drawn: a shader by name with its colour, float/int properties, textures by asset
/// path, keywords and render queue. Renderers share materials (SharedMaterial) unless one asks for its own
/// copy (Renderer::GetMaterial). Integer properties are stored as floats, as shaders read them.
class Material {
public:
    /// A material of shader `shader` ("Standard", "Unlit", "RotateUV", "Sky", "Particles", "BlobShadow")
    /// with that shader's default properties. An unknown name draws as "Standard" and logs once.
    explicit Material(std::string_view shader = "Standard");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    /// Display name (asset path for loaded materials).
    std::string name;

    const std::string& Shader() const { return _shader; }
    ShaderKind Kind() const { return _kind; }
    /// Switches shader; properties already set stay, missing defaults of the new shader are added.
    void SetShader(std::string_view shader);

    /// The main colour "_Color".
    glm::vec4 GetColor() const { return GetColor(0); }
    void SetColor(const glm::vec4& c) { SetColor(0, c); }
    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const glm::vec4& c);
    /// By interned id (ShaderProperty::Id).
    glm::vec4 GetColor(int id) const;
    void SetColor(int id, const glm::vec4& c);

    /// Float property; 0 when never set and not a default of the shader.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(int id) const;
    void SetFloat(int id, float v);
    /// Integer property (same storage as floats, rounded on read).
    int GetInt(std::string_view property) const;
    void SetInt(std::string_view property, int v);
    bool HasProperty(std::string_view property) const;

    /// Texture property by asset path ("" for none); "_MainTex" is the one the shaders sample.
    const std::string& GetTexture(std::string_view property = "_MainTex") const;
    void SetTexture(std::string_view property, std::string path);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    bool IsKeywordEnabled(int id) const;

    /// Render queue in effect: the value set, or the shader's own when set to -1.
    int RenderQueue() const { return _queue >= 0 ? _queue : ShaderQueue(_kind); }
    /// Sets the queue; -1 returns to the shader's own.
    void SetRenderQueue(int queue) {
        _queue = queue < 0 ? -1 : queue;
        ++_version;
    }
    /// The queue as set (-1: the shader's own).
    int RawRenderQueue() const { return _queue; }
    /// Drawn in the transparent pass (queue above 2500).
    bool IsTransparent() const { return RenderQueue() > RenderQueue::OpaqueLast; }

    /// Bumped on every change (renderers cache per version).
    uint32_t Version() const { return _version; }
    /// Unique id of this material (copies get their own).
    uint32_t Id() const { return gpu.Id(); }

    /// The default render queue of a shader.
    static int ShaderQueue(ShaderKind kind);
    /// False for a name the renderer does not know.
    static bool ParseShader(std::string_view name, ShaderKind& out);

    /// Builds a material from a parsed object {"shader", "color", "texture", "floats", "ints", "colors",
    /// "keywords", "renderQueue"}; throws ContentError naming `file` on a bad entry.
    static std::shared_ptr<Material> FromJson(const FieldValue& j, const std::string& file);
    /// Material asset "Materials/X" (assets/Materials/X.json), loaded once and shared by every user.
    static std::shared_ptr<Material> Load(std::string_view path);
    /// Drops loaded materials (tests).
    static void ClearCache();

    // Raw tables for the renderer: (property id, value), in the order first set.
    const std::vector<std::pair<int, float>>& Floats() const { return _floats; }
    const std::vector<std::pair<int, glm::vec4>>& Colors() const { return _colors; }
    const std::vector<std::pair<int, std::string>>& Textures() const { return _textures; }
    const std::vector<int>& Keywords() const { return _keywords; }

    /// Device data and unique id.
    GpuSlot gpu;

private:
    void AddDefaults();
    std::string _shader;
    ShaderKind _kind = ShaderKind::Standard;
    int _queue = -1;
    uint32_t _version = 1;
    std::vector<std::pair<int, float>> _floats;
    std::vector<std::pair<int, glm::vec4>> _colors;
    std::vector<std::pair<int, std::string>> _textures;
    std::vector<int> _keywords;
};

}  // namespace vx
