// GenRacers, one section of it (see tools/racers/Racers.h).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/racers/Racers.h"

namespace racers {

// ---------------------------------------------------------------------------------------------------------
// Numbers and text

/// Rounds to 4 decimals so that the files stay short and readable; never writes -0.
double R(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
}

json Vec(V v) {
    return json::array({R(v.x), R(v.y), R(v.z)});
}
json Vec2(double a, double b) {
    return json::array({R(a), R(b)});
}
json Col(Rgb c, double a) {
    return json::array({R(c.r), R(c.g), R(c.b), R(a)});
}

/// A value printed on one line: numbers, strings, short lists of them and small objects made of them.
bool OneLine(const json& j) {
    if (j.is_primitive()) return true;
    if (j.size() > 24) return false;
    for (const auto& e : j) {
        if (e.is_primitive()) continue;
        if (!e.is_array() || e.size() > 5) return false;
        for (const auto& x : e)
            if (!x.is_primitive()) return false;
    }
    return j.dump().size() <= 200;
}

/// Indented JSON in which every small value (a vector, a key, a mesh part) stays on one line.
void Print(std::string& out, const json& j, int depth) {
    if (OneLine(j)) {
        out += j.dump();
        return;
    }
    const std::string pad(static_cast<size_t>(depth + 1), ' ');
    const bool obj = j.is_object();
    out += obj ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        if (obj) out += json(it.key()).dump() + ": ";
        Print(out, it.value(), depth + 1);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(depth), ' ') + (obj ? "}" : "]");
}

int written = 0;

void Write(const fs::path& root, const std::string& assetPath, const json& j) {
    const fs::path file = root / (assetPath + ".json");
    fs::create_directories(file.parent_path());
    std::string text;
    Print(text, j, 0);
    text += "\n";
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "GenRacers: cannot write " << file << "\n";
        std::exit(1);
    }
    ++written;
}

}  // namespace racers
