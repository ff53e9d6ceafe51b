#include "platform/assets/AssetStore.h"

#include <stb_image.h>

#include <algorithm>
#include <optional>

#include "platform/assets/AssetJson.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace vx {
namespace fs = std::filesystem;

AssetStore& AssetStore::Get() {
    VX_ASSERT(OnMainThread());
    static AssetStore s;
    return s;
}

namespace {

// An installed game keeps its assets at PREFIX/share/vexalune/assets, next to PREFIX/bin/vexalune.
fs::path InstalledAssetDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = exe.parent_path().parent_path() / "share" / "vexalune" / "assets";
    return fs::is_directory(dir / "Scenes", ec) ? dir : fs::path();
}

}  // namespace

AssetStore::AssetStore() {
    const char* env = std::getenv("VX_ASSET_DIR");
    if (env && *env) {
        SetRoot(fs::path(env));
    } else if (fs::path installed = InstalledAssetDir(); !installed.empty()) {
        SetRoot(installed);
    } else {
        SetRoot(fs::path(VX_SOURCE_ASSET_DIR));
    }
}

void AssetStore::SetRoot(fs::path root) {
    std::error_code ec;
    // FileFor compares canonical paths with this root part by part, so the root is made canonical
    // too. When that fails, the path is kept as given.
    fs::path canon = fs::weakly_canonical(root, ec);
    _root = ec ? root : canon;
    ClearCache();
}

namespace {
struct PlainLook {
    bool found = false;      // the file is there
    fs::file_status status;  // its kind, when found
};

// Looks at each step from `root` down to `file` (a path under it) without following links: what is
// there, or nothing when a step is a link (then only the resolved path can tell where it leads).
std::optional<PlainLook> LookWithoutLinks(const fs::path& root, const fs::path& file) {
    PlainLook look;
    fs::path at = root;
    std::error_code ec;
    for (const fs::path& part : file.lexically_relative(root)) {
        at /= part;
        const fs::file_status st = fs::symlink_status(at, ec);
        if (ec || !fs::exists(st)) return look;  // the rest of the way does not exist: no link on it
        if (fs::is_symlink(st)) return std::nullopt;
        look.status = st;
    }
    look.found = true;
    return look;
}
}  // namespace

fs::path AssetStore::FileFor(std::string_view path, std::string_view ext) const {
    const std::string p(path);
    if (p.empty()) throw ContentError("empty asset path");
    const fs::path rel(p);
    if (rel.is_absolute() || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
        throw ContentError("asset path refused (must be relative): " + p);
    for (const auto& part : rel)
        if (part == "..") throw ContentError("asset path refused (leaves the asset folder): " + p);
    fs::path file = _root / rel;
    file += std::string(ext);
    fs::path root = _root;
    // What the build copies in from system packages (the font) lives in the build's own asset folder.
    static const fs::path s_built = fs::weakly_canonical(fs::path(VX_BUILD_ASSET_DIR));
    // Most lookups meet no link on the way: one look at each step below the (canonical) root then
    // answers everything the full check below would, without resolving the whole path again.
    if (const std::optional<PlainLook> look = LookWithoutLinks(_root, file)) {
        if (look->found) {
            if (!fs::is_regular_file(look->status))
                throw ContentError("asset refused (not a regular file): " + file.string());
            return file;
        }
        std::error_code ec;
        fs::path built = s_built / rel;
        if (!fs::exists(built += std::string(ext), ec)) return file;
    }
    if (fs::path built = s_built / rel; !fs::exists(file) && fs::exists(built += std::string(ext))) {
        file = built;
        root = s_built;
    }
    // A link inside assets/ must not lead outside it either.
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(file, ec);
    if (!ec) {
        const auto [rootEnd, nothing] = std::mismatch(root.begin(), root.end(), canon.begin(), canon.end());
        (void)nothing;
        if (rootEnd != root.end()) throw ContentError("asset path refused (leaves the asset folder): " + p);
    }
    // A pipe, device or folder under a file's name would block or fail the read: only plain files load.
    if (const fs::file_status st = fs::status(file, ec); !ec && fs::exists(st) && !fs::is_regular_file(st))
        throw ContentError("asset refused (not a regular file): " + file.string());
    return file;
}

bool AssetStore::Exists(std::string_view path, std::string_view ext) const {
    try {
        return fs::is_regular_file(FileFor(path, ext));
    } catch (const ContentError&) {
        return false;
    }
}

namespace {

glm::vec3 ReadVec3(const nlohmann::json& j, FieldReadContext& ctx) {
    glm::vec3 v;
    ReadFloats(&v[0], 3, AssetJson::View(j), ctx);
    return v;
}

// BuildTree refuses a key that is not listed here, so a new object key must be added both to this
// list and to the code that reads it.
const std::vector<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "template"};

}  // namespace

