/*
 * Runs a short confetti burst and then closes its own window. OnCreate clones the template piece
 * and gives each clone its velocity, spin, colour and scale; OnFrame places the clones on the
 * first step, moves them under gravity and drag and writes the result to their rectangles. One
 * clock, _elapsed, drives the first placement, the final fade and the closing.
 */
#include "ui/FinishView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"

namespace {

/// A fixed sequence in 0..1 from an index: the confetti looks random but never touches the game's
/// generator.
float Hash01(uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    // The low 24 bits over their own maximum give 0 to 1, both ends included, and fit a float
    // exactly.
    return float(i & 0xffffffu) / float(0xffffffu);
}

constexpr glm::vec4 Colours[] = {{1.f, 0.84f, 0.2f, 1.f}, {0.35f, 0.85f, 0.4f, 1.f}, {0.3f, 0.65f, 1.f, 1.f},
                                 {1.f, 0.4f, 0.55f, 1.f}, {0.75f, 0.5f, 1.f, 1.f},   {1.f, 1.f, 1.f, 1.f}};
constexpr float Gravity = 2600.f;  // canvas units per s^2
constexpr float Drag = 1.4f;       // per second

}  // namespace

void FinishView::Celebrate() {
    if (vx::AssetStore::Get().Exists(std::string("UI/Prefab/") + ClassName))
        UIManager::OpenWindow<FinishView>();
}

void FinishView::OnCreate() {
    _group = Object()->GetComponent<vx::CanvasGroup>();
    _field = Find<vx::RectTransform>(GetTransform(), "Confetti");
    vx::RectTransform* piece = Find<vx::RectTransform>(GetTransform(), "Confetti/Piece");
    if (!_field || !piece) throw vx::ContentError(Object()->Path() + ": the finish needs Confetti/Piece");
    _pieces.reserve(PieceCount);
    for (int i = 0; i < PieceCount; ++i) {
        vx::SceneObject* o = vx::Engine::Get().Instantiate(*piece->Object(), _field->GetTransform());
        o->SetActive(true);
        Piece p;
        p.rect = o->GetComponent<vx::RectTransform>();
        const bool left = i % 2 == 0;
        // Four indices are set aside per piece and three used, so no two draws share one: piece 0
        // takes 1, 2, 3 and piece 1 takes 5, 6, 7.
        const float a = Hash01(uint32_t(i) * 4u + 1u), b = Hash01(uint32_t(i) * 4u + 2u),
                    c = Hash01(uint32_t(i) * 4u + 3u);
        // From a lower corner, up and inward, fanned out.
        const float angle = glm::radians(55.f + 28.f * a);
        const float speed = 2300.f + 1300.f * b;
        // The angle lies between 55 and 83 degrees, so the cosine stays positive and the sign
        // alone sends left pieces right and right pieces left.
        p.vel = {(left ? 1.f : -1.f) * std::cos(angle) * speed, std::sin(angle) * speed};
        p.spin = (c - 0.5f) * 1400.f;
        p.angle = c * 360.f;
        if (vx::Image* img = o->GetComponent<vx::Image>()) img->color = Colours[i % std::size(Colours)];
        const float s = 0.7f + 0.6f * a;
        o->GetTransform()->SetLocalScale({s, s, 1.f});
        _pieces.push_back(p);
    }
    // Corners come from the field's size, known after the first layout: the first frame places them.
}

void FinishView::OnFrame() {
    const float dt = vx::Time::DeltaTime();
    const bool first = _elapsed == 0.f;
    _elapsed += dt;
    const glm::vec2 size = _field ? _field->LocalRect().Size() : glm::vec2(0.f);
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        if (first) p.pos = {(i % 2 == 0 ? -0.5f : 0.5f) * size.x, -0.5f * size.y};
        p.vel.y -= Gravity * dt;
        // The floor matters on a long frame: past about 0.71 s the factor would turn negative and
        // throw the pieces backwards.
        p.vel *= std::max(0.f, 1.f - Drag * dt);
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
        if (vx::RectTransform* r = p.rect.Get()) {
            r->anchoredPosition = p.pos;
            r->GetTransform()->SetLocalEulerAngles({0.f, 0.f, p.angle});
        }
    }
    // Full until 2.1 s, half at 2.35 s, 0 at 2.6 s.
    if (vx::CanvasGroup* g = _group.Get()) g->alpha = std::clamp((Lifetime - _elapsed) / FadeTime, 0.f, 1.f);
    // The pending check keeps CloseCallBack from running again if a frame still comes before the
    // object goes.
    if (_elapsed >= Lifetime && !Object()->DestroyPending()) Close();
}

VX_REGISTER_COMPONENT(FinishView, "FinishView");
