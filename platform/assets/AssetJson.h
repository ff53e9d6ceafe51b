// Private to vx_platform. The asset store's parsed JSON, for platform sources and tests only.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/assets/FieldValue.h"

namespace vx {

/// JSON access to the asset store: parsed files and views of their values.
class AssetJson {
public:
    /// Parsed JSON asset at `path` ("Prefabs/Player" is assets/Prefabs/Player.json); ContentError when
    /// missing or malformed.
    static nlohmann::json Load(std::string_view path);
    /// Tuning asset "Tuning/<name>": false when there is none or it is malformed (logged once).
    static bool LoadTuning(std::string_view name, nlohmann::json& out);
    /// A view of `j`, valid while `j` lives.
    static FieldValue View(const nlohmann::json& j) { return FieldValue(&j); }
    /// The value a view shows.
    static const nlohmann::json& Json(const FieldValue& v) {
        return *static_cast<const nlohmann::json*>(v._json);
    }
};

}  // namespace vx
