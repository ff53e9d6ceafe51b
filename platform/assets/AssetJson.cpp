/*
 * Turns asset files into JSON trees and refuses text that is malformed, too deep or too long in an
 * array. Load finds and reads the file, then hands its text to Parse, which checks the shape
 * before the parser builds anything. Failures travel as ContentError; LoadTuning catches it and
 * turns it into a logged false.
 */
#include "platform/assets/AssetJson.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"

namespace vx {

namespace {

// One linear pass over the text before parsing: a file nested thousands deep would overflow the stack of
// every recursive reader after the parser, and a huge array would cost far more than its size in the tree.
void CheckShape(std::string_view text, const std::string& file) {
    std::vector<size_t> counts;  // per open bracket: commas so far (counted in arrays only)
    std::vector<bool> isArray;
    bool inString = false, escaped = false;
    // Brackets and commas within a string are skipped, and an escaped quote does not end it: in
    // "a\"[" the bracket is still text.
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // The test comes before the push, so 128 open levels pass and the 129th throws.
                if (static_cast<int>(isArray.size()) >= AssetJson::MaxDepth)
                    throw ContentError(file + ": nested deeper than " + std::to_string(AssetJson::MaxDepth) +
                                       " levels");
                isArray.push_back(c == '[');
                counts.push_back(0);
                break;
            case ']':
            case '}':
                // A stray closer is ignored and bracket kinds are not matched here; the parser
                // reports both as malformed.
                if (!isArray.empty()) {
                    isArray.pop_back();
                    counts.pop_back();
                }
                break;
            case ',':
                // Commas number one less than elements: 1048576 elements have 1048575 commas and
                // pass, and one more comma throws.
                if (!isArray.empty() && isArray.back() && ++counts.back() >= AssetJson::MaxArray)
                    throw ContentError(file + ": an array holds more than " +
                                       std::to_string(AssetJson::MaxArray) + " elements");
                break;
            default:
                break;
        }
    }
}

}  // namespace

nlohmann::json AssetJson::Parse(std::string_view text, const std::string& file) {
    CheckShape(text, file);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file + ": malformed JSON: " + e.what());
    }
}

nlohmann::json AssetJson::Load(std::string_view path) {
    const std::filesystem::path file = AssetStore::Get().FileFor(path, ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError("missing asset \"" + std::string(path) + "\" (" + file.string() + ")");
    std::ostringstream text;
    // An empty file adds no text and so ends as malformed JSON in Parse.
    text << in.rdbuf();
    if (in.bad()) throw ContentError(file.string() + ": read error");
    return Parse(std::move(text).str(), file.string());
}

bool AssetJson::LoadTuning(std::string_view name, nlohmann::json& out) {
    const std::string path = "Tuning/" + std::string(name);
    if (!AssetStore::Get().Exists(path)) return false;
    try {
        // A throw from Load comes before the assignment, which is what keeps `out` untouched.
        out = Load(path);
        return true;
    } catch (const ContentError& e) {
        Log::Error("{}", e.what());
        return false;
    }
}

}  // namespace vx
