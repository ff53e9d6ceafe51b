#pragma once
// The 18 shop previews (9 poles, 9 skins) as cells of a scroll view: shared by the preview benchmark and the
// preview tests. Header only, so the tests can build it without the benchmark library.
#include <glm/glm.hpp>
#include <vector>

#include "data/SkinsConfig.h"
#include "data/StaticUtils.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "ui/RenderTexManager.h"
#include "ui/RenderWeaponView.h"

namespace vxbench {

/// Two pages of previews side by side in a masked viewport the size of the canvas: the 9 poles on page 0
/// (three by three), the 9 skins on page 1, to the right, scrolled out of view and masked away until
/// Scroll moves them in. Poles hang below the render scene's "Point" as the shop mounts them; skins stand
/// in the render scene itself, a little smaller. Every model goes on the preview layer.
class PreviewGrid {
public:
    /// Raw image side and slot pitch, canvas units.
    static constexpr float ImageSize = 240.f, Slot = 360.f;
    /// The canvas reference width is one page.
    static constexpr float PageWidth = 1080.f;

    struct Cell {
        vx::Ref<vx::SceneObject> cell;  ///< the plate; destroying it ends the preview
        vx::Ref<vx::RawImage> image;
        vx::Ref<RenderWeaponView> view;
        vx::Ref<vx::Transform> model;
    };

    /// Builds the canvas "UI" with its viewport and the 18 cells in table order.
    void Build() {
        vx::Engine& e = vx::Engine::Get();
        vx::SceneObject* ui = e.CreateObject("UI");
        ui->AddComponent<vx::RectTransform>();
        ui->AddComponent<vx::Canvas>();
        vx::SceneObject* viewport = e.CreateObject("Viewport", ui->GetTransform());
        auto* vr = viewport->AddComponent<vx::RectTransform>();
        vr->anchorMin = {0.f, 0.f};
        vr->anchorMax = {1.f, 1.f};
        vr->sizeDelta = {0.f, 0.f};
        mask = viewport->AddComponent<vx::RectMask>();
        vx::SceneObject* c = e.CreateObject("Content", viewport->GetTransform());
        content = c->AddComponent<vx::RectTransform>();
        content->anchorMin = content->anchorMax = content->pivot = {0.f, 1.f};
        content->sizeDelta = {2.f * PageWidth, 3.f * Slot};
        root = ui;
        int i = 0;
        for (const SkinsConfig& row : SkinsConfig::Dic()) AddCell(row, i++);
    }

    /// Moves the content left by `x` canvas units (PageWidth shows page 1).
    void Scroll(float x) { content->anchoredPosition = {-x, 0.f}; }

    vx::Ref<vx::SceneObject> root;
    vx::Ref<vx::RectTransform> content;
    vx::Ref<vx::RectMask> mask;
    std::vector<Cell> cells;

private:
    void AddCell(const SkinsConfig& row, int i) {
        vx::Engine& e = vx::Engine::Get();
        const int page = i / 9, j = i % 9;
        // A cell as the shop has it: a plate with the preview's raw image in a child "RawImage".
        vx::SceneObject* cellObj = e.CreateObject(row.key, content->GetTransform());
        auto* ct = cellObj->AddComponent<vx::RectTransform>();
        ct->anchorMin = ct->anchorMax = {0.f, 1.f};
        ct->anchoredPosition = {page * PageWidth + (static_cast<float>(j % 3) + 0.5f) * Slot,
                                -(static_cast<float>(j / 3) + 0.5f) * Slot};
        ct->sizeDelta = {Slot - 30.f, Slot - 30.f};
        cellObj->AddComponent<vx::Image>()->color = {0.93f, 0.9f, 0.84f, 1.f};
        vx::SceneObject* o = e.CreateObject("RawImage", cellObj->GetTransform());
        o->AddComponent<vx::RectTransform>()->sizeDelta = {ImageSize, ImageSize};
        auto* image = o->AddComponent<vx::RawImage>();
        RenderTexManager* m = RenderTexManager::GetInstance();
        const vx::SceneObject& tmpl = vx::AssetStore::Get().LoadTemplate(row.modePath);
        Cell cell;
        cell.cell = cellObj;
        cell.image = image;
        if (row.isPole) {
            // As the shop does it: the game's form, the pole under "Point", the preview layer below it.
            vx::Transform* render = m->InitForView(image, 1.f);
            vx::Transform* point = render->Find("Point");
            vx::SceneObject* model = vx::Instantiate(tmpl, point);
            model->GetTransform()->SetLocalPosition({0.f, 0.f, 0.f});
            StaticUtils::SetChildLayer(point, RenderTexManager::RenderLayer);
            cell.model = model->GetTransform();
        } else {
            // A skin stands in its render scene, feet below the centre, turned a little toward the viewer.
            vx::SceneObject* model = vx::Instantiate(tmpl);
            model->GetTransform()->SetLocalEulerAngles({0.f, 25.f, 0.f});
            m->InitForView(model->GetTransform(), image, {0.f, -1.f, 0.f}, 1.1f);
            model->SetLayer(RenderTexManager::RenderLayer);
            StaticUtils::SetChildLayer(model->GetTransform(), RenderTexManager::RenderLayer);
            cell.model = model->GetTransform();
        }
        cell.view = o->GetComponent<RenderWeaponView>();
        cells.push_back(cell);
    }
};

}  // namespace vxbench
