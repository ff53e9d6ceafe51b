/*
 * Builds triangle meshes from basic shapes, from lists of transformed parts or from JSON assets.
 * The shape builders push vertices, index them through Grid or by hand, and finish by computing
 * the bounds. Positions, normals, uvs, colors and bones run in parallel, one entry per vertex, and
 * the built shapes wind counter-clockwise seen from outside. FromParts and Load put finished
 * meshes in one cache, where key prefixes keep the two sources apart, and hand them out as shared
 * const meshes.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetJson.h"
#include "platform/core/ContentError.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshPart.h"

namespace vx {
namespace {

constexpr float Pi = 3.14159265358979f;

AssetCache<const Mesh>& Cache() {
    static AssetCache<const Mesh> c;
    return c;
}

template <class T>
void GrowFor(std::vector<T>& v, size_t extra) {
    // Example: a full array of 24 that gains 24 at a time reserves 48, then 96, and the fourth
    // batch fits without another move.
    const size_t need = v.size() + extra;
    if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
}

}  // namespace

// Both counts are extra room on top of what the mesh already holds, not totals.
void Mesh::Reserve(size_t vertices, size_t indexCount) {
    positions.reserve(positions.size() + vertices);
    normals.reserve(normals.size() + vertices);
    uvs.reserve(uvs.size() + vertices);
    colors.reserve(colors.size() + vertices);
    bones.reserve(bones.size() + vertices);
    indices.reserve(indices.size() + indexCount);
}

// Adds one entry to each of the five vertex arrays so that they stay equally long; colour starts
// white and bone at 0.
void Mesh::Push(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    colors.emplace_back(1.f);
    bones.push_back(0);
}

// Quads between (rows + 1) rows of (cols + 1) vertices just pushed, rows running down the surface and
// columns around it; a pole row has all its vertices in one point, so half of its quads are dropped.
void Mesh::Grid(int cols, int rows, bool skipTopDegenerate, bool skipBottomDegenerate) {
    // The start is counted back from the end of the array, so Grid must run before any further
    // vertices, such as caps, are pushed. The extra column repeats the first one so that u can
    // reach 1 at the seam.
    const uint32_t base =
        static_cast<uint32_t>(positions.size()) - static_cast<uint32_t>((cols + 1) * (rows + 1));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // a and b are neighbours in the upper row, d and e lie below them.
            const uint32_t a = base + static_cast<uint32_t>(r * (cols + 1) + c);
            const uint32_t b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(cols + 1);
            const uint32_t e = d + 1;
            // In a top pole row a and b are the same point, so triangle a, b, d would have no
            // area; in a bottom pole row the same holds for e and d.
            if (!(skipTopDegenerate && r == 0)) indices.insert(indices.end(), {a, b, d});
            if (!(skipBottomDegenerate && r == rows - 1)) indices.insert(indices.end(), {b, e, d});
        }
}

Mesh Mesh::Box(const glm::vec3& size) {
    Mesh m;
    // Corners are not shared between faces, because each face needs its own normal: 6 x 4 vertices
    // and 6 x 6 indices.
    m.Reserve(24, 36);
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 n, u, v;
    };
    // u x v = n, so (-u-v, +u-v, +u+v, -u+v) runs counter-clockwise seen from outside.
    const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        const float su[4] = {-1, 1, 1, -1};
        const float sv[4] = {-1, -1, 1, 1};
        // For size (2, 4, 6), h is (1, 2, 3). The first corner of the +X face is n - u - v = (1,
        // -1, 1), scaled to (1, -2, 3), with uv (0, 0).
        for (int i = 0; i < 4; ++i)
            m.Push((f.n + su[i] * f.u + sv[i] * f.v) * h, f.n, {(su[i] + 1) * 0.5f, (sv[i] + 1) * 0.5f});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.RecalculateBounds();
    return m;
}

// Lies flat in XZ facing up, so size.y is its length along Z. Fewer than one segment counts as
// one.
Mesh Mesh::Plane(const glm::vec2& size, int segments) {
    Mesh m;
    const int n = std::max(1, segments);
    m.Reserve(static_cast<size_t>((n + 1) * (n + 1)), static_cast<size_t>(n * n * 6));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            // Centred on the origin: with size.x = 10 and two segments, x runs -5, 0, 5.
            m.Push({(u - 0.5f) * size.x, 0.f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1;
            const uint32_t d = a + static_cast<uint32_t>(n + 1), e = d + 1;
            // Going along Z first and then X makes the cross product point to +Y, which is the
            // upward front face.
            m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
        }
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    Mesh m;
    // Three columns and two rows are the least that enclose a volume, so smaller arguments are
    // raised.
    const int cols = std::max(3, segments), rows = std::max(2, rings);
    m.Reserve(static_cast<size_t>((cols + 1) * (rows + 1)), static_cast<size_t>(cols * rows * 6));
    for (int r = 0; r <= rows; ++r) {
        const float th = Pi * static_cast<float>(r) / rows;
        for (int c = 0; c <= cols; ++c) {
            const float ph = 2 * Pi * static_cast<float>(c) / cols;
            // Poles are exact points so that welding closes the fans there.
            const float s = (r == 0 || r == rows) ? 0.f : std::sin(th);
            const float y = r == 0 ? 1.f : (r == rows ? -1.f : std::cos(th));
            const glm::vec3 n(s * std::cos(ph), y, s * std::sin(ph));
            // n has unit length, so it serves both as the normal and, times radius, as the
            // position. v falls from 1 at the top pole to 0 at the bottom.
            m.Push(n * radius, n, {static_cast<float>(c) / cols, 1.f - static_cast<float>(r) / rows});
        }
    }
    // Both end rows are poles, so each loses one triangle per column: 8 segments and 4 rings give
    // 64 - 16 = 48 triangles.
    m.Grid(cols, rows, true, true);
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    Mesh m;
    const int cols = std::max(3, segments);
    const float hy = height * 0.5f;
    m.Reserve(static_cast<size_t>((cols + 1) * 4 + 2), static_cast<size_t>(cols * 12));
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= cols; ++c) {
            // The modulo gives the last column exactly the angle of the first, so both seam edges
            // have identical positions while u still runs from 0 to 1.
            const float ph = 2 * Pi * static_cast<float>(c % cols) / cols;
            const glm::vec3 n(std::cos(ph), 0.f, std::sin(ph));
            m.Push(n * radius + glm::vec3(0, r == 0 ? hy : -hy, 0), n,
                   {static_cast<float>(c) / cols, r == 0 ? 1.f : 0.f});
        }
    // Has to come before the caps, whose vertices would shift the start that Grid works out.
    m.Grid(cols, 1, false, false);
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? hy : -hy;
        const glm::vec3 n(0, cap == 0 ? 1.f : -1.f, 0);
        const uint32_t centre = static_cast<uint32_t>(m.positions.size());
        // The caps get their own centre and rim vertices because their normals point straight up
        // or down, not outwards like those of the side.
        m.Push({0, y, 0}, n, {0.5f, 0.5f});
        for (int c = 0; c < cols; ++c) {
            const float ph = 2 * Pi * static_cast<float>(c) / cols;
            m.Push({std::cos(ph) * radius, y, std::sin(ph) * radius}, n,
                   {0.5f + 0.5f * std::cos(ph), 0.5f + 0.5f * std::sin(ph)});
        }
        for (int c = 0; c < cols; ++c) {
            const uint32_t i0 = centre + 1 + static_cast<uint32_t>(c);
            // Wraps the last triangle back to the first rim vertex, so the cap needs no repeated
            // seam vertex.
            const uint32_t i1 = centre + 1 + static_cast<uint32_t>((c + 1) % cols);
            // Growing angles run from +X to +Z, which is clockwise seen from above, so the top cap
            // swaps its rim corners and the bottom cap does not.
            if (cap == 0)
                m.indices.insert(m.indices.end(), {centre, i1, i0});
            else
                m.indices.insert(m.indices.end(), {centre, i0, i1});
        }
    }
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int ringsPerCap) {
    Mesh m;
    const int cols = std::max(3, segments), caps = std::max(1, ringsPerCap);
    // Height includes both caps: radius 0.5 and height 2 give hc = 0.5. A height below two radii
    // leaves no straight part, and the result is a sphere.
    const float hc = std::max(0.f, height * 0.5f - radius);  // half the straight part
    const int rows = caps * 2 + 1;                           // the straight part is one row of quads
    const float total = 2 * hc + Pi * radius;                // arc length pole to pole, for v
    m.Reserve(static_cast<size_t>((cols + 1) * (rows + 1)), static_cast<size_t>(cols * rows * 6));
    for (int r = 0; r <= rows; ++r) {
        const bool top = r <= caps;
        // With caps = 4 there are rows 0 to 9, and r = 4 and r = 5 both get k = 4, which is 90
        // degrees. Their offsets +hc and -hc then span the straight part.
        const int k = top ? r : r - 1;  // the equator appears twice, once per cap
        const float th = 0.5f * Pi * static_cast<float>(k) / caps;
        const float s = (r == 0 || r == rows) ? 0.f : std::sin(th);
        const float y = r == 0 ? 1.f : (r == rows ? -1.f : std::cos(th));
        const float off = top ? hc : -hc;
        // Rows of the lower cap add the length of the straight part, so v follows the real
        // surface. For radius 0.5, height 2 the equators get v of about 0.69 and 0.31.
        const float arc = top ? th * radius : th * radius + 2 * hc;
        for (int c = 0; c <= cols; ++c) {
            const float ph = 2 * Pi * static_cast<float>(c % cols) / cols;
            const glm::vec3 n(s * std::cos(ph), y, s * std::sin(ph));
            m.Push(n * radius + glm::vec3(0, off, 0), n, {static_cast<float>(c) / cols, 1.f - arc / total});
        }
    }
    m.Grid(cols, rows, true, true);
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Torus(float radius, float tube, int segments, int sides) {
    Mesh m;
    const int cols = std::max(3, segments), rows = std::max(3, sides);
    m.Reserve(static_cast<size_t>((cols + 1) * (rows + 1)), static_cast<size_t>(cols * rows * 6));
    for (int r = 0; r <= rows; ++r) {
        // Around the tube downwards on the outside, so that the winding faces out.
        const float ps = -2 * Pi * static_cast<float>(r % rows) / rows;
        for (int c = 0; c <= cols; ++c) {
            const float ph = 2 * Pi * static_cast<float>(c % cols) / cols;
            const glm::vec3 n(std::cos(ps) * std::cos(ph), std::sin(ps), std::cos(ps) * std::sin(ph));
            // The point on the ring's centre line; the vertex lies one tube radius from it along
            // the normal.
            const glm::vec3 centre(std::cos(ph) * radius, 0.f, std::sin(ph) * radius);
            m.Push(centre + n * tube, n, {static_cast<float>(c) / cols, static_cast<float>(r) / rows});
        }
    }
    // A torus has no poles, so all triangles are kept.
    m.Grid(cols, rows, false, false);
    m.RecalculateBounds();
    return m;
}

Mesh Mesh::Cone(float radius, float height, int segments) {
    Mesh m;
    const int cols = std::max(3, segments);
    const float hy = height * 0.5f;
    m.Reserve(static_cast<size_t>((cols + 1) * 3 + 1), static_cast<size_t>(cols * 6));
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= cols; ++c) {
            const float ph = 2 * Pi * static_cast<float>(c % cols) / cols;
            // The side drops by height while moving out by radius, so its normal is (height,
            // radius) in that profile. Radius 3 and height 4 give (0.8, 0.6).
            const glm::vec3 n =
                glm::normalize(glm::vec3(std::cos(ph) * height, radius, std::sin(ph) * height));
            // The tip is pushed once per column, each copy with the normal of its own side,
            // because one shared vertex could hold only one normal.
            const glm::vec3 p =
                r == 0 ? glm::vec3(0, hy, 0) : glm::vec3(std::cos(ph) * radius, -hy, std::sin(ph) * radius);
            m.Push(p, n, {static_cast<float>(c) / cols, r == 0 ? 1.f : 0.f});
        }
    m.Grid(cols, 1, true, false);
    const uint32_t centre = static_cast<uint32_t>(m.positions.size());
    m.Push({0, -hy, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int c = 0; c < cols; ++c) {
        const float ph = 2 * Pi * static_cast<float>(c) / cols;
        m.Push({std::cos(ph) * radius, -hy, std::sin(ph) * radius}, {0, -1, 0},
               {0.5f + 0.5f * std::cos(ph), 0.5f + 0.5f * std::sin(ph)});
    }
    // The base faces down, so its corners run with growing angle, as on the lower cap of a
    // cylinder.
    for (int c = 0; c < cols; ++c)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + static_cast<uint32_t>(c),
                                           centre + 1 + static_cast<uint32_t>((c + 1) % cols)});
    m.RecalculateBounds();
    return m;
}

void Mesh::Append(const Mesh& part, const glm::mat4& xf, const glm::vec4& color, int bone) {
    const size_t base = positions.size();
    const size_t count = part.positions.size();
    // Room grows by doubling, so that a mesh built from many parts is copied a few times, not once a part.
    GrowFor(positions, count);
    GrowFor(normals, count);
    GrowFor(uvs, count);
    GrowFor(colors, count);
    GrowFor(bones, count);
    GrowFor(indices, part.indices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // (1, 1, 0) into (0.5, 1, 0) before normalising.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
    // A mirroring transform flips the winding; swap two corners to keep front faces outside.
    const bool mirrored = glm::determinant(glm::mat3(xf)) < 0.f;
    // Bones are stored in one byte, so numbers outside 0..255 go to the nearest end instead of
    // wrapping.
    const uint8_t b = static_cast<uint8_t>(std::clamp(bone, 0, 255));
    for (size_t i = 0; i < count; ++i) {
        positions.push_back(glm::vec3(xf * glm::vec4(part.positions[i], 1.f)));
        // The part must have one normal per position. Uvs and colours may be shorter; missing ones
        // become (0, 0) and white.
        normals.push_back(glm::normalize(nm * part.normals[i]));
        uvs.push_back(i < part.uvs.size() ? part.uvs[i] : glm::vec2(0.f));
        // The given colour tints the part's own colours by multiplication, so white leaves them as
        // they are.
        colors.push_back((i < part.colors.size() ? part.colors[i] : glm::vec4(1.f)) * color);
        bones.push_back(b);
    }
    const uint32_t first = static_cast<uint32_t>(base);
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        // Part indices count from the part's own first vertex, so they move up by the vertices
        // already here: index 2 appended after 24 vertices becomes 26.
        const uint32_t a = first + part.indices[i], c1 = first + part.indices[i + 1],
                       c2 = first + part.indices[i + 2];
        if (mirrored)
            indices.insert(indices.end(), {a, c2, c1});
        else
            indices.insert(indices.end(), {a, c1, c2});
    }
    // The bounds grow over the new vertices only (the old ones are inside them already).
    if (base == 0) {
        // With no earlier vertices the old bounds enclose nothing real, and growing them would
        // pull in a point that is not part of the mesh.
        RecalculateBounds();
        return;
    }
    for (size_t i = base; i < positions.size(); ++i) {
        boundsMin = glm::min(boundsMin, positions[i]);
        boundsMax = glm::max(boundsMax, positions[i]);
    }
}

// Gives every triangle three vertices of its own with the face normal, so shading no longer blends
// across edges. The vertex count afterwards equals the index count.
void Mesh::MakeFlat() {
    Mesh flat;
    flat.Reserve(indices.size(), indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t t[3] = {indices[i], indices[i + 1], indices[i + 2]};
        const glm::vec3 e = glm::cross(positions[t[1]] - positions[t[0]], positions[t[2]] - positions[t[0]]);
        const float len = glm::length(e);
        // A triangle with almost no area has no usable cross product and keeps the normal of its
        // first corner.
        const glm::vec3 n = len > 1e-12f ? e / len : normals[t[0]];
        for (uint32_t v : t) {
            // Taken before the position is pushed, so it is the index of the new vertex, and the
            // indices simply run 0, 1, 2 and on.
            flat.indices.push_back(static_cast<uint32_t>(flat.positions.size()));
            flat.positions.push_back(positions[v]);
            flat.normals.push_back(n);
            flat.uvs.push_back(v < uvs.size() ? uvs[v] : glm::vec2(0.f));
            flat.colors.push_back(v < colors.size() ? colors[v] : glm::vec4(1.f));
            flat.bones.push_back(v < bones.size() ? bones[v] : 0);
        }
    }
    // Corners are copied without being moved, so the old bounds still hold.
    flat.boundsMin = boundsMin;
    flat.boundsMax = boundsMax;
    positions = std::move(flat.positions);
    normals = std::move(flat.normals);
    uvs = std::move(flat.uvs);
    colors = std::move(flat.colors);
    bones = std::move(flat.bones);
    indices = std::move(flat.indices);
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.f);
        return;
    }
    // Starting from a vertex instead of zero keeps the origin out of the box when the mesh lies
    // away from it.
    boundsMin = boundsMax = positions[0];
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// One more than the highest bone number in use, not the number of different bones: bones 0 and 2
// give 3. A mesh without vertices gives 0.
int Mesh::BoneCount() const {
    int n = 0;
    for (uint8_t b : bones) n = std::max(n, b + 1);
    return n;
}

std::shared_ptr<const Mesh> Mesh::FromParts(std::span<const MeshPart> parts) {
    std::string key = "parts";
    // The key follows the order of the list, so the same parts in another order are cached as a
    // separate mesh.
    for (const MeshPart& p : parts) key += p.Key();  // fixed-size keys need no separator
    if (std::shared_ptr<const Mesh> cached = Cache().Find(key)) return cached;
    auto m = std::make_shared<Mesh>();
    for (const MeshPart& p : parts) {
        Mesh shape = p.BuildShape();
        // Together with the scale below, a vertex is scaled first, then rotated, then moved, so
        // scale acts along the part's own axes.
        glm::mat4 xf = glm::translate(glm::mat4(1.f), p.position) * glm::mat4_cast(EulerToQuat(p.rotation));
        xf = glm::scale(xf, p.scale);
        m->Append(shape, xf, p.color, p.bone);
    }
    // Also covers an empty list, where Append never ran and the bounds still have to be set.
    m->RecalculateBounds();
    Cache().Add(std::move(key), m);
    return m;
}

namespace {

// Reads a flat list in which every N numbers form one element, so six numbers with N = 3 give two
// vectors. A missing name leaves out untouched, and Load decides afterwards whether that is
// allowed.
template <class V, int N>
void ReadArray(std::vector<V>& out, const nlohmann::json& j, const char* name, const std::string& file) {
    if (!j.contains(name)) return;
    const nlohmann::json& a = j[name];
    if (!a.is_array() || a.size() % N != 0)
        throw ContentError(file + ": \"" + name + "\" must be a list of " + std::to_string(N) + "-tuples");
    out.resize(a.size() / N);
    for (size_t i = 0; i < out.size(); ++i)
        for (int k = 0; k < N; ++k) {
            const nlohmann::json& x = a[i * N + static_cast<size_t>(k)];
            if (!x.is_number())
                throw ContentError(file + ": \"" + name + "\" holds a value that is not a number");
            if constexpr (N == 1) {
                // Indices and bone numbers: whole numbers the element type holds, never a cast of a float.
                constexpr uint64_t kMax = std::numeric_limits<V>::max();
                // Unsigned values are compared directly; signed ones must pass the test for zero
                // before the cast, or -1 would turn into a huge number. For bytes 255 passes,
                // while 256, -1 and 3.0 throw.
                const bool whole = x.is_number_unsigned() ? x.get<uint64_t>() <= kMax
                                                          : x.is_number_integer() && x.get<int64_t>() >= 0 &&
                                                                uint64_t(x.get<int64_t>()) <= kMax;
                if (!whole)
                    throw ContentError(file + ": \"" + name +
                                       "\" holds a value that is not a whole number from 0 to " +
                                       std::to_string(kMax));
                out[i] = static_cast<V>(x.get<uint64_t>());
            } else {
                out[i][k] = x.get<float>();
            }
        }
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Load(std::string_view path) {
    const std::string key = "asset:" + std::string(path);
    if (std::shared_ptr<const Mesh> cached = Cache().Find(key)) return cached;
    const nlohmann::json j = AssetJson::Load(path);
    const std::string file(path);
    std::shared_ptr<const Mesh> result;
    // A file with parts is built from them alone; vertex arrays beside them are not read.
    if (j.contains("parts")) {
        FieldReadContext ctx;
        ctx.file = file;
        ctx.field = "parts";
        std::vector<MeshPart> parts;
        FieldCodec<std::vector<MeshPart>>::Read(parts, AssetJson::View(j["parts"]), ctx);
        // FromParts caches under its own key as well, so two asset files with equal parts end up
        // sharing one mesh.
        result = FromParts(parts);
    } else {
        auto m = std::make_shared<Mesh>();
        ReadArray<glm::vec3, 3>(m->positions, j, "positions", file);
        ReadArray<glm::vec3, 3>(m->normals, j, "normals", file);
        ReadArray<glm::vec2, 2>(m->uvs, j, "uvs", file);
        ReadArray<glm::vec4, 4>(m->colors, j, "colors", file);
        ReadArray<uint8_t, 1>(m->bones, j, "bones", file);
        ReadArray<uint32_t, 1>(m->indices, j, "indices", file);
        const size_t n = m->positions.size();
        if (n == 0 || m->normals.size() != n || m->indices.size() % 3 != 0)
            throw ContentError(file +
                               ": a mesh needs positions, one normal per position and whole triangles");
        // Append and MakeFlat use indices without checking them, so a bad one has to be stopped
        // here.
        for (uint32_t i : m->indices)
            if (i >= n) throw ContentError(file + ": an index points past the last vertex");
        // Brings the optional arrays to the vertex count: missing entries get defaults and surplus
        // ones are dropped.
        m->uvs.resize(n, glm::vec2(0.f));
        m->colors.resize(n, glm::vec4(1.f));
        m->bones.resize(n, 0);
        // Normalising a zero vector would give NaN, so such normals point up instead.
        for (glm::vec3& nn : m->normals) nn = glm::length(nn) > 0 ? glm::normalize(nn) : glm::vec3(0, 1, 0);
        m->RecalculateBounds();
        result = m;
    }
    // Every error above throws before this line, so a broken asset is never cached and the next
    // Load reads it again.
    Cache().Add(key, result);
    return result;
}

// Meshes that callers still hold stay alive through their own shared pointers.
void Mesh::ClearCache() {
    Cache().Clear();
}

}  // namespace vx
