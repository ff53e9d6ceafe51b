// Private to vx_platform. The asset store's parsed JSON, for platform sources and tests only.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/assets/FieldValue.h"

namespace vx {

/// JSON access to the asset store: parsed files and views of their values.
class AssetJson {
public:
    /// Deepest nesting of arrays and objects an asset may have (the deepest shipped rig is 23).
    static constexpr int MaxDepth = 128;
    /// Most elements one array of an asset may hold.
    static constexpr size_t MaxArray = size_t{1} << 20;
    /// Parses `text` of `file` (named in errors); ContentError when malformed, nested deeper than
    /// MaxDepth or holding an array longer than MaxArray.
    static nlohmann::json Parse(std::string_view text, const std::string& file);
    /// Parsed JSON asset at `path` ("Prefabs/Player" is assets/Prefabs/Player.json), the caller's copy;
    /// ContentError naming the path when refused or missing, naming the file when malformed.
    static nlohmann::json Load(std::string_view path);
    /// Fills `out` from tuning asset "Tuning/<name>" and returns true; false with `out` untouched when
    /// there is none or its path is refused (silent), or it is malformed (one error logged).
    static bool LoadTuning(std::string_view name, nlohmann::json& out);
    /// A view of `j`, valid while `j` lives; it does not own `j`.
    static FieldValue View(const nlohmann::json& j) { return FieldValue(&j); }
    /// The value a view shows, valid as long as the view's document.
    static const nlohmann::json& Json(const FieldValue& v) {
        return *static_cast<const nlohmann::json*>(v._json);
    }
};

}  // namespace vx
