#include "platform/render/MeshFilter.h"

#include "platform/assets/ComponentRegistry.h"

namespace vx {

const Mesh* MeshFilter::GetMesh() {
    if (!_built) Rebuild();
    return _mesh.get();
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> m) {
    _mesh = std::move(m);
    _built = true;
}

void MeshFilter::Rebuild() {
    _built = true;
    _mesh = nullptr;
    if (!mesh.empty()) {
        _mesh = Mesh::Load(mesh);
    } else if (!parts.empty()) {
        _mesh = Mesh::FromParts(parts);
    } else if (shape != MeshShape::None) {
        MeshPart p;
        p.shape = shape;
        p.size = size;
        p.radius = radius;
        p.height = height;
        p.tube = tube;
        p.segments = segments;
        p.flat = flat;
        p.color = color;
        _mesh = Mesh::FromParts({&p, 1});
    }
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
