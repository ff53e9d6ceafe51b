#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/UiTexture.h"
#include "platform/ui/Sprite.h"

namespace vx {

/// The UI's sprites: one atlas picture ("UI/Atlas.png") with its sprite table ("UI/Atlas.json", a map
/// from sprite path such as "UI/Texture/Bar_basic" to its rectangle and borders), loaded on first use
/// and kept for the run.
class SpriteAtlas {
public:
    static SpriteAtlas& Get();
    /// The sprite at `path`, or null (and one error line per path) when the table has none.
    const Sprite* Find(std::string_view path);
    /// True when the table has a sprite at `path` (no log).
    bool Has(std::string_view path);
    /// Drops the atlas (tests, hot reload); sprites found before must not be used afterwards.
    void Clear();

private:
    SpriteAtlas() = default;
    void Load();
    bool _loaded = false;
    UiTexture _texture;
    std::map<std::string, Sprite, std::less<>> _sprites;
    std::map<std::string, bool, std::less<>> _missing;
};

}  // namespace vx
