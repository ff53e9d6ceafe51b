/*
 * Interns names in one shared table, a map from name to index beside a vector from index to name.
 * The built-in names are added at construction, so their position in the list is their id; a later
 * name takes the next index. Entries are not removed, so an id keeps its meaning.
 */
#include "platform/render/ShaderProperty.h"

#include <map>
#include <vector>

namespace vx {
namespace {

struct Table {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
    void Add(std::string_view n) {
        // The id is the vector's size before the push, so the map insert comes first: after the 15
        // built-in names, the next gets 15.
        ids.emplace(std::string(n), static_cast<int>(names.size()));
        names.emplace_back(n);
    }
    Table() {
        // Same order as the constants in the header.
        Add("_Color");
        Add("_MainTex");
        Add("_SrcBlend");
        Add("_DstBlend");
        Add("_ZWrite");
        Add("_Cull");
        Add("_Cutoff");
        Add("_Angle");
        Add("_TopColor");
        Add("_MidColor");
        Add("_BottomColor");
        Add("_Emission");
        Add("_ALPHATEST_ON");
        Add("_ALPHABLEND_ON");
        Add("_ALPHAPREMULTIPLY_ON");
    }
};

Table& Names() {
    static Table t;
    return t;
}

}  // namespace

int ShaderProperty::Id(std::string_view name) {
    Table& t = Names();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const int id = static_cast<int>(t.names.size());
    t.Add(name);
    return id;
}

int ShaderProperty::Find(std::string_view name) {
    const Table& t = Names();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? -1 : it->second;
}

const std::string& ShaderProperty::Name(int id) {
    static const std::string none;
    const Table& t = Names();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id)] : none;
}

}  // namespace vx
