/*
 * Hands out render textures from a process-wide pool and takes them back for reuse. The pool owns
 * its temporaries throughout: GetTemporary puts one on the used list and returns a bare pointer,
 * and ReleaseTemporary moves it to the free list. No device work happens here, only sizes and
 * ownership.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Log.h"

namespace vx {
namespace {

constexpr size_t MaxFree = 8;  // released textures kept for reuse, oldest freed beyond

struct Pool {
    std::vector<std::unique_ptr<RenderTexture>> used;
    std::vector<std::unique_ptr<RenderTexture>> free;
};

Pool& ThePool() {
    static Pool p;
    return p;
}

}  // namespace

// Sizes below 1 become 1, and depth snaps to 0, 16 or 24: a request for 10 gives 16, one for 20
// gives 24.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _depthBits(depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24)) {}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
    Pool& p = ThePool();
    // The probe goes through the constructor's clamping, so a request for depth 20 matches a free
    // texture stored with 24.
    const RenderTexture probe(width, height, depthBits);
    for (auto it = p.free.begin(); it != p.free.end(); ++it) {
        RenderTexture& t = **it;
        if (t._width == probe._width && t._height == probe._height && t._depthBits == probe._depthBits) {
            t._shownBuild = 0;  // a new owner starts unseen
            p.used.push_back(std::move(*it));
            p.free.erase(it);
            return p.used.back().get();
        }
    }
    p.used.push_back(std::make_unique<RenderTexture>(width, height, depthBits));
    p.used.back()->name = "TempBuffer " + std::to_string(probe._width) + "x" + std::to_string(probe._height);
    return p.used.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    Pool& p = ThePool();
    auto it =
        std::find_if(p.used.begin(), p.used.end(), [texture](const auto& u) { return u.get() == texture; });
    if (it == p.used.end()) {
        Log::Warn("ReleaseTemporary: {} is not a temporary in use", texture->name);
        return;
    }
    p.free.push_back(std::move(*it));
    p.used.erase(it);
    if (p.free.size() > MaxFree) p.free.erase(p.free.begin());
}

int RenderTexture::TemporaryInUse() {
    return static_cast<int>(ThePool().used.size());
}
int RenderTexture::TemporaryFree() {
    return static_cast<int>(ThePool().free.size());
}

// Destroys those still in use too: bare pointers from GetTemporary dangle afterwards, while a Ref
// reads as none.
void RenderTexture::ReleaseAllTemporaries() {
    ThePool().used.clear();
    ThePool().free.clear();
}

}  // namespace vx
