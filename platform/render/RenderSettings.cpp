/*
 * Restores the shared look; each value must match its initialiser in the header.
 */
#include "platform/render/RenderSettings.h"

namespace vx {

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.8f, 0.9f, 1.f, 1.f};
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
    ambientLight = {0.5f, 0.52f, 0.58f, 1.f};
}

}  // namespace vx
