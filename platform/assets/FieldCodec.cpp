/*
 * Checks the JSON type of a value before converting it. Fail throws, so the single-value readers
 * leave their target unchanged on a refusal, and a caller can keep its default.
 */
#include "platform/assets/FieldCodec.h"

namespace vx {

void ReadFloats(float* out, int n, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsArray() || static_cast<int>(j.Size()) != n)
        ctx.Fail("wrong value type (" + std::to_string(n) + " numbers expected)");
    for (int i = 0; i < n; ++i) {
        const FieldValue x = j.At(static_cast<size_t>(i));
        if (!x.IsNumber()) ctx.Fail("wrong value type (number expected)");
        // Written one by one: for [1, 2, "x"] the first two entries are already in `out` when the
        // third is refused.
        out[i] = x.GetFloat();
    }
}

void FieldCodec<float>::Read(float& v, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsNumber()) ctx.Fail("wrong value type (number expected)");
    v = j.GetFloat();
}

void FieldCodec<int>::Read(int& v, const FieldValue& j, FieldReadContext& ctx) {
    // FitsInt also covers the range, so 3000000000 is refused rather than wrapped.
    if (!j.FitsInt()) ctx.Fail("wrong value type (integer expected)");
    v = j.GetInt();
}

void FieldCodec<bool>::Read(bool& v, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsBool()) ctx.Fail("wrong value type (true or false expected)");
    v = j.GetBool();
}

void FieldCodec<std::string>::Read(std::string& v, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsString()) ctx.Fail("wrong value type (string expected)");
    v = j.GetString();
}

}  // namespace vx
