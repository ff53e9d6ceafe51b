#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "ui/BaseView.h"

namespace vx {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace vx

/// The finish moment: opened on the stage's PlayerFinished when the player's racer crosses the line, it shows
/// the table's "@finish" text with a pop and bursts confetti from both lower corners while the racer coasts
/// out; it fades away as the result (or chest) screen comes in and closes itself. Only looks: it reads
/// nothing and changes nothing, draws its confetti without the game's random numbers (so a seed replays
/// the same race) and allocates nothing per frame.
class FinishView : public BaseView {
public:
    static constexpr const char* ClassName = "FinishView";
    /// Pieces of confetti, half from each lower corner.
    static constexpr int PieceCount = 70;
    /// Seconds (game time) the moment lasts; the result screen opens at 2 s.
    static constexpr float Lifetime = 2.6f;
    /// Seconds of the fade at the end.
    static constexpr float FadeTime = 0.5f;

    /// Opens the moment when the content has its template; a content without one has none.
    static void Celebrate();

    /// Seconds since the moment began.
    float Elapsed() const { return _elapsed; }
    /// Confetti pieces made from the template "Confetti/Piece".
    size_t Pieces() const { return _pieces.size(); }

    void OnCreate() override;
    void OnFrame() override;

private:
    struct Piece {
        vx::Ref<vx::RectTransform> rect;
        glm::vec2 pos{0.f}, vel{0.f};
        float angle = 0.f, spin = 0.f;
    };
    std::vector<Piece> _pieces;
    vx::Ref<vx::RectTransform> _field;
    vx::Ref<vx::CanvasGroup> _group;
    float _elapsed = 0.f;
};
