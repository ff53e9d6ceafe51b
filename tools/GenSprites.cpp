// Rasterizes the UI's vector sprites (one SVG per sprite, listed in sprites.json with its atlas name,
// size in pixels and 9-slice border) and packs them into the UI atlas: UI/Atlas.png and its sprite
// table UI/Atlas.json under the assets folder. Deterministic: the same sources give the same bytes.
// Usage: GenSprites <source-dir> <out-assets-dir>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int AtlasWidth = 2048;
constexpr int AtlasMaxHeight = 2048;
/// Extruded edge pixels around each sprite, so that bilinear filtering never reaches a neighbour.
constexpr int Padding = 2;
/// Passes that spread colour into fully transparent pixels, so their edges filter to their own colour.
constexpr int BleedPasses = 4;

struct Picture {
    std::string name;
    std::string file;
    int w = 0, h = 0;
    bool hasBorder = false;
    std::array<int, 4> border{};  // left, bottom, right, top
    std::vector<uint8_t> rgba;    // straight alpha
    int x = 0, y = 0;             // top-left in the atlas
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// Renders `svg` into a w x h picture, the document's view box fitted to it, in straight-alpha RGBA.
std::vector<uint8_t> Rasterize(const std::string& svg, const std::string& file, int w, int h) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        const std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(file + ": " + why);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(w), double(h)};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!ok) {
        const std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        throw std::runtime_error(file + ": " + why);
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Cairo keeps premultiplied native-endian ARGB; the UI pass blends straight alpha.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* o = &out[(size_t(y) * w + x) * 4];
            o[3] = uint8_t(a);
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                o[c] = uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
            }
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

/// Gives fully transparent pixels next to drawn ones the mean colour of their drawn neighbours (alpha
/// stays 0), so a filtered edge fades to the sprite's own colour instead of to black.
void BleedColour(std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> known(size_t(w) * h);
    for (size_t i = 0; i < known.size(); ++i) known[i] = rgba[i * 4 + 3] > 0;
    for (int pass = 0; pass < BleedPasses; ++pass) {
        std::vector<uint8_t> next = known;
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = size_t(ny) * w + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += rgba[j * 4 + c];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = uint8_t((sum[c] + n / 2) / n);
                next[i] = 1;
                changed = true;
            }
        known.swap(next);
        if (!changed) break;
    }
}

std::vector<Picture> ReadManifest(const fs::path& dir) {
    const json manifest = json::parse(Slurp(dir / "sprites.json"));
    std::vector<Picture> list;
    for (const auto& e : manifest.at("sprites")) {
        Picture p;
        p.name = e.at("name").get<std::string>();
        // The file is named after the sprite: "UI/Texture/Coin" is drawn in Coin.svg.
        p.file = p.name.substr(p.name.find_last_of('/') + 1) + ".svg";
        p.w = e.at("size").at(0).get<int>();
        p.h = e.at("size").at(1).get<int>();
        if (p.w <= 0 || p.h <= 0) throw std::runtime_error(p.name + ": size must be positive");
        if (auto b = e.find("border"); b != e.end()) {
            p.hasBorder = true;
            for (int k = 0; k < 4; ++k) p.border[size_t(k)] = b->at(size_t(k)).get<int>();
            if (p.border[0] + p.border[2] > p.w || p.border[1] + p.border[3] > p.h)
                throw std::runtime_error(p.name + ": border larger than the sprite");
        }
        for (const auto& q : list)
            if (q.name == p.name) throw std::runtime_error(p.name + ": listed twice");
        list.push_back(std::move(p));
    }
    return list;
}

/// Shelf packing, tallest first: returns the atlas height used.
int Pack(std::vector<Picture>& list) {
    std::vector<Picture*> order;
    for (auto& p : list) order.push_back(&p);
    std::sort(order.begin(), order.end(), [](const Picture* a, const Picture* b) {
        if (a->h != b->h) return a->h > b->h;
        if (a->w != b->w) return a->w > b->w;
        return a->name < b->name;
    });
    int x = 0, y = 0, shelf = 0;
    for (Picture* p : order) {
        const int cw = p->w + 2 * Padding, ch = p->h + 2 * Padding;
        if (cw > AtlasWidth) throw std::runtime_error(p->name + ": wider than the atlas");
        if (x + cw > AtlasWidth) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        p->x = x + Padding;
        p->y = y + Padding;
        x += cw;
        shelf = std::max(shelf, ch);
    }
    const int height = (y + shelf + 3) / 4 * 4;
    if (height > AtlasMaxHeight) throw std::runtime_error("the sprites do not fit a 2048 x 2048 atlas");
    return height;
}

/// Copies each sprite into the atlas with its edge pixels repeated over the padding.
std::vector<uint8_t> Compose(const std::vector<Picture>& list, int height) {
    std::vector<uint8_t> atlas(size_t(AtlasWidth) * height * 4, 0);
    for (const auto& p : list)
        for (int dy = -Padding; dy < p.h + Padding; ++dy)
            for (int dx = -Padding; dx < p.w + Padding; ++dx) {
                const int sx = std::clamp(dx, 0, p.w - 1), sy = std::clamp(dy, 0, p.h - 1);
                const uint8_t* s = &p.rgba[(size_t(sy) * p.w + sx) * 4];
                uint8_t* d = &atlas[(size_t(p.y + dy) * AtlasWidth + (p.x + dx)) * 4];
                std::copy(s, s + 4, d);
            }
    return atlas;
}

/// The sprite table, one sprite a line in name order so that a change reads well in a diff.
std::string Table(std::vector<Picture> list) {
    std::sort(list.begin(), list.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
    std::string out = "{\n  \"sprites\": {\n";
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& p = list[i];
        out += "    " + json(p.name).dump() + ": {\"rect\": [" + std::to_string(p.x) + ", " +
               std::to_string(p.y) + ", " + std::to_string(p.w) + ", " + std::to_string(p.h) + "]";
        if (p.hasBorder)
            out += ", \"border\": [" + std::to_string(p.border[0]) + ", " + std::to_string(p.border[1]) +
                   ", " + std::to_string(p.border[2]) + ", " + std::to_string(p.border[3]) + "]";
        out += i + 1 < list.size() ? "},\n" : "}\n";
    }
    out += "  }\n}\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: GenSprites <source-dir> <out-assets-dir>\n";
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path outDir = fs::path(argv[2]) / "UI";
    try {
        std::vector<Picture> list = ReadManifest(source);
        for (auto& p : list) {
            p.rgba = Rasterize(Slurp(source / p.file), p.file, p.w, p.h);
            BleedColour(p.rgba, p.w, p.h);
        }
        const int height = Pack(list);
        const std::vector<uint8_t> atlas = Compose(list, height);
        fs::create_directories(outDir);
        stbi_write_png_compression_level = 9;
        const std::string png = (outDir / "Atlas.png").string();
        if (!stbi_write_png(png.c_str(), AtlasWidth, height, 4, atlas.data(), AtlasWidth * 4))
            throw std::runtime_error("cannot write " + png);
        std::ofstream(outDir / "Atlas.json", std::ios::binary) << Table(list);
        std::cout << list.size() << " sprites in a " << AtlasWidth << " x " << height << " atlas\n";
    } catch (const std::exception& e) {
        std::cerr << "GenSprites: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
