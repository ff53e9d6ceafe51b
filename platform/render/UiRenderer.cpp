/*
 * Draws a UI draw list over a framebuffer with one program, one vertex array and at most one draw
 * call per batch. Init must succeed before Draw does anything, and Shutdown must run while the
 * same context is current. Textures are uploaded on first use during Draw and kept on the
 * UiTexture itself, stamped with a context number that both Init and Shutdown advance. A stamp
 * that no longer matches marks a GL name of another context, which is neither drawn with nor
 * deleted.
 */
#include "platform/render/UiRenderer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/Material.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiTexture.h"

namespace vx {
namespace {

// Contexts come and go (window, offscreen); a texture made under an older one is remade.
uint32_t s_context = 0;

// Positions arrive in pixels from the top left and y is flipped for GL: on a 540 x 960 screen,
// (270, 0) becomes (0, 1), the middle of the top edge.
constexpr const char* VertexSource = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// uMode 0: RGBA pixels; 1: coverage in the red channel (glyphs) drawn as white; uGray: grayscale.
constexpr const char* FragmentSource = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
uniform bool uGray;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uMode == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    vec4 c = t * vColor;
    if (uGray) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    fragColor = c;
}
)";

struct GlUiTexture : GpuResource {
    GLuint tex = 0;
    uint32_t revision = 0;
    uint32_t context = 0;
    ~GlUiTexture() override {
        // A texture name means something only in the context that made it; deleting a stale one
        // could free an unrelated texture of the current context.
        if (context == s_context && tex) glDeleteTextures(1, &tex);
    }
};

GLuint CompileShader(GLenum kind, const char* src, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char buf[1024];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    error = std::string("UI shader: ") + buf;
    glDeleteShader(s);
    return 0;
}

}  // namespace

struct UiRenderer::Impl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
    GLint screen = -1, mode = -1, gray = -1, tex = -1;
    size_t vboBytes = 0, iboBytes = 0;

    // Returns the GL name for `t`, uploading only when its revision or the context changed. An
    // upload rebinds GL_TEXTURE_2D, so Draw binds its choice afterwards.
    GLuint Upload(const UiTexture& t) {
        auto* g = static_cast<GlUiTexture*>(t.gpu.resource.get());
        if (g && g->context == s_context && g->revision == t.revision) return g->tex;
        // A new revision in the same context keeps the name and respecifies its image. Replacing a
        // stale resource runs its destructor, which then skips the GL call.
        if (!g || g->context != s_context) {
            auto fresh = std::make_unique<GlUiTexture>();
            fresh->context = s_context;
            glGenTextures(1, &fresh->tex);
            g = fresh.get();
            t.gpu.resource = std::move(fresh);
        }
        g->revision = t.revision;
        glBindTexture(GL_TEXTURE_2D, g->tex);
        // Rows are tightly packed: a coverage image 5 pixels wide has 5-byte rows, which the
        // default alignment of 4 would step through as 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool coverage = t.channels == 1;
        const size_t need = size_t(t.width) * size_t(t.height) * size_t(coverage ? 1 : 4);
        const std::vector<uint8_t>& pixels = t.Pixels();
        // With too few bytes, a null pointer allocates the image with undefined contents instead
        // of reading past the vector.
        const void* px = pixels.size() >= need ? pixels.data() : nullptr;
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t.width, t.height, 0,
                     coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, px);
        // Sprites are drawn smaller than the atlas on most phones: mipmaps keep them smooth. Glyphs are
        // rasterized at the size they are drawn.
        if (!coverage) glGenerateMipmap(GL_TEXTURE_2D);
        // Coverage textures get a single level, so a mipmap filter would leave them incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, coverage ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return g->tex;
    }
};

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

