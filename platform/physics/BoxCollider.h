#pragma once
#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldList;

/// Box collider: `size` is the full edge length on each local axis (before the object's scale).
/// Contacts on its faces report the face normal exactly.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    /// Full edge lengths, local units.
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& s);
    /// Editor fields: center, size, isTrigger, friction, bounciness.
    static void EditorFields(FieldList<BoxCollider>& f);

private:
    glm::vec3 _size{1.f};
};

}  // namespace vx
