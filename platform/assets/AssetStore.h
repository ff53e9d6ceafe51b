#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetCache.h"
#include "platform/assets/FieldReadContext.h"
#include "platform/assets/FieldValue.h"
#include "platform/assets/TuningType.h"
#include "platform/core/SceneObject.h"

namespace vx {

/// Size of a texture in pixels.
struct TextureSize {
    int width = 0;   ///< pixels
    int height = 0;  ///< pixels
};

/// Decoded RGBA8 image, rows top first.
struct Texture {
    int width = 0;              ///< pixels
    int height = 0;             ///< pixels
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, R G B A per pixel
    std::string path;           ///< asset path it was loaded from, without ".png"
};

/// Everything loaded by path from the asset folder; "Prefabs/Player" is assets/Prefabs/Player.json.
/// Paths are relative: an absolute path or one that leaves the asset folder is refused.
class AssetStore {
public:
    /// The one store, made on first use; not locked, so main thread only.
    static AssetStore& Get();

    /// Folder that holds the assets (default: the source tree's assets/, or $VX_ASSET_DIR). Drops the
    /// caches, so templates and textures returned earlier dangle.
    void SetRoot(std::filesystem::path root);
    /// The asset folder, made canonical where the file system allows.
    const std::filesystem::path& Root() const { return _root; }

    /// File for an asset path with `ext` appended (existence not checked); throws ContentError naming the
    /// path when it is empty, absolute or leaves the asset folder.
    std::filesystem::path FileFor(std::string_view path, std::string_view ext) const;
    /// True when the asset file exists as a regular file (a refused path is false, never a throw).
    bool Exists(std::string_view path, std::string_view ext = ".json") const;
    /// Template (object tree) by path, loaded once and cached, valid until ClearCache() or SetRoot();
    /// ContentError when missing, malformed or containing itself (a bad entry names object and field).
    const SceneObject& LoadTemplate(std::string_view path);
    /// Like LoadTemplate but nullptr (and an error log) when it cannot be loaded.
    const SceneObject* TryLoadTemplate(std::string_view path);
    /// Fills `out` from its tuning asset "Tuning/<name>" (VX_REGISTER_TUNING) and returns true; false when
    /// there is none or it is not an object of fields (the caller keeps its defaults). A field that is
    /// unknown (warning) or refused (error) is logged and keeps its value.
    template <class T>
    bool LoadTuning(T& out) const {
        return ReadTuning(TuningType<T>::Name(),
                          [&out](std::string_view key, const FieldValue& v, FieldReadContext& ctx) {
                              const FieldInfo<T>* f = TuningType<T>::Find(key);
                              if (f) f->read(out, v, ctx);
                              return f != nullptr;
                          });
    }
    /// PNG texture by path (with extension ".png" added), decoded once and cached, valid until ClearCache()
    /// or SetRoot(); ContentError when refused, missing or unreadable.
    const Texture& LoadTexture(std::string_view path);
    /// The largest texture side read, in pixels: a file whose header claims more is a content error, so
    /// that no image can make the game take gigabytes.
    static constexpr int MaxTextureSide = 4096;
    /// The most objects one template or scene entry may make, nested templates included: a tree that fans
    /// out past it is a content error, not an allocation the phone cannot make.
    static constexpr size_t MaxTreeObjects = 50000;
    /// Width and height of PNG texture `path` from its header alone (no pixels decoded, nothing cached);
    /// ContentError when refused, missing or unreadable.
    TextureSize ReadTextureSize(std::string_view path) const;
    /// Instantiates each entry of scene "Scenes/<name>" in the running scene (the engine's scene load, at
    /// frame end); ContentError on a missing scene, bad entry or unknown "parent", earlier entries stay.
    void BuildScene(const std::string& name);
    /// Builds a detached tree, owned by the caller, from an object entry as in templates; `j` need only live
    /// for the call, `file` names errors. ContentError naming file, object and field on a bad entry.
    std::unique_ptr<SceneObject> BuildTree(const FieldValue& j, const std::string& file);
    /// Drops cached templates and textures (tests, hot reload); references returned earlier dangle.
    void ClearCache();

    /// Files that come after the start: the browser build fetches the race music once the first frame
    /// is up. While they are on their way a missing file may simply not be here yet, so callers wait for
    /// it quietly instead of reporting it. False unless the platform says some are coming.
    static bool LateFilesExpected() { return s_lateExpected; }
    /// The platform says files will arrive later (true) or that none will (false).
    static void ExpectLateFiles(bool expected) { s_lateExpected = expected; }
    /// The late files are all in place: none is expected any more, and LateArrivals() goes up by one.
    static void LateFilesArrived() {
        s_lateExpected = false;
        ++s_lateArrivals;
    }
    /// How many times late files arrived; a caller waiting for one compares it with the count it saw.
    static uint32_t LateArrivals() { return s_lateArrivals; }

private:
    static inline bool s_lateExpected = false;
    static inline uint32_t s_lateArrivals = 0;

    /// Reads each field of "Tuning/<name>" through `field` (false for an unknown one).
    using TuningField = std::function<bool(std::string_view key, const FieldValue&, FieldReadContext&)>;
    bool ReadTuning(const std::string& name, const TuningField& field) const;

    AssetStore();
    std::filesystem::path _root;
    AssetCache<SceneObject> _templates;
    AssetCache<Texture> _textures;
    std::vector<std::string> _loading;  // templates being loaded, to catch a template that nests itself
};

}  // namespace vx
