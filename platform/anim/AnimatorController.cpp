/*
 * Builds controllers from JSON and shares them through a cache, so animators using the same file
 * get one read-only object. Parsing runs in dependency order: parameters first, because states
 * refer to them by index, then the states with their clips, and last the links between states and
 * the default state. Names are turned into indices here, so playback follows those links without
 * lookups. A malformed value or unknown key throws a ContentError naming the source and the place.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <map>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"

namespace vx {
namespace {

using nlohmann::json;

AssetCache<const AnimatorController>& Cache() {
    static AssetCache<const AnimatorController> cache;
    return cache;
}

[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& why) {
    throw ContentError(source + ": " + where + ": " + why);
}

// The check is made on the float value, so a JSON number too large for a float, such as 1e39, is
// rejected as infinite.
float Number(const json& j, const std::string& source, const std::string& where) {
    if (!j.is_number() || !std::isfinite(j.get<float>())) Fail(source, where, "finite number expected");
    return j.get<float>();
}

std::string String(const json& j, const std::string& source, const std::string& where) {
    if (!j.is_string() || j.get<std::string>().empty()) Fail(source, where, "non-empty string expected");
    return j.get<std::string>();
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    AssetStore& store = AssetStore::Get();
    // The cache key is the resolved file rather than the path text as given.
    const std::string file = store.FileFor(path, ".json").string();
    return Cache().GetOrLoad(file, [&] {
        const json j = AssetJson::Load(path);
        // The result becomes const at this point; once cached it is shared, so it must not change.
        // Per-animator values such as parameters are copied out by Animator.
        return std::shared_ptr<const AnimatorController>(FromJson(AssetJson::View(j), std::string(path)));
    });
}

void AnimatorController::ClearCache() {
    Cache().Clear();
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const FieldValue& value,
                                                                 std::string source) {
    const json& j = AssetJson::Json(value);
    if (!j.is_object()) Fail(source, "controller", "JSON object expected");
    auto c = std::make_shared<AnimatorController>();
    c->_path = std::move(source);
    // `source` has been moved from, so every later message has to use this reference.
    const std::string& src = c->_path;
    // Unknown keys are errors, so a misspelt optional key fails instead of silently leaving its
    // default.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "defaultState" && it.key() != "parameters" && it.key() != "states")
            Fail(src, it.key(), "unknown controller key");

    if (j.contains("parameters")) {
        const json& p = j["parameters"];
        if (!p.is_object()) Fail(src, "parameters", "object of name: value expected");
        // The JSON library iterates object keys in sorted order, so indices follow the names and
        // not the file: "b" written before "a" still gives "a" index 0.
        for (auto it = p.begin(); it != p.end(); ++it)
            c->_parameters.push_back({it.key(), Number(*it, src, "parameters." + it.key())});
    }

    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        Fail(src, "states", "non-empty list expected");
    const json& states = j["states"];
    // Follow-up names are held back until all states exist, because a state may name one that
    // comes later in the list, or itself.
    std::vector<std::string> nextNames(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        const json& s = states[i];
        if (!s.is_object()) Fail(src, where, "state must be an object");
        State st;
        for (auto it = s.begin(); it != s.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = where + "." + key;
            if (key == "name") {
                st.name = String(*it, src, at);
            } else if (key == "clip") {
                const std::string clip = String(*it, src, at);
                try {
                    st.clip = AnimationClip::Load(clip);
                } catch (const ContentError& e) {
                    // Rethrown with the controller and state position in front, so the message
                    // shows which reference led to the failing clip.
                    Fail(src, at, e.what());
                }
            } else if (key == "speed") {
                st.speed = Number(*it, src, at);
            } else if (key == "speedParameter") {
                // Works only because the parameters were read before the states.
                st.speedParameter = c->FindParameter(String(*it, src, at));
                if (st.speedParameter < 0) Fail(src, at, "no parameter \"" + it->get<std::string>() + "\"");
            } else if (key == "next") {
                nextNames[i] = String(*it, src, at);
            } else if (key == "exitTime") {
                st.exitTime = Number(*it, src, at);
            } else if (key == "transition") {
                st.transition = Number(*it, src, at);
                if (st.transition < 0.f) Fail(src, at, "below 0");
            } else {
                Fail(src, at, "unknown state key");
            }
        }
        if (st.name.empty()) Fail(src, where + ".name", "missing");
        // The state is not in the list yet, so a match can only be an earlier one with the same
        // name.
        if (c->FindState(st.name) >= 0) Fail(src, where + ".name", "a second state \"" + st.name + "\"");
        // All states add to one shared target list, so an animator binds once per controller and
        // each state's `curveTargets` refers to that binding. This has to come before the state is
        // moved into the list.
        if (st.clip) AnimationBinding::AddClip(*st.clip, c->_targets, st.curveTargets);
        c->_states.push_back(std::move(st));
    }
    for (size_t i = 0; i < nextNames.size(); ++i) {
        if (nextNames[i].empty()) continue;
        c->_states[i].next = c->FindState(nextNames[i]);
        if (c->_states[i].next < 0)
            Fail(src, "states[" + std::to_string(i) + "].next", "no state \"" + nextNames[i] + "\"");
    }
    // The key is optional; without it `_defaultState` keeps its initial value.
    if (j.contains("defaultState")) {
        const std::string name = String(j["defaultState"], src, "defaultState");
        c->_defaultState = c->FindState(name);
        if (c->_defaultState < 0) Fail(src, "defaultState", "no state \"" + name + "\"");
    }
    return c;
}

// An exact, case-sensitive search from the front. FromJson also calls it while the list is still
// growing, when it sees just the states added so far.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace vx
