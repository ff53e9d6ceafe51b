/*
 * Answers type questions about one parsed JSON value and reads it out, keeping nlohmann::json out
 * of the public header. Each query goes through J to reach the json value behind a view, and
 * children come back as new views made by AssetJson. The getters do not test the kind themselves;
 * nlohmann throws when it does not match.
 */
#include "platform/assets/FieldValue.h"

#include <climits>

#include "platform/assets/AssetJson.h"

namespace vx {
namespace {

const nlohmann::json& J(const FieldValue& v) {
    return AssetJson::Json(v);
}

// Static because a view holds only a pointer, which must stay valid after Member returns.
const nlohmann::json s_null;  // what an absent member reads as

}  // namespace

bool FieldValue::IsNull() const {
    return J(*this).is_null();
}
bool FieldValue::IsBool() const {
    return J(*this).is_boolean();
}
bool FieldValue::IsNumber() const {
    return J(*this).is_number();
}
bool FieldValue::IsInteger() const {
    return J(*this).is_number_integer();
}
bool FieldValue::FitsInt() const {
    const nlohmann::json& j = J(*this);
    // The parser stores non-negative whole numbers as unsigned, so 3000000000 is rejected here.
    // Read as int64_t, a value above INT64_MAX could turn negative.
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    return j.is_number_integer() && j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX;
}
bool FieldValue::IsString() const {
    return J(*this).is_string();
}
bool FieldValue::IsArray() const {
    return J(*this).is_array();
}
bool FieldValue::IsObject() const {
    return J(*this).is_object();
}

size_t FieldValue::Size() const {
    const nlohmann::json& j = J(*this);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

FieldValue FieldValue::At(size_t i) const {
    return AssetJson::View(J(*this)[i]);
}

bool FieldValue::Contains(std::string_view key) const {
    const nlohmann::json& j = J(*this);
    return j.is_object() && j.find(key) != j.end();
}

FieldValue FieldValue::Member(std::string_view key) const {
    const nlohmann::json& j = J(*this);
    if (!j.is_object()) return AssetJson::View(s_null);
    auto it = j.find(key);
    return AssetJson::View(it == j.end() ? s_null : *it);
}

// `fn` is the caller's functor as a bare pointer and `call` casts it back, so the header template
// needs no json type.
void FieldValue::EachMember(void* fn, void (*call)(void*, std::string_view, const FieldValue&)) const {
    const nlohmann::json& j = J(*this);
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) call(fn, it.key(), AssetJson::View(it.value()));
}

float FieldValue::GetFloat() const {
    return J(*this).get<float>();
}
int FieldValue::GetInt() const {
    return J(*this).get<int>();
}
bool FieldValue::GetBool() const {
    return J(*this).get<bool>();
}
std::string FieldValue::GetString() const {
    return J(*this).get<std::string>();
}

}  // namespace vx
