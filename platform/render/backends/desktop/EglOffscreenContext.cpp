/*
 * Gives the renderer a GLES 3 context without a window, drawing into a framebuffer object backed
 * by two renderbuffers. Create takes the process-wide display, makes a context, binds it with no
 * surface and then builds the targets, in that order, because each step needs the one before. When
 * a step after the display fails, Destroy puts the object back to its empty state, so Create can
 * be called again. Valid rests on the context handle alone, and Resize and MakeCurrent do nothing
 * without it.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string_view>

#include "platform/render/Gl.h"
#include "platform/render/OffscreenContext.h"

namespace vx {
namespace {

// One surfaceless display for the whole run: it is initialised once and never terminated, since
// terminating unloads the driver, which loses track of memory it still holds.
EGLDisplay SharedDisplay(std::string& error) {
    // Both statics outlive every context: a success is reused, and a failure text is kept so that
    // later calls report it again without another attempt.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    if (display != EGL_NO_DISPLAY) return display;
    if (!failure.empty()) {
        error = failure;
        return EGL_NO_DISPLAY;
    }
    // Asking EGL_NO_DISPLAY gives the client extensions, which can be read before a display
    // exists; the result is null where EGL does not support that, so ext is tested before it is
    // searched.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!ext || std::string_view(ext).find("EGL_MESA_platform_surfaceless") == std::string_view::npos ||
        !getPlatformDisplay) {
        error = failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        error = failure = "cannot initialise the surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    // Stored only once eglInitialize has succeeded, so the early return above never hands out an
    // uninitialised display.
    display = d;
    return display;
}

}  // namespace

struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    // Needs the context current. The names are generated once and only their storage is replaced,
    // so the Framebuffer() id survives a resize while the old pixels do not. It leaves fbo bound,
    // which the completeness check in Create relies on.
    void MakeTargets(int w, int h) {
        width = w;
        height = h;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
};

OffscreenContext::OffscreenContext() : _impl(std::make_unique<Impl>()) {}
OffscreenContext::~OffscreenContext() {
    Destroy();
}

bool OffscreenContext::Valid() const {
    return _impl->context != EGL_NO_CONTEXT;
}
uint32_t OffscreenContext::Framebuffer() const {
    return _impl->fbo;
}
int OffscreenContext::Width() const {
    return _impl->width;
}
int OffscreenContext::Height() const {
    return _impl->height;
}

bool OffscreenContext::Create(int width, int height, std::string& error) {
    if (Valid()) {
        Resize(width, height);
        return true;
    }
    Impl& s = *_impl;
    s.display = SharedDisplay(error);
    if (s.display == EGL_NO_DISPLAY) return false;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL cannot bind the GLES API";
        Destroy();
        return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(s.display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // Without a config the context draws into framebuffer objects only, which is all we need.
    s.context =
        eglCreateContext(s.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT) {
        error = "EGL cannot create a GLES 3 context (error 0x" + std::to_string(eglGetError()) + ")";
        Destroy();
        return false;
    }
    if (!MakeCurrent()) {
        error = "EGL cannot make the surfaceless context current";
        Destroy();
        return false;
    }
    s.MakeTargets(width, height);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is not complete";
        Destroy();
        return false;
    }
    return true;
}

bool OffscreenContext::MakeCurrent() {
    return Valid() && eglMakeCurrent(_impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _impl->context);
}

void OffscreenContext::Resize(int width, int height) {
    if (!Valid() || (width == _impl->width && height == _impl->height)) return;
    MakeCurrent();
    _impl->MakeTargets(width, height);
}

void OffscreenContext::Destroy() {
    Impl& s = *_impl;
    if (s.context != EGL_NO_CONTEXT) {
        // GL deletes act on the current context, so they run only when that is this one; otherwise
        // the framebuffer and renderbuffers go with the context, which shares its objects with no
        // other.
        if (eglGetCurrentContext() == s.context) {
            if (s.fbo) {
                glDeleteFramebuffers(1, &s.fbo);
                glDeleteRenderbuffers(1, &s.color);
                glDeleteRenderbuffers(1, &s.depth);
            }
            // Released first, because EGL puts off destroying a context that is still current.
            eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(s.display, s.context);
    }
    // Clears the handles, so a second Destroy, such as the destructor's, finds nothing to do; the
    // shared display stays initialised.
    s = Impl{};
}

}  // namespace vx
