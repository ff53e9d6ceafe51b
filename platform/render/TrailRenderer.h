#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Renderer.h"

namespace vx {

/// A ribbon left behind a moving object: points dropped as it moves live `time` seconds of game time,
/// drawn as a camera-facing strip that narrows and fades from head to tail.
class TrailRenderer : public ListedComponent<TrailRenderer, ListRemoval::SwapLast, Renderer> {
public:
    // Editor fields.
    float time = 0.4f;         ///< seconds a point lives
    float startWidth = 0.25f;  ///< width at the head
    float endWidth = 0.f;      ///< width at the tail
    glm::vec4 startColor{1.f};
    glm::vec4 endColor{1.f, 1.f, 1.f, 0.f};
    float minVertexDistance = 0.1f;  ///< a new point once the head moved this far
    bool emitting = true;            ///< drops new points while true
    int maxPoints = 64;

    struct Point {
        glm::vec3 position;
        float born;  ///< trail clock at the drop
    };

    /// Removes every point: the drawn tail vanishes at once.
    void Clear();
    /// Starts / stops dropping points (existing points fade out as usual).
    void Play() { emitting = true; }
    void Stop() { emitting = false; }
    bool IsPlaying() const { return emitting; }
    /// Points alive, oldest first (the object's current position is drawn as the head after them).
    int PositionCount() const { return static_cast<int>(_count); }
    const Point& PointAt(int i) const;
    /// Seconds the trail has run (its own clock).
    float Clock() const { return _clock; }
    /// Age fraction of a point (0 new, 1 about to vanish).
    float AgeOf(const Point& p) const { return time > 0 ? (_clock - p.born) / time : 1.f; }

    RendererKind Kind() const override { return RendererKind::Trail; }
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;

    /// One step of `dt` seconds: drop a point if the head moved, retire old points.
    void Step(float dt);
    /// Frame step of every active trail.
    static void StepAll(float dt);

    void OnCreate() override;

private:
    std::vector<Point> _ring;  // capacity maxPoints
    size_t _first = 0, _count = 0;
    float _clock = 0.f;
};

}  // namespace vx
