/*
 * Builds GLES programs on first request and hands back the stored result afterwards. A family
 * picks the GLSL snippets of each stage, and the flags become defines in front of them, so one
 * source yields several variants. After linking, uniform locations and underscore-named properties
 * are read from the program once and kept beside its id. Building and clearing both need a current
 * context.
 */
#include "platform/render/ShaderLibrary.h"

#include <span>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/ShaderProperty.h"

namespace vx {
namespace {

// Snippets shared by the shaders. GLSL ES has no includes: a shader stage is a list of parts (its own
// declarations, the snippets it uses, its main), joined after the variant's defines.

// Fog, vertex side: how far a world point lies in front of the camera.
constexpr const char* FogVs = R"(
uniform vec3 u_camPos;
uniform vec3 u_camFwd;
float FogDepth(vec3 world) { return dot(world - u_camPos, u_camFwd); }
)";

// Fog, fragment side: linear from the start to the end distance (u_fog: start, 1 / (end - start), on when
// z > 0.5), toward the fog colour.
constexpr const char* FogFs = R"(
uniform vec4 u_fogColor;
uniform vec3 u_fog;
float FogAmount(float depth) { return u_fog.z > 0.5 ? clamp((depth - u_fog.x) * u_fog.y, 0.0, 1.0) : 0.0; }
vec3 Fogged(vec3 rgb, float amount) { return mix(rgb, u_fogColor.rgb, amount); }
)";

// Premultiplied alpha, for the materials blended that way.
constexpr const char* PremultiplyFs = R"(
vec4 Premultiplied(vec4 c) {
#ifdef PREMULTIPLY
    c.rgb *= c.a;
#endif
    return c;
}
)";

// The matrix at location 5 fills locations 5 to 8, one per column.
constexpr const char* SurfaceVsDeclarations = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in float a_bone;
layout(location = 5) in mat4 a_model;
uniform mat4 u_viewProj;
)";

// Adding 0.5 before the cast rounds the bone index, so 2.9999 picks bone 3; indices must stay
// within 0 to 39. With a scale of 2 along x, s2.x is 4 and a normal x of 1 becomes 1 / 4 * 2 =
// 0.5, the inverse scale. The 1e-8 floor avoids dividing by zero on an axis scaled to nothing.
constexpr const char* SurfaceVsMain = R"(
#ifdef SKINNED
uniform mat4 u_bones[40];
#endif
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
#ifdef SKINNED
    mat4 m = u_bones[int(a_bone + 0.5)];
#else
    mat4 m = a_model;
#endif
    vec4 wp = m * vec4(a_pos, 1.0);
    // Normals through the inverse transpose of a scaled rotation: divide by the squared axis scales.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-8)));
    v_uv = a_uv;
    v_color = a_color;
    v_depth = FogDepth(wp.xyz);
    gl_Position = u_viewProj * wp;
}
)";

constexpr const char* SurfaceVs[] = {SurfaceVsDeclarations, FogVs, SurfaceVsMain};

constexpr const char* SurfaceFsDeclarations = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
uniform float _Angle;
uniform float _Emission;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
)";

// A quarter turn has c = 0 and s = 1, so uv (1, 0.5) ends at (0.5, 1). Back faces flip the normal
// to be lit from their own side. Premultiplying comes after fog so that alpha scales the fog
// colour too; otherwise a nearly transparent pixel would add almost all of it.
constexpr const char* SurfaceFsMain = R"(
out vec4 o_color;
void main() {
    vec2 uv = v_uv;
#ifdef ROTATE_UV
    float c = cos(_Angle), s = sin(_Angle);
    vec2 d = uv - 0.5;
    uv = vec2(c * d.x - s * d.y, s * d.x + c * d.y) + 0.5;
#endif
#ifdef TEXTURED
    vec4 col = _Color * v_color * texture(_MainTex, uv);
#else
    vec4 col = _Color * v_color;  // a texture fetch is costly on software rasterizers: only when there is one
#endif
#ifdef ALPHATEST
    if (col.a < _Cutoff) discard;
#endif
#ifdef LIT
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, u_lightDir), 0.0);
    vec3 lit = col.rgb * (u_ambient + u_lightColor * ndl);
    col.rgb = mix(lit, col.rgb, clamp(_Emission, 0.0, 1.0));
#endif
    col.rgb = Fogged(col.rgb, FogAmount(v_depth));
    o_color = Premultiplied(col);
}
)";

