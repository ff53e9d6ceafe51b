/*
 * Fills a table of named sprites from one atlas picture and its JSON on the first lookup, then
 * answers from memory. Load reads the picture's size at once but leaves the pixels to a callback
 * on the shared texture. Sprites point back at that texture, so pointers handed out hold until
 * Clear.
 */
#include "platform/ui/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Log.h"

namespace vx {

SpriteAtlas& SpriteAtlas::Get() {
    static SpriteAtlas s;
    return s;
}

void SpriteAtlas::Clear() {
    _loaded = false;
    _sprites.clear();
    _missing.clear();
    _texture = UiTexture{};
}

void SpriteAtlas::Load() {
    // Set before the work starts, so a failed load is logged once and not repeated on the next
    // lookup.
    _loaded = true;
    try {
        // Sprites need only the atlas size; the pixels are decoded when the renderer first uploads them.
        const TextureSize png = AssetStore::Get().ReadTextureSize("UI/Atlas");
        _texture.width = png.width;
        _texture.height = png.height;
        _texture.channels = 4;
        _texture.path = "UI/Atlas";
        _texture.SetLoader([](std::vector<uint8_t>& pixels) {
            // Runs after Load has returned, outside its try block, so it has to catch its own
            // errors.
            try {
                pixels = AssetStore::Get().LoadTexture("UI/Atlas").rgba;
            } catch (const std::exception& e) {
                Log::Error("UI atlas: {}; sprites draw blank", e.what());
            }
        });
        ++_texture.revision;
        const nlohmann::json table = AssetJson::Load("UI/Atlas");
        const glm::vec2 size(float(png.width), float(png.height));
        for (const auto& [name, e] : table.at("sprites").items()) {
            Sprite s;
            s.name = name;
            s.texture = &_texture;
            const auto& r = e.at("rect");
            const glm::vec2 at(r.at(0).get<float>(), r.at(1).get<float>());
            s.size = glm::vec2(r.at(2).get<float>(), r.at(3).get<float>());
            // Pixels to texture coordinates: in a 1024x512 atlas the rect 256, 128, 64, 32 gives
            // uvMin (0.25, 0.25) and uvMax (0.3125, 0.3125).
            s.uvMin = at / size;
            s.uvMax = (at + s.size) / size;
            if (auto b = e.find("border"); b != e.end())
                s.border = glm::vec4(b->at(0).get<float>(), b->at(1).get<float>(), b->at(2).get<float>(),
                                     b->at(3).get<float>());
            _sprites.emplace(name, std::move(s));
        }
    } catch (const std::exception& e) {
        Log::Error("UI atlas: {}", e.what());
    }
}

bool SpriteAtlas::Has(std::string_view path) {
    if (!_loaded) Load();
    return _sprites.find(path) != _sprites.end();
}

const Sprite* SpriteAtlas::Find(std::string_view path) {
    if (!_loaded) Load();
    if (auto it = _sprites.find(path); it != _sprites.end()) return &it->second;
    // The insertion succeeds only the first time a path is missed, which limits the log to one
    // line per path.
    if (_missing.emplace(std::string(path), true).second) Log::Error("UI atlas has no sprite \"{}\"", path);
    return nullptr;
}

}  // namespace vx