// A second call does nothing. On failure _impl stays null, so Draw returns at once and Init can be
// tried again.
bool UiRenderer::Init(std::string& error) {
    if (_impl) return true;
    ++s_context;
    auto s = std::make_unique<Impl>();
    const GLuint v = CompileShader(GL_VERTEX_SHADER, VertexSource, error);
    const GLuint f = v ? CompileShader(GL_FRAGMENT_SHADER, FragmentSource, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    s->program = glCreateProgram();
    glAttachShader(s->program, v);
    glAttachShader(s->program, f);
    glLinkProgram(s->program);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(s->program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "UI shader does not link";
        glDeleteProgram(s->program);
        return false;
    }
    s->screen = glGetUniformLocation(s->program, "uScreen");
    s->mode = glGetUniformLocation(s->program, "uMode");
    s->gray = glGetUniformLocation(s->program, "uGray");
    s->tex = glGetUniformLocation(s->program, "uTex");
    glGenVertexArrays(1, &s->vao);
    glGenBuffers(1, &s->vbo);
    glGenBuffers(1, &s->ibo);
    glBindVertexArray(s->vao);
    glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
    glEnableVertexAttribArray(0);
    // Offsets 0, 8 and 16 must match UiVertex: two floats of position, two of texture coordinates,
    // then four colour bytes, normalised so that 255 reads as 1.0 in the shader.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(16));
    // The index buffer binding is part of the vertex array, so it is made while that is still
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
    glBindVertexArray(0);
    // One white pixel serves batches without a texture: multiplied by the vertex colour, it leaves
    // that colour as it is.
    glGenTextures(1, &s->white);
    glBindTexture(GL_TEXTURE_2D, s->white);
    const uint32_t px = 0xFFFFFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _impl = std::move(s);
    return true;
}

void UiRenderer::Shutdown() {
    if (!_impl) return;
    glDeleteProgram(_impl->program);
    glDeleteVertexArrays(1, &_impl->vao);
    glDeleteBuffers(1, &_impl->vbo);
    glDeleteBuffers(1, &_impl->ibo);
    glDeleteTextures(1, &_impl->white);
    _impl.reset();
    ++s_context;  // textures made so far belong to the closing context
}

// Batches are drawn in list order with the depth test off, so later ones cover earlier ones. On
// return `framebuffer` is still bound, and depth testing and culling are still off.
void UiRenderer::Draw(const UiDrawList& list, uint32_t framebuffer, int width, int height, RenderStats& stats,
                      const std::function<uint32_t(const RenderTexture&)>& targetTexture) {
    Impl* s = _impl.get();
    if (!s || list.Batches().empty() || width <= 0 || height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha takes GL_ONE as its source factor so that coverage builds up: 0.5 over 0.5 gives 0.75,
    // where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s->program);
    glUniform2f(s->screen, float(width), float(height));
    glUniform1i(s->tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s->vao);
    const size_t vb = list.Vertices().size_bytes(), ib = list.Indices().size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
    // Grows to twice the need: 1000 bytes allocate 2000, and later frames up to that size only
    // copy.
    if (vb > s->vboBytes) {
        s->vboBytes = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s->vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), list.Vertices().data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
    if (ib > s->iboBytes) {
        s->iboBytes = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s->iboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), list.Indices().data());
    for (const UiBatch& b : list.Batches()) {
        GLuint tex = s->white;
        int mode = 0;
        if (b.state.texture) {
            tex = s->Upload(*b.state.texture);
            mode = b.state.texture->channels == 1 ? 1 : 0;
        } else if (b.state.renderTexture) {
            // A preview whose camera has not drawn yet shows nothing rather than a white square.
            tex = targetTexture ? targetTexture(*b.state.renderTexture) : 0;
            if (!tex) continue;
        }
        const glm::ivec4& c = b.state.clip;
        // With height 960, a clip at y 100 that is 50 high gets its lower edge at 960 - 150 = 810.
        if (c.z > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.x, height - (c.y + c.w), c.z, c.w);  // GL counts rows from the bottom
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(s->mode, mode);
        glUniform1i(s->gray, b.state.material && b.state.material->Kind() == ShaderKind::UIGray);
        // The offset is in bytes: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(b.indexCount / 3);
    }
    glBindVertexArray(0);
    // Scissor and depth mask also limit glClear, so leaving them set would spoil a later clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace vx