constexpr const char* SurfaceFs[] = {SurfaceFsDeclarations, FogFs, PremultiplyFs, SurfaceFsMain};

// Equal z and w give a depth of 1, which a strict less-than test would reject against a buffer
// cleared to 1.
constexpr const char* SkyVs[] = {R"(
layout(location = 2) in vec2 a_uv;
out float v_t;
void main() {
    // The backdrop fills the view: texture coordinates are the view's corners, whatever the mesh. It sits
    // on the far plane and is drawn after the opaque geometry, so only the pixels left uncovered shade it.
    v_t = a_uv.y;
    gl_Position = vec4(a_uv * 2.0 - 1.0, 1.0, 1.0);
}
)"};

constexpr const char* SkyFs[] = {R"(
in float v_t;
uniform vec4 _TopColor;
uniform vec4 _MidColor;
uniform vec4 _BottomColor;
uniform float u_horizon;  // height of the horizon in the view, 0 bottom .. 1 top
out vec4 o_color;
void main() {
    // Bottom of the view to the horizon, then the horizon to the top: the middle colour (the fog's)
    // sits where the fogged far track meets the sky.
    float t = clamp(v_t, 0.0, 1.0);
    vec4 c = t < u_horizon ? mix(_BottomColor, _MidColor, t / u_horizon)
                           : mix(_MidColor, _TopColor, (t - u_horizon) / (1.0 - u_horizon));
    o_color = vec4(c.rgb, 1.0);
}
)"};

constexpr const char* EffectVsDeclarations = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
)";

// Positions must arrive in world space: no model matrix is applied before the fog distance or the
// projection.
constexpr const char* EffectVsMain = R"(
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_depth = FogDepth(a_pos);
    gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

constexpr const char* EffectVs[] = {EffectVsDeclarations, FogVs, EffectVsMain};

constexpr const char* EffectFsDeclarations = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform int u_shape;
)";

// For the blob shadow, fog goes into alpha and is then zeroed: a fog amount of 0.25 leaves three
// quarters of the alpha and mixes in no fog colour, so distant shadows fade out instead of
// becoming fog-coloured patches.
constexpr const char* EffectFsMain = R"(
out vec4 o_color;
void main() {
#ifdef TEXTURED
    vec4 c = _Color * v_color * texture(_MainTex, v_uv);
#else
    vec4 c = _Color * v_color;
#endif
    float f = FogAmount(v_depth);
    if (u_shape == 1) {         // soft round sprite
        c.a *= smoothstep(1.0, 0.35, length(v_uv * 2.0 - 1.0));
    } else if (u_shape == 2) {  // ribbon, soft along its edges
        c.a *= smoothstep(1.0, 0.45, abs(v_uv.y * 2.0 - 1.0));
    } else if (u_shape == 3) {  // blob shadow: dark disc fading to its rim, thinned by fog
        c.a *= smoothstep(1.0, 0.1, length(v_uv * 2.0 - 1.0)) * (1.0 - f);
        f = 0.0;
    }
    c.rgb = Fogged(c.rgb, f);
    o_color = Premultiplied(c);
}
)";

constexpr const char* EffectFs[] = {EffectFsDeclarations, FogFs, PremultiplyFs, EffectFsMain};

/// The parts of one stage of `family`.
std::span<const char* const> Parts(ShaderLibrary::Family family, GLenum stage) {
    const bool vertex = stage == GL_VERTEX_SHADER;
    switch (family) {
        case ShaderLibrary::Surface:
            return vertex ? std::span<const char* const>(SurfaceVs) : std::span<const char* const>(SurfaceFs);
        case ShaderLibrary::Sky:
            return vertex ? std::span<const char* const>(SkyVs) : std::span<const char* const>(SkyFs);
        case ShaderLibrary::Effect:
            break;
    }
    return vertex ? std::span<const char* const>(EffectVs) : std::span<const char* const>(EffectFs);
}

/// The variant's defines followed by the parts of one stage.
std::string Compose(const std::string& head, std::span<const char* const> parts) {
    std::string src = head;
    for (const char* p : parts) src += p;
    return src;
}

