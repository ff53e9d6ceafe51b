#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace vx {

/// Decoded RGBA8 image, rows top first.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string path;
};

/// Everything loaded by path from the asset folder; "Prefabs/Player" is assets/Prefabs/Player.json.
/// Paths are relative: an absolute path or one that leaves the asset folder is refused.
class AssetStore {
public:
    static AssetStore& Get();

    /// Folder that holds the assets (default: the source tree's assets/, or $VX_ASSET_DIR).
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return _root; }

    /// File for an asset path with the given extension; throws ContentError for a refused path.
    std::filesystem::path FileFor(std::string_view path, std::string_view ext) const;
    /// True when the asset file exists (refused paths are false).
    bool Exists(std::string_view path, std::string_view ext = ".json") const;
    /// Parsed JSON asset; ContentError when missing or malformed.
    nlohmann::json LoadJson(std::string_view path) const;
    /// Template (object tree) by path, loaded once and cached; ContentError when missing or broken.
    const SceneObject& LoadTemplate(std::string_view path);
    /// Like LoadTemplate but nullptr (and an error log) when it cannot be loaded.
    const SceneObject* TryLoadTemplate(std::string_view path);
    /// Tuning asset "Tuning/<name>": false when there is none (the caller keeps its defaults).
    bool LoadTuning(std::string_view name, nlohmann::json& out) const;
    /// PNG texture by path (with extension ".png" added), cached; ContentError when missing.
    const Texture& LoadTexture(std::string_view path);
    /// Builds the objects of scene "Scenes/<name>" in the running scene.
    void BuildScene(const std::string& name);
    /// Builds an object tree from JSON (an object entry as in templates) into a detached tree.
    std::unique_ptr<SceneObject> BuildTree(const nlohmann::json& j, const std::string& file);
    /// Drops cached templates and textures (tests, hot reload).
    void ClearCache();

private:
    AssetStore();
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> _templates;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> _textures;
    std::vector<std::string> _loading;  // templates being loaded, to catch a template that nests itself
};

}  // namespace vx
