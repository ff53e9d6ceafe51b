/*
 * Loads the level colour palette once and blends random rival colours from it. The registered
 * fields send each list of the tuning asset through a reader that reports malformed entries with
 * ctx.Fail. The instance is created on the first inst() call and dropped when the run starts
 * afresh, so the next call loads it again.
 */
#include "race/LevelColorSetting.h"

#include <algorithm>

#include "platform/assets/AssetStore.h"
#include "platform/assets/TuningType.h"
#include "platform/core/ContentError.h"
#include "platform/core/Random.h"
#include "platform/core/RunState.h"

namespace {

std::unique_ptr<LevelColorSetting> s_inst;
// The variable exists for the sake of its initialiser, which registers the reset. A reference from
// inst() must not be kept across such a start.
[[maybe_unused]] const bool s_afresh = vx::RunState::OnStartAfresh([] { s_inst.reset(); });

}  // namespace

void ThrowPaletteIndex(const char* name, int i, size_t count) {
    throw vx::ContentError("LevelColorSetting." + std::string(name) + " has no entry " + std::to_string(i) +
                           " (" + std::to_string(count) + " entries in Tuning/LevelColorSetting)");
}

namespace {

// A palette colour is [r, g, b] or [r, g, b, a]; alpha defaults to 1.
glm::vec4 ReadColor(const vx::FieldValue& j, vx::FieldReadContext& ctx) {
    if (!j.IsArray() || j.Size() < 3) ctx.Fail("a colour is [r, g, b, a]");
    glm::vec4 c(1.f);
    // The bound of 4 ignores extra values: [0.2, 0.4, 0.6] gives (0.2, 0.4, 0.6, 1), and a fifth
    // number changes nothing.
    for (size_t i = 0; i < std::min<size_t>(j.Size(), 4); ++i) {
        if (!j.At(i).IsNumber()) ctx.Fail("a colour is [r, g, b, a]");
        c[static_cast<int>(i)] = j.At(i).GetFloat();
    }
    return c;
}

void ReadColors(std::vector<glm::vec4>& out, const vx::FieldValue& j, vx::FieldReadContext& ctx) {
    if (!j.IsArray()) ctx.Fail("wrong value type (list expected)");
    out.clear();
    for (size_t i = 0; i < j.Size(); ++i) out.push_back(ReadColor(j.At(i), ctx));
}

void ReadSkyColors(std::vector<SkyColor>& out, const vx::FieldValue& j, vx::FieldReadContext& ctx) {
    if (!j.IsArray()) ctx.Fail("wrong value type (list expected)");
    out.clear();
    for (size_t i = 0; i < j.Size(); ++i) {
        const vx::FieldValue s = j.At(i);
        if (!s.Contains("TopColor") || !s.Contains("BottomColor"))
            ctx.Fail("a sky colour is {\"TopColor\": [r, g, b, a], \"BottomColor\": [r, g, b, a]}");
        out.push_back({ReadColor(s.Member("TopColor"), ctx), ReadColor(s.Member("BottomColor"), ctx)});
    }
}

}  // namespace

VX_REGISTER_TUNING(LevelColorSetting, "LevelColorSetting", [](vx::FieldList<LevelColorSetting>& f) {
    f.Field("RoadColorList", &LevelColorSetting::RoadColorList, ReadColors)
        .Field("FogColorList", &LevelColorSetting::FogColorList, ReadColors)
        .Field("SkyColorList", &LevelColorSetting::SkyColorList, ReadSkyColors)
        .Field("PlayerColorList", &LevelColorSetting::PlayerColorList, ReadColors);
});

LevelColorSetting& LevelColorSetting::inst() {
    if (s_inst) return *s_inst;
    s_inst = std::make_unique<LevelColorSetting>();
    vx::AssetStore::Get().LoadTuning(*s_inst);
    return *s_inst;
}

// Both draws may hit the same entry, which then comes back unchanged. Alpha is blended like the
// other channels: 0.2 and 1.0 at t = 0.25 give 0.4. With an empty list At throws, whatever index
// was drawn.
glm::vec4 LevelColorSetting::RandomColor() const {
    const int n = static_cast<int>(PlayerColorList.size());
    const glm::vec4& a = At(PlayerColorList, vx::Random::Range(0, n), "PlayerColorList");
    const glm::vec4& b = At(PlayerColorList, vx::Random::Range(0, n), "PlayerColorList");
    const float t = vx::Random::Range(0.f, 1.f);
    return a + (b - a) * t;
}
