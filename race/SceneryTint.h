#pragma once
#include <glm/vec4.hpp>
#include <string>

#include "platform/core/Component.h"

/// Colours the shared material of the scenery around the track from the current level's palette, so that
/// islands, hills, trees and clouds take the mood of the level: the material's colour becomes white blended
/// toward one palette entry. Every copy of a scenery piece carries one; they all write the same colour.
class SceneryTint : public vx::Component {
public:
    /// Editor field: the palette entry: "Road", "Fog", "SkyTop" or "SkyBottom" of the level's row.
    std::string source = "Road";
    /// Editor field: 0 keeps white, 1 takes the palette colour itself.
    float blend = 0.5f;

    /// The colour for `source` and `blend` on the current stage's level; white without a stage.
    glm::vec4 Colour() const;
    void OnFirstFrame() override;
};
