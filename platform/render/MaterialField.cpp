/*
 * Fills a material field according to the JSON type of its value: null clears it, a string loads
 * the shared asset, and an array or object builds a new material.
 */
#include "platform/render/MaterialField.h"

#include "platform/assets/AssetJson.h"

namespace vx {

void FieldCodec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v, const FieldValue& value,
                                                 FieldReadContext& ctx) {
    const nlohmann::json& j = AssetJson::Json(value);
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string() && !j.is_array() && !j.is_object())
        ctx.Fail("wrong value type (material path, colour or object expected)");
    std::string why;
    try {
        if (j.is_string())
            v = Material::Load(j.get<std::string>());
        else if (j.is_array())
            v = Material::FromJson(AssetJson::View(nlohmann::json{{"color", j}}), ctx.file);
        else
            v = Material::FromJson(value, ctx.file);
        return;
    } catch (const ContentError& e) {
        why = e.what();
    }
    // Reports the material's error through the field context, after the handler has ended.
    ctx.Fail(why);
}

}  // namespace vx
