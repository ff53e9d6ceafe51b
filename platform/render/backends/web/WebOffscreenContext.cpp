// The browser build has one GL context, the page canvas's (WebWindow.cpp): a headless run in the page
// (its benchmark) draws nothing, so no second context is made.
#include "platform/render/OffscreenContext.h"

namespace vx {

struct OffscreenContext::Impl {};

OffscreenContext::OffscreenContext() : _impl(std::make_unique<Impl>()) {}
OffscreenContext::~OffscreenContext() = default;

bool OffscreenContext::Create(int, int, std::string& error) {
    error = "the browser build draws only into the page's canvas (no offscreen frames)";
    return false;
}

bool OffscreenContext::MakeCurrent() {
    return false;
}

void OffscreenContext::Resize(int, int) {}

void OffscreenContext::Destroy() {}

bool OffscreenContext::Valid() const {
    return false;
}

uint32_t OffscreenContext::Framebuffer() const {
    return 0;
}

int OffscreenContext::Width() const {
    return 0;
}

int OffscreenContext::Height() const {
    return 0;
}

}  // namespace vx
