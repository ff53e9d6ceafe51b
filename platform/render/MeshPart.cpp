/*
 * Describes one shape of a mesh: its name in assets, its geometry, its cache key and how it is
 * read from a template. Reading fills a MeshPart from an object's members, going through the name
 * table for the shape. BuildShape then turns the measures into triangles, leaving placement,
 * colour and bone unapplied, while Key covers those as well.
 */
#include "platform/render/MeshPart.h"

#include <spdlog/fmt/fmt.h>

#include <array>
#include <cstring>
#include <utility>

namespace vx {
namespace {

// Serves the lookups in both directions. A shape without an entry here could not be parsed and
// would be reported as "None".
constexpr std::array<std::pair<MeshShape, const char*>, 8> Names = {{{MeshShape::None, "None"},
                                                                     {MeshShape::Box, "Box"},
                                                                     {MeshShape::Plane, "Plane"},
                                                                     {MeshShape::Sphere, "Sphere"},
                                                                     {MeshShape::Cylinder, "Cylinder"},
                                                                     {MeshShape::Capsule, "Capsule"},
                                                                     {MeshShape::Torus, "Torus"},
                                                                     {MeshShape::Cone, "Cone"}}};

// Zero and negative counts both select the fallback.
int Seg(int v, int fallback) {
    return v > 0 ? v : fallback;
}

}  // namespace

const char* MeshShapeName(MeshShape s) {
    for (const auto& [k, n] : Names)
        if (k == s) return n;
    return "None";
}

// The match is exact and case-sensitive, and `out` keeps its value when the name is unknown.
bool ParseMeshShape(std::string_view name, MeshShape& out) {
    for (const auto& [k, n] : Names)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

Mesh MeshPart::BuildShape() const {
    Mesh m;
    switch (shape) {
        case MeshShape::None:
            break;
        case MeshShape::Box:
            m = Mesh::Box(size);
            break;
        case MeshShape::Plane:
            // The plane lies in XZ, so the third component of size becomes the second of the grid.
            m = Mesh::Plane({size.x, size.z}, Seg(segments, 1));
            break;
        case MeshShape::Sphere:
            // Rings follow the segments at two thirds, rounded down: the default 12 gives 8 rings,
            // 16 gives 10.
            m = Mesh::Sphere(radius, Seg(segments, 12), Seg(segments, 12) * 2 / 3);
            break;
        case MeshShape::Cylinder:
            m = Mesh::Cylinder(radius, height, Seg(segments, 12));
            break;
        case MeshShape::Capsule:
            m = Mesh::Capsule(radius, height, Seg(segments, 12), 4);
            break;
        case MeshShape::Torus:
            m = Mesh::Torus(radius, tube, Seg(segments, 16), 8);
            break;
        case MeshShape::Cone:
            m = Mesh::Cone(radius, height, Seg(segments, 12));
            break;
    }
    // Runs last because faceting works on finished triangles, giving each its own vertices.
    if (flat) m.MakeFlat();
    return m;
}

// The result is binary and can hold zero bytes, so it must be handled by its length, not as a C
// string. Every field that affects the mesh has to be in one of the two arrays; otherwise parts
// differing only in that field would get equal keys.
std::string MeshPart::Key() const {
    // The fields' bytes, one after another: exact, and far cheaper than formatting every number.
    const float f[] = {size.x,     size.y,     size.z,     radius,     height,     tube,    position.x,
                       position.y, position.z, rotation.x, rotation.y, rotation.z, scale.x, scale.y,
                       scale.z,    color.r,    color.g,    color.b,    color.a};
    // Widening flat to an int keeps the array free of padding, whose bytes would be indeterminate
    // and could make equal parts differ.
    const int i[] = {static_cast<int>(shape), segments, flat ? 1 : 0, bone};
    // With 4-byte floats and ints this is 19 * 4 + 4 * 4 = 92 bytes for every part.
    std::string key(sizeof f + sizeof i, '\0');
    std::memcpy(key.data(), f, sizeof f);
    std::memcpy(key.data() + sizeof f, i, sizeof i);
    return key;
}

void FieldCodec<MeshShape>::Read(MeshShape& v, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsString()) ctx.Fail("wrong value type (shape name expected)");
    if (!ParseMeshShape(j.GetString(), v))
        ctx.Fail("unknown shape \"" + j.GetString() +
                 "\" (Box, Plane, Sphere, Cylinder, Capsule, Torus, Cone)");
}

void FieldCodec<MeshPart>::Read(MeshPart& v, const FieldValue& j, FieldReadContext& ctx) {
    if (!j.IsObject()) ctx.Fail("wrong value type (mesh part object expected)");
    // Starts from the defaults, so members absent from the object do not keep values `v` held
    // before.
    v = MeshPart{};
    // Each key goes to the codec of its field's type; an unknown one is reported, which catches
    // misspelt names.
    j.ForEachMember([&](std::string_view k, const FieldValue& x) {
        if (k == "shape")
            FieldCodec<MeshShape>::Read(v.shape, x, ctx);
        else if (k == "size")
            FieldCodec<glm::vec3>::Read(v.size, x, ctx);
        else if (k == "radius")
            FieldCodec<float>::Read(v.radius, x, ctx);
        else if (k == "height")
            FieldCodec<float>::Read(v.height, x, ctx);
        else if (k == "tube")
            FieldCodec<float>::Read(v.tube, x, ctx);
        else if (k == "segments")
            FieldCodec<int>::Read(v.segments, x, ctx);
        else if (k == "position")
            FieldCodec<glm::vec3>::Read(v.position, x, ctx);
        else if (k == "rotation")
            FieldCodec<glm::vec3>::Read(v.rotation, x, ctx);
        else if (k == "scale")
            FieldCodec<glm::vec3>::Read(v.scale, x, ctx);
        else if (k == "color")
            FieldCodec<glm::vec4>::Read(v.color, x, ctx);
        else if (k == "bone")
            FieldCodec<int>::Read(v.bone, x, ctx);
        else if (k == "flat")
            FieldCodec<bool>::Read(v.flat, x, ctx);
        else
            ctx.Fail("unknown key \"" + std::string(k) + "\" of a mesh part");
    });
    // Mesh stores bone indices as uint8_t, where 256 would wrap to 0 and bind the part to the
    // wrong bone.
    if (v.bone < 0 || v.bone > 255) ctx.Fail("bone index out of range 0..255");
}

}  // namespace vx
