#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class Collider;
class SceneObject;
struct Collision;
template <class T>
class FieldList;
}  // namespace vx
class Protagonist;

/// A vault bar across the track: up to three pole pickups ("Stick1".."Stick3") in front of it and two
/// trigger volumes behind it that judge each racer once, "PassCollider" (cleared) and "FaildCollider"
/// (failed). The player's result colours the bar and its arrows.
class Handrail : public vx::Component {
public:
    /// Seconds of the colour change of the bar and the arrows.
    static constexpr float ColourTime = 0.5f;
    /// Seconds after the player's fail until the bar itself goes.
    static constexpr float FailedBarLifetime = 5.f;

    /// Template field: the bar whose colour shows the player's result.
    vx::Ref<vx::Transform> jumpBar;
    /// Template field: arrow markers coloured with the bar.
    std::vector<vx::Ref<vx::Transform>> arrows;
    /// The pole pickups found at creation.
    std::vector<vx::Ref<vx::Transform>> stickList;
    /// The direct child "FaildCollider", a trigger volume.
    vx::Ref<vx::Transform> faildCollider;
    /// The direct child "PassCollider", a trigger volume.
    vx::Ref<vx::Transform> passCollider;
    /// Racers that already had their verdict at this bar.
    std::vector<vx::Ref<Protagonist>> triggerList;

    /// Shows the player's equipped pole on "Stick1" in place of its first child.
    void ReSkin();
    /// A pickup's contact: a racer touching it takes a pole and the pickup goes.
    void StickTrigger(vx::SceneObject* self, const vx::Collision& other);
    /// The fail volume was entered.
    void FailVault(vx::SceneObject* self, vx::Collider& other);
    /// The pass volume was entered.
    void PassColliderEnter(vx::SceneObject* self, vx::Collider& other);

    /// Finds the pickups and the two volumes and attaches the handlers; ContentError without the volumes.
    void OnCreate() override;
    /// Follows the equipped pole through the stage's RePoleSkinEvent.
    void OnFirstFrame() override;
    void OnDestroyed() override;
    /// Editor fields: jumpBar, arrows.
    static void EditorFields(vx::FieldList<Handrail>& f);

private:
    /// The racer of a collider tagged "Player" that has no verdict here yet (now recorded), else null.
    Protagonist* Judge(vx::Collider& other);
    /// Tweens the own material of `t`'s renderer to `colour`.
    static void Tint(vx::Transform* t, const glm::vec4& colour);
    vx::Ref<vx::Component> _stageSubscribed;
};