namespace {

// A component attached while its tree is built, with the entry its fields are read from afterwards.
struct PendingComponent {
    Component* component;
    const nlohmann::json* entry;
    const ComponentType* type;
    SceneObject* owner;
    std::string path;
};

// Builds one detached tree from object entries. The objects and their components come first; the
// components' fields are read once the whole tree exists, so that references can resolve anywhere in it.
class TreeBuilder {
public:
    TreeBuilder(AssetStore& store, const std::string& file) : _store(store) { _ctx.file = file; }

    std::unique_ptr<SceneObject> Build(const nlohmann::json& j) {
        std::unique_ptr<SceneObject> root = Object(j, "");
        _ctx.root = root.get();
        for (const PendingComponent& p : _pending) ReadFields(p);
        for (auto& fix : _ctx.fixups) fix();
        return root;
    }

private:
    std::unique_ptr<SceneObject> Object(const nlohmann::json& o, const std::string& parentPath) {
        const std::string name = CheckEntry(o, parentPath);
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        _ctx.objectPath = path;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
                _ctx.field = it.key();
                _ctx.Fail("unknown object key");
            }
        }
        std::unique_ptr<SceneObject> obj = Make(o, name);
        ReadHeader(o, *obj);
        AttachComponents(o, *obj, path);
        _ctx.field = "children";
        if (o.contains("children")) {
            if (!o["children"].is_array()) _ctx.Fail("wrong value type (list expected)");
            for (const auto& cj : o["children"]) {
                std::unique_ptr<SceneObject> child = Object(cj, path);
                _ctx.objectPath = path;
                Engine::AdoptDetached(*obj, std::move(child));
            }
        }
        return obj;
    }

    // The entry's name, once the entry is an object with a string name (or none: "Object").
    std::string CheckEntry(const nlohmann::json& o, const std::string& parentPath) {
        if (!o.is_object()) {
            _ctx.objectPath = parentPath;
            _ctx.field.clear();
            _ctx.Fail("object entry must be a JSON object");
        }
        if (o.contains("name") && !o["name"].is_string()) {
            _ctx.objectPath = parentPath;
            _ctx.field = "name";
            _ctx.Fail("wrong value type (string expected)");
        }
        return o.value("name", std::string("Object"));
    }

    // A new empty object, or for a nested template a copy of it that this entry's keys then override.
    std::unique_ptr<SceneObject> Make(const nlohmann::json& o, const std::string& name) {
        if (!o.contains("template")) {
            Count(1);
            return std::make_unique<SceneObject>(name);
        }
        _ctx.field = "template";
        if (!o["template"].is_string()) _ctx.Fail("wrong value type (asset path expected)");
        const SceneObject& t = _store.LoadTemplate(o["template"].get<std::string>());
        Count(ObjectsIn(*t.GetTransform()));  // before the copy is made
        std::unique_ptr<SceneObject> obj = Engine::Get().CloneDetached(t);
        if (o.contains("name")) obj->SetName(name);
        return obj;
    }

    // Tag, layer, active flag and the local transform.
    void ReadHeader(const nlohmann::json& o, SceneObject& obj) {
        _ctx.field = "tag";
        if (o.contains("tag")) {
            if (!o["tag"].is_string()) _ctx.Fail("wrong value type (string expected)");
            obj.SetTag(o["tag"].get<std::string>());
        }
        _ctx.field = "layer";
        if (o.contains("layer")) {
            if (!o["layer"].is_number_integer()) _ctx.Fail("wrong value type (integer expected)");
            obj.SetLayer(o["layer"].get<int>());
        }
        _ctx.field = "active";
        if (o.contains("active")) {
            if (!o["active"].is_boolean()) _ctx.Fail("wrong value type (true or false expected)");
            obj.SetActive(o["active"].get<bool>());
        }
        Transform* t = obj.GetTransform();
        _ctx.field = "position";
        if (o.contains("position")) t->SetLocalPosition(ReadVec3(o["position"], _ctx));
        _ctx.field = "rotation";
        if (o.contains("rotation")) t->SetLocalEulerAngles(ReadVec3(o["rotation"], _ctx));
        _ctx.field = "scale";
        if (o.contains("scale")) t->SetLocalScale(ReadVec3(o["scale"], _ctx));
    }

    // Attaches a component of each listed type; their fields wait in _pending.
    void AttachComponents(const nlohmann::json& o, SceneObject& obj, const std::string& path) {
        _ctx.field = "components";
        if (!o.contains("components")) return;
        if (!o["components"].is_array()) _ctx.Fail("wrong value type (list expected)");
        for (const auto& cj : o["components"]) {
            _ctx.field = "type";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                _ctx.Fail("component entry needs a \"type\"");
            const std::string type = cj["type"].get<std::string>();
            const ComponentType* ct = ComponentRegistry::Get().Find(type);
            if (!ct) _ctx.Fail("unknown component type \"" + type + "\"");
            Component* raw = obj.Attach(ct->make());
            _pending.push_back({raw, &cj, ct, &obj, path});
        }
    }

    void ReadFields(const PendingComponent& p) {
        _ctx.objectPath = p.path;
        _ctx.self = p.owner;
        for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
            if (it.key() == "type") continue;
            _ctx.field = it.key();
            if (it.key() == "enabled") {  // every component's own flag, like "active" on objects
                if (!it.value().is_boolean()) _ctx.Fail("wrong value type (true or false expected)");
                p.component->SetEnabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo<Component>* f = p.type->FindField(it.key());
            if (!f) _ctx.Fail("unknown field of " + p.type->name);
            f->read(*p.component, AssetJson::View(it.value()), _ctx);
        }
    }

    AssetStore& _store;
    // Objects in a tree, its root included.
    static size_t ObjectsIn(const Transform& t) {
        size_t n = 1;
        for (int i = 0; i < t.ChildCount(); ++i) n += ObjectsIn(*t.GetChild(i));
        return n;
    }
    // A tree that fans out past the limit is refused as soon as it would pass it.
    void Count(size_t more) {
        _objects += more;
        if (_objects > AssetStore::MaxTreeObjects)
            _ctx.Fail("more than " + std::to_string(AssetStore::MaxTreeObjects) + " objects in one tree");
    }

    FieldReadContext _ctx;
    std::vector<PendingComponent> _pending;
    size_t _objects = 0;  // made so far, nested templates' objects included
};

}  // namespace

