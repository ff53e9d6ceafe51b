/*
 * Runs the tween components on scene objects through whole frames and reads the result back from
 * the transform, colour or rectangle they drive. Objects come from JSON templates that are built
 * and then instantiated, or from AddComponent with the fields set by hand before the first frame
 * runs. Frames of 1/64 s make 0.25 s exactly 16 frames, which the expected positions rest on. The
 * later tests cover the ends of a tween's life: hooks that pause or destroy, a destroyed target or
 * component, and content that is refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/StaticUtils.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/IColorTarget.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenPath.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/tween/TweenFixture.h"

namespace {

// Stands in for a renderer's material colour.
struct Tint : vx::Component, vx::IColorTarget {
    glm::vec4 color{1.f};
    glm::vec4 TweenColor() const override { return color; }
    void SetTweenColor(const glm::vec4& c) override { color = c; }
};

// Stands in for a UI rectangle.
struct Rect : vx::Component, vx::IRectTarget {
    glm::vec2 pos{0.f}, size{0.f};
    glm::vec2 TweenAnchoredPosition() const override { return pos; }
    void SetTweenAnchoredPosition(const glm::vec2& p) override { pos = p; }
    glm::vec2 TweenSize() const override { return size; }
    void SetTweenSize(const glm::vec2& s) override { size = s; }
};

class TweenComponentTest : public vxtest::TweenFixture {
protected:
    // Builds a template from JSON text and places a copy in the scene.
    vx::SceneObject* Place(const std::string& json) {
        // The template goes into the list before it is copied, so it stays alive for the rest of
        // the test while the scene works with the copy.
        templates.push_back(
            vx::AssetStore::Get().BuildTree(vx::AssetJson::View(nlohmann::json::parse(json)), "test.json"));
        return vx::Engine::Get().Instantiate(*templates.back());
    }
    // Only builds the template and places nothing in the scene. The result is the text of the
    // content error, or an empty string when the build succeeds, in which case a search for a
    // field name in it fails the test.
    static std::string ErrorOf(const std::string& json) {
        try {
            vx::AssetStore::Get().BuildTree(vx::AssetJson::View(nlohmann::json::parse(json)), "test.json");
        } catch (const vx::ContentError& e) {
            return e.what();
        }
        return "";
    }
    // Freed with the fixture object, which gtest destroys after TearDown has run.
    std::vector<std::unique_ptr<vx::SceneObject>> templates;
};

TEST_F(TweenComponentTest, TemplateFieldsByNameDriveTheTween) {
    vx::SceneObject* door = Place(R"({"name": "Door", "position": [0, 1, 0], "components": [
        {"type": "TweenAnimation", "kind": "LocalMove", "endValue": [0, 2, 0], "relative": true,
         "duration": 0.5, "ease": "Linear", "loops": 2, "loopType": "Yoyo"}]})");
    auto* anim = door->GetComponent<vx::TweenAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->kind, vx::TweenKind::LocalMove);
    EXPECT_EQ(anim->loopType, vx::LoopType::Yoyo);
    // The end is relative: y goes from 1 to 1 + 2 = 3 in 32 frames, so it is 2 after 16. The
    // second Yoyo cycle brings it back to 1, and the finished tween is then killed.
    Frames(16);
    EXPECT_FLOAT_EQ(door->GetTransform()->LocalPosition().y, 2.f);
    Frames(16);
    EXPECT_FLOAT_EQ(door->GetTransform()->LocalPosition().y, 3.f);
    Frames(32);
    EXPECT_FLOAT_EQ(door->GetTransform()->LocalPosition().y, 1.f);
    EXPECT_FALSE(anim->GetTween().IsActive());
}

TEST_F(TweenComponentTest, TargetChildAndCurveFromTheTemplate) {
    vx::SceneObject* sign = Place(R"({"name": "Sign", "components": [
        {"type": "TweenAnimation", "target": "Board", "kind": "Scale", "endValue": [2, 2, 2], "duration": 0.5,
         "curve": [[0, 0], [0.5, 1], [1, 0]]}],
        "children": [{"name": "Board"}]})");
    vx::Transform* board = sign->GetTransform()->Find("Board");
    ASSERT_NE(board, nullptr);
    // 16 frames are half of the duration, where the curve gives 1 and the scale is the full end
    // value. At the end the curve gives 0, so the finished tween leaves the scale at its start, 1.
    Frames(16);
    EXPECT_FLOAT_EQ(board->LocalScale().x, 2.f);  // top of the curve
    EXPECT_FLOAT_EQ(sign->GetTransform()->LocalScale().x, 1.f);
    Frames(16);
    EXPECT_FLOAT_EQ(board->LocalScale().x, 1.f);
}

TEST_F(TweenComponentTest, WithoutAutoPlayItWaitsAndRestartReplaysFromTheOriginalStart) {
    vx::SceneObject* o = Make("Gate");
    auto* anim = o->AddComponent<vx::TweenAnimation>();
    anim->kind = vx::TweenKind::Move;
    anim->endValue = {0, 0, 4};
    anim->relative = true;
    anim->duration = 0.25f;
    // Has to be off before the first frame, or the animation would start by itself.
    anim->autoPlay = false;
    int completes = 0;
    anim->OnComplete.Add([&] { ++completes; });
    Frames(20);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(0.f));
    anim->Restart();
    Frames(20);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(0, 0, 4));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(anim->GetTween().IsActive());  // auto-killed
    anim->Restart();  // built again from where the first run began, not from (0, 0, 4)
    // Read before another frame runs: Restart puts the object back at once. As the move is
    // relative, a run built from (0, 0, 4) would end at z = 8.
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(0.f));
    Frames(20);
    EXPECT_EQ(o->GetTransform()->Position(), glm::vec3(0, 0, 4));
    EXPECT_EQ(completes, 2);
}

// A component that rests an endless animation for a while after every cycle, as track triggers do.
struct Rester : vx::Component {
    // Must be set before the first frame, because OnFirstFrame uses it without a check.
    vx::TweenAnimation* anim = nullptr;
    float rest = 0.25f;
    int cycles = 0;
    void OnFirstFrame() override {
        anim->OnStepComplete.Add(
            [this] {
                ++cycles;
                // Pausing inside the hook holds the value the cycle ended on; the start value of
                // the next cycle is not written until Play, so x stays 1 during the rest.
                anim->Pause();
                StaticUtils::DelayToDo(this, rest, [this] { anim->Play(); });
            },
            this);
    }
};

TEST_F(TweenComponentTest, CycleHookCanRestAnEndlessAnimation) {
    vx::SceneObject* o = Make("Hammer");
    auto* anim = o->AddComponent<vx::TweenAnimation>();
    anim->kind = vx::TweenKind::LocalMove;
    anim->endValue = {1, 0, 0};
    anim->duration = 0.25f;
    anim->ease = vx::Ease::Linear;
    anim->loops = -1;
    auto* rester = o->AddComponent<Rester>();
    rester->anim = anim;
    Frames(16);  // first cycle ends
    EXPECT_EQ(rester->cycles, 1);
    Frames(8);  // resting
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalPosition().x, 1.f);
    EXPECT_FALSE(anim->IsPlaying());
    Frames(12);  // rest over (one frame for the timed call), moving again
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_GT(o->GetTransform()->LocalPosition().x, 0.f);
    EXPECT_LT(o->GetTransform()->LocalPosition().x, 1.f);
    // A round takes about 33 frames: 16 moving, 16 resting and one for the timed call. Cycles
    // therefore end near frames 16, 49 and 82 of the 100 run here, and a fourth would need about
    // 115.
    Frames(64);
    EXPECT_EQ(rester->cycles, 3);
}

TEST_F(TweenComponentTest, CompletionHookMayDestroyTheObject) {
    vx::SceneObject* o = Place(R"({"name": "Rock", "components": [
        {"type": "TweenPath", "waypoints": [[0, 0, 2], [0, 1, 2]], "duration": 0.25, "ease": "Linear"}]})");
    auto* path = o->GetComponent<vx::TweenPath>();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->waypoints.size(), 2u);
    // The reference turns null once the object is gone, where the plain pointer o would dangle.
    vx::Ref<vx::SceneObject> rock(o);
    // The hook destroys the very object whose component is still running its completion.
    path->OnComplete.Add([o] { vx::Engine::Get().Destroy(o); }, path);
    // The path starts where the object stands: 2 along z, then 1 along y. Half of 3 is 1.5, still
    // on the first leg.
    Frames(8);  // half of the length 3
    EXPECT_FLOAT_EQ(o->GetTransform()->Position().z, 1.5f);
    Frames(8);
    EXPECT_EQ(rock.Get(), nullptr);
    Frames(4);
    EXPECT_EQ(vx::TweenManager::Get().Count(), 0);
}

TEST_F(TweenComponentTest, ColourAndFadeThroughTheColourInterface) {
    vx::SceneObject* bar = Make("JumpBar");
    auto* tint = bar->AddComponent<Tint>();
    tint->color = {1, 1, 1, 1};
    auto* colour = bar->AddComponent<vx::TweenAnimation>();
    colour->kind = vx::TweenKind::Color;
    colour->endColor = {0, 1, 0, 1};
    colour->duration = 0.5f;
    Frames(40);
    EXPECT_EQ(tint->color, glm::vec4(0, 1, 0, 1));
    // Added after the colour tween has ended, so it starts from green. Fade changes alpha alone
    // and keeps the other three channels.
    auto* fade = bar->AddComponent<vx::TweenAnimation>();
    fade->kind = vx::TweenKind::Fade;
    fade->endAlpha = 0.4f;
    fade->duration = 0.3f;
    Frames(40);
    EXPECT_EQ(tint->color, glm::vec4(0, 1, 0, 0.4f));
}

TEST_F(TweenComponentTest, RectangleTweensOpenAPanelAndDieWithTheRectangle) {
    vx::SceneObject* panel = Make("Settings");
    auto* column = panel->AddComponent<Rect>();
    column->pos = {0, 250};
    column->size = {62, 62};
    vx::Tweens::AnchorPos(column, {0, 0}, 0.25f).SetEase(vx::Ease::Linear);
    vx::Tween grow = vx::Tweens::Size(column, {62, 310}, 0.25f).SetEase(vx::Ease::Linear);
    // Half of 16 frames: y goes 250 to 125, and the height is half way from 62 to 310, which is
    // 186.
    Frames(8);
    EXPECT_EQ(column->pos, glm::vec2(0, 125));
    EXPECT_EQ(column->size, glm::vec2(62, 186));
    // Only the rectangle component is destroyed, the panel object stays. Both tweens write to the
    // component, so they have to end with it.
    vx::Engine::Get().Destroy(column);
    Frames(1);
    EXPECT_FALSE(grow.IsActive());
    EXPECT_EQ(vx::TweenManager::Get().Count(), 0);
}

TEST_F(TweenComponentTest, ColourKindWithoutAColourTargetIsAContentError) {
    vx::LogCapture log;
    vx::SceneObject* o = Make("Plain");
    auto* anim = o->AddComponent<vx::TweenAnimation>();
    anim->kind = vx::TweenKind::Color;
    // The missing target shows when the animation starts, not when the kind is set. The error
    // names the object and leaves no active tween behind.
    Frames(2);
    EXPECT_TRUE(log.Contains("no colour target"));
    EXPECT_TRUE(log.Contains("Plain"));
    EXPECT_FALSE(anim->GetTween().IsActive());
}

TEST_F(TweenComponentTest, DestroyingTheComponentEndsItsTween) {
    vx::SceneObject* o = Make("Spinner");
    auto* anim = o->AddComponent<vx::TweenAnimation>();
    anim->kind = vx::TweenKind::LocalRotate;
    anim->endValue = {0, 0, 360};
    anim->rotateMode = vx::RotateMode::AddLocal;
    anim->loops = -1;
    Frames(4);
    // The handle is copied out first, since anim must not be used once the component is destroyed.
    // The tween is endless, so it cannot have ended by itself.
    vx::Tween t = anim->GetTween();
    ASSERT_TRUE(t.IsPlaying());
    vx::Engine::Get().Destroy(anim);
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    const glm::quat still = o->GetTransform()->LocalRotation();
    Frames(4);
    EXPECT_EQ(o->GetTransform()->LocalRotation(), still);
}

TEST_F(TweenComponentTest, BadFieldValuesNameTheField) {
    struct Case {
        const char* field;
        const char* value;
        const char* expect;
    };
    // Each value is raw JSON, so strings bring their own quotes. The first case becomes a
    // component with "ease": "OutWobble", and its error must hold both the field name and the
    // reason.
    const Case cases[] = {
        {"ease", "\"OutWobble\"", "unknown name"},
        {"kind", "\"Teleport\"", "unknown name"},
        {"loopType", "7", "out of range"},
        {"curve", "[[0]]", "2 or 4 numbers"},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"name": "X", "components": [{"type": "TweenAnimation", ")") +
                                 c.field + "\": " + c.value + "}]}";
        const std::string error = ErrorOf(json);
        SCOPED_TRACE(json);
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

}  // namespace
