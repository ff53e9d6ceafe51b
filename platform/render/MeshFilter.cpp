/*
 * Turns the component's fields into two meshes: the one the renderer draws and the one at full
 * measures. Rebuild takes the first source present, in the order asset, parts, single shape. A
 * plain shape becomes a unit mesh plus a stretch, and its full-size mesh waits until GetMesh asks
 * for it. GetMesh and OnCreate call Rebuild only while the built flag is unset.
 */
#include "platform/render/MeshFilter.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

namespace {

// The unit shape and the stretch that give `p`, for shapes whose measures are a plain scale of a unit one.
bool Stretchable(const MeshPart& p, MeshPart& unit, glm::vec3& scale) {
    // The copy keeps segments, flat and color, so shapes that differ in those do not share a unit
    // mesh.
    unit = p;
    switch (p.shape) {
        case MeshShape::Box:
            unit.size = glm::vec3(1.f);
            scale = p.size;
            break;
        case MeshShape::Plane:
            unit.size = glm::vec3(1.f);
            scale = {p.size.x, 1.f, p.size.z};
            break;
        case MeshShape::Sphere:
            unit.radius = 0.5f;
            // The unit sphere has diameter 1: radius 3 gives a stretch of 6, and 0.5 * 6 is 3
            // again.
            scale = glm::vec3(2.f * p.radius);
            break;
        case MeshShape::Cylinder:
        case MeshShape::Cone:
            unit.radius = 0.5f;
            unit.height = 1.f;
            scale = {2.f * p.radius, p.height, 2.f * p.radius};
            break;
        default:
            // An uneven stretch would squash a capsule's round caps, and a torus has two
            // independent radii, so both are built at their measures.
            return false;
    }
    // A zero measure would make the stretch singular; such a shape keeps its own mesh.
    return scale.x != 0.f && scale.y != 0.f && scale.z != 0.f;
}

}  // namespace

MeshPart MeshFilter::ShapePart() const {
    MeshPart p;
    p.shape = shape;
    p.size = size;
    p.radius = radius;
    p.height = height;
    p.tube = tube;
    p.segments = segments;
    p.flat = flat;
    p.color = color;
    return p;
}

const Mesh* MeshFilter::GetMesh() {
    if (!_built) Rebuild();
    // A draw mesh without a full-size mesh is left only by the stretched branch of Rebuild.
    if (!_mesh && _drawMesh) {
        const MeshPart p = ShapePart();
        _mesh = Mesh::FromParts({&p, 1});
    }
    return _mesh.get();
}

// Marks the filter built, so a later OnCreate or GetMesh does not replace the given mesh with one
// made from the fields; an explicit Rebuild still does. Null leaves nothing to draw.
void MeshFilter::SetMesh(std::shared_ptr<const Mesh> m) {
    _mesh = std::move(m);
    _drawMesh = _mesh;
    _drawScale = glm::vec3(1.f);
    _built = true;
}

void MeshFilter::Rebuild() {
    // Set before loading: if Load throws, the next GetMesh returns null instead of trying again.
    _built = true;
    _mesh = nullptr;
    _drawMesh = nullptr;
    _drawScale = glm::vec3(1.f);
    if (!mesh.empty()) {
        _mesh = Mesh::Load(mesh);
    } else if (!parts.empty()) {
        _mesh = Mesh::FromParts(parts);
    } else if (shape != MeshShape::None) {
        const MeshPart p = ShapePart();
        MeshPart unit;
        glm::vec3 scale;
        if (Stretchable(p, unit, scale)) {
            _drawMesh = Mesh::FromParts({&unit, 1});
            _drawScale = scale;
            return;  // the mesh at its measures is made when asked for
        }
        _mesh = Mesh::FromParts({&p, 1});
    }
    _drawMesh = _mesh;
}

void MeshFilter::OnCreate() {
    if (!_built) Rebuild();
}

VX_REGISTER_COMPONENT(MeshFilter, "MeshFilter", [](FieldList<MeshFilter>& f) {
    f.Field("mesh", &MeshFilter::mesh)
        .Field("parts", &MeshFilter::parts)
        .Field("shape", &MeshFilter::shape)
        .Field("size", &MeshFilter::size)
        .Field("radius", &MeshFilter::radius)
        .Field("height", &MeshFilter::height)
        .Field("tube", &MeshFilter::tube)
        .Field("segments", &MeshFilter::segments)
        .Field("flat", &MeshFilter::flat)
        .Field("color", &MeshFilter::color);
});

}  // namespace vx