std::unique_ptr<SceneObject> AssetStore::BuildTree(const FieldValue& value, const std::string& file) {
    return TreeBuilder(*this, file).Build(AssetJson::Json(value));
}

const SceneObject& AssetStore::LoadTemplate(std::string_view path) {
    if (const std::shared_ptr<SceneObject> cached = _templates.Find(path)) return *cached;
    const std::string key(path);
    // `_loading` is the chain of templates now being built. If A nests B and B nests A, it holds A
    // and B when A is asked for again, and the load throws instead of recursing forever.
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end())
        throw ContentError("template \"" + key + "\" contains itself");
    _loading.push_back(key);
    // Removes the key on a throw as well; a key left behind would make the next attempt report
    // that the template contains itself. Nested loads remove theirs first, so the last entry is
    // this one.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{_loading};
    return *_templates.GetOrLoad(key, [&] {
        const nlohmann::json j = AssetJson::Load(path);
        return std::shared_ptr<SceneObject>(
            BuildTree(AssetJson::View(j), FileFor(path, ".json").lexically_relative(_root).string()));
    });
}

const SceneObject* AssetStore::TryLoadTemplate(std::string_view path) {
    try {
        // Catches std::exception, not just ContentError, so errors thrown by the JSON library also
        // end in nullptr.
        return &LoadTemplate(path);
    } catch (const std::exception& e) {
        Log::Error("{}", e.what());
        return nullptr;
    }
}