// Returns a shader the caller must delete, or 0 with the device's message in `log`, cut to 2047
// characters; a failed shader is deleted here.
uint32_t Compile(GLenum type, const std::string& src, std::string& log) {
    const GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The version line must come first in the source, so this text heads both stages. A flag whose
// define a family does not test, such as Lit with Effect, still yields a separate program.
std::string Header(uint32_t flags) {
    std::string h = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (flags & ShaderLibrary::Lit) h += "#define LIT 1\n";
    if (flags & ShaderLibrary::RotateUv) h += "#define ROTATE_UV 1\n";
    if (flags & ShaderLibrary::AlphaTest) h += "#define ALPHATEST 1\n";
    if (flags & ShaderLibrary::Premultiply) h += "#define PREMULTIPLY 1\n";
    if (flags & ShaderLibrary::Skinned) h += "#define SKINNED 1\n";
    if (flags & ShaderLibrary::Textured) h += "#define TEXTURED 1\n";
    return h;
}

std::unique_ptr<GlProgram> Build(ShaderLibrary::Family family, uint32_t flags) {
    std::string log;
    const std::string head = Header(flags);
    const GLuint v = Compile(GL_VERTEX_SHADER, Compose(head, Parts(family, GL_VERTEX_SHADER)), log);
    // The fragment stage is skipped after a vertex failure, so `log` keeps that message. f is 0 on
    // either failure, which leaves only v to delete.
    const GLuint f =
        v ? Compile(GL_FRAGMENT_SHADER, Compose(head, Parts(family, GL_FRAGMENT_SHADER)), log) : 0;
    if (!v || !f) {
        Log::Error("shader (family {}, variant {}) does not compile: {}", static_cast<int>(family), flags,
                   log);
        if (v) glDeleteShader(v);
        return nullptr;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders still attached are only marked for deletion and go with the program, so this holds
    // after a failed link as well.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        Log::Error("shader (family {}, variant {}) does not link: {}", static_cast<int>(family), flags, buf);
        glDeleteProgram(p);
        return nullptr;
    }
    // A uniform the variant lacks gets location -1, which glUniform calls silently ignore, so
    // setting these needs no check per variant.
    auto g = std::make_unique<GlProgram>();
    g->id = p;
    g->viewProj = glGetUniformLocation(p, "u_viewProj");
    g->camPos = glGetUniformLocation(p, "u_camPos");
    g->camFwd = glGetUniformLocation(p, "u_camFwd");
    g->lightDir = glGetUniformLocation(p, "u_lightDir");
    g->lightColor = glGetUniformLocation(p, "u_lightColor");
    g->ambient = glGetUniformLocation(p, "u_ambient");
    g->fogColor = glGetUniformLocation(p, "u_fogColor");
    g->fog = glGetUniformLocation(p, "u_fog");
    g->bones = glGetUniformLocation(p, "u_bones");
    g->shape = glGetUniformLocation(p, "u_shape");
    g->mainTex = glGetUniformLocation(p, "_MainTex");
    g->horizon = glGetUniformLocation(p, "u_horizon");
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
        // Samplers are left out because the texture unit is fixed below, and the u_ names have
        // their own fields. The loop index is not a location, hence the lookup by name.
        if (len <= 0 || name[0] != '_' || type == GL_SAMPLER_2D) continue;
        g->properties.push_back({ShaderProperty::Id(std::string_view(name, static_cast<size_t>(len))),
                                 glGetUniformLocation(p, name), type});
    }
    // glUniform1i writes to the program in use, hence the bind; it stays bound on return, so a
    // first request changes GL state.
    glUseProgram(p);
    if (g->mainTex >= 0) glUniform1i(g->mainTex, 0);
    return g;
}

}  // namespace

// The family sits above the low 8 bits, so flags must stay below 256 or keys could collide: family
// 1 with flags 5 gives 261.
GlProgram* ShaderLibrary::Get(Family family, uint32_t flags) {
    const uint32_t key = (static_cast<uint32_t>(family) << 8) | flags;
    for (Entry& e : _entries)
        if (e.key == key) return e.program.get();
    // A failed build is stored as null too, so later requests return null at once instead of
    // compiling and logging again.
    _entries.push_back({key, Build(family, flags)});
    return _entries.back().program.get();
}

// Pointers from Get dangle after this. Entries of failed builds have no program to delete, and a
// later Get builds afresh.
void ShaderLibrary::Clear() {
    for (Entry& e : _entries)
        if (e.program) glDeleteProgram(e.program->id);
    _entries.clear();
}

}  // namespace vx