bool AssetStore::ReadTuning(const std::string& name, const TuningField& field) const {
    nlohmann::json j;
    if (!AssetJson::LoadTuning(name, j)) return false;
    const std::string file = "Tuning/" + name + ".json";
    if (!j.is_object()) {
        Log::Error("{}: a tuning asset is an object of fields; the defaults apply", file);
        return false;
    }
    FieldReadContext ctx;
    ctx.file = file;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.field = it.key();
        // The try sits inside the loop so one refused field does not stop the rest: with {"jump":
        // "high", "speed": 3} and two float fields, "jump" is logged and "speed" is still read.
        // The result is true even then.
        try {
            if (!field(it.key(), AssetJson::View(it.value()), ctx))
                Log::Warn("{}: unknown field \"{}\" ignored", file, it.key());
        } catch (const ContentError& e) {
            Log::Error("{}; the default stays", e.what());
        }
    }
    return true;
}

const Texture& AssetStore::LoadTexture(std::string_view path) {
    return *_textures.GetOrLoad(path, [&] {
        const fs::path file = FileFor(path, ".png");
        int w = 0, h = 0, n = 0;
        // The header first: its size decides what decoding would take.
        if (stbi_info(file.string().c_str(), &w, &h, &n) && (w > MaxTextureSide || h > MaxTextureSide))
            throw ContentError("texture \"" + std::string(path) + "\" is " + std::to_string(w) + "x" +
                               std::to_string(h) + " pixels, larger than " + std::to_string(MaxTextureSide) +
                               "x" + std::to_string(MaxTextureSide));
        stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (!data) throw ContentError("missing or unreadable texture \"" + std::string(path) + "\"");
        auto tex = std::make_shared<Texture>();
        tex->width = w;
        tex->height = h;
        tex->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
        tex->path = std::string(path);
        stbi_image_free(data);
        return tex;
    });
}

TextureSize AssetStore::ReadTextureSize(std::string_view path) const {
    const fs::path file = FileFor(path, ".png");
    int w = 0, h = 0, n = 0;
    if (!stbi_info(file.string().c_str(), &w, &h, &n))
        throw ContentError("missing or unreadable texture \"" + std::string(path) + "\"");
    return {w, h};
}

void AssetStore::BuildScene(const std::string& name) {
    const std::string path = "Scenes/" + name;
    const nlohmann::json j = AssetJson::Load(path);
    // `contains` is false for JSON that is not an object, so such a file also ends in this error.
    if (!j.contains("objects") || !j["objects"].is_array())
        throw ContentError(path + ".json: a scene needs an \"objects\" list");
    const std::string file = path + ".json";
    for (const auto& entry : j["objects"]) {
        // A scene entry may name the path of an object made earlier in the scene to be placed under.
        nlohmann::json oj = entry;
        Transform* parent = nullptr;
        if (oj.is_object() && oj.contains("parent")) {
            const std::string at = oj["parent"].is_string() ? oj["parent"].get<std::string>() : "";
            // Searches the running scene, so the parent's entry must stand earlier in the list.
            SceneObject* p = Engine::Get().Find(at);
            if (!p) throw ContentError(file + ": no object \"" + at + "\" to place an entry under");
            parent = p->GetTransform();
            // "parent" is not among the keys BuildTree accepts, hence the copy of the entry and
            // this erase. Inside "children" it stays an unknown key.
            oj.erase("parent");
        }
        std::unique_ptr<SceneObject> tree = BuildTree(AssetJson::View(oj), file);
        Engine::Get().Instantiate(*tree, parent);
    }
}

void AssetStore::ClearCache() {
    _templates.Clear();
    _textures.Clear();
}

}  // namespace vx
