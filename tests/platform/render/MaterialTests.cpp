/*
 * Checks how a material is shared, copied, overridden and loaded, from a single Material up to
 * renderers on instantiated objects. The recurring question is identity: raw pointers are compared
 * to tell whether two renderers hold the same material or one has split off its own. Tests on
 * MaterialTest use the engine fixture because they create scene objects, while the plain TEST
 * cases work on values alone. JSON input goes through Material::FromJson directly, or through
 * AssetStore::BuildTree when a whole object tree carries the material.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetJson.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/EngineFixture.h"

namespace {

using vx::Material;

class MaterialTest : public vxtest::EngineTest {};

TEST_F(MaterialTest, OwnInstanceIsMadeOnceAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Standard");
    auto* a = Make("A")->AddComponent<vx::MeshRenderer>();
    auto* b = Make("B")->AddComponent<vx::MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // This call changes the renderer: it replaces the shared material with a private copy, so code
    // that only wants to look should use SharedMaterial.
    vx::Material* own = a->GetMaterial();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(a->GetMaterial(), own) << "the copy is made on the first call only";
    EXPECT_EQ(a->SharedMaterial(), own) << "the renderer now shows its own copy";
    own->SetColor({1, 0, 0, 1});
    // The shared colour is still the default white, which shows that the write above reached only
    // the copy.
    EXPECT_EQ(shared->GetColor(), glm::vec4(1.f));
    EXPECT_EQ(b->SharedMaterial(), shared.get());

    shared->SetColor({0, 0, 1, 1});  // the shared material changes every renderer still using it
    EXPECT_EQ(b->SharedMaterial()->GetColor(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(a->SharedMaterial()->GetColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_NE(own->Id(), shared->Id());
}

TEST_F(MaterialTest, CopiesOfAnObjectShareItsMaterialUntilTheyAskForTheirOwn) {
    vx::SceneObject* src = Make("Src");
    src->AddComponent<vx::MeshFilter>();
    auto* r = src->AddComponent<vx::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Unlit"));
    // No renderer has called GetMaterial yet, so the clone is expected to hold the very same
    // pointer as its source.
    vx::SceneObject* copy = vx::Engine::Get().Instantiate(*src);
    auto* rc = copy->GetComponent<vx::MeshRenderer>();
    EXPECT_EQ(rc->SharedMaterial(), r->SharedMaterial());
    EXPECT_FALSE(rc->HasOwnMaterial());
    // Asking the clone for its own material must split it from the source, whose pointer stays as
    // it was.
    EXPECT_NE(rc->GetMaterial(), r->SharedMaterial());
}

TEST(Material, ShaderDefaultsQueueAndKeywords) {
    Material m("Standard");
    EXPECT_EQ(m.GetInt("_SrcBlend"), 1);
    EXPECT_EQ(m.GetInt("_DstBlend"), 0);
    EXPECT_EQ(m.GetInt("_ZWrite"), 1);
    EXPECT_EQ(m.RenderQueue(), 2000);
    // Setting 3000 alone is enough to make the material count as transparent; the blend factors
    // are still the opaque ones here.
    m.SetRenderQueue(3000);
    EXPECT_TRUE(m.IsTransparent());
    m.SetRenderQueue(-1);
    // The raw value keeps the -1 as stored, while RenderQueue resolves it to the shader's 2000.
    EXPECT_EQ(m.RawRenderQueue(), -1);
    EXPECT_EQ(m.RenderQueue(), 2000) << "-1 returns to the shader's own queue";
    m.SetInt("_SrcBlend", 5);
    EXPECT_FLOAT_EQ(m.GetFloat("_SrcBlend"), 5.f) << "ints and floats share storage";
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    m.EnableKeyword("_ALPHABLEND_ON");
    // Enabling the same keyword twice must store it once, so that the single disable below really
    // turns it off.
    m.EnableKeyword("_ALPHABLEND_ON");
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(m.Keywords().size(), 1u);
    m.DisableKeyword("_ALPHABLEND_ON");
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(Material("Sky").RenderQueue(), 1000);
    EXPECT_EQ(Material("Particles").GetInt("_ZWrite"), 0);
}

TEST(Material, ReadsFromJsonAndRefusesBadEntries) {
    const auto m = Material::FromJson(
        vx::AssetJson::View(nlohmann::json::parse(R"({"shader": "RotateUV", "color": [0.5, 0.5, 1],
        "floats": {"_Angle": 1.5}, "ints": {"_ZWrite": 0}, "keywords": ["_ALPHATEST_ON"], "renderQueue": 2450})")),
        "test");
    EXPECT_EQ(m->Kind(), vx::ShaderKind::RotateUV);
    // The JSON colour has three numbers, so alpha is filled in as 1.
    EXPECT_EQ(m->GetColor(), glm::vec4(0.5f, 0.5f, 1.f, 1.f));
    EXPECT_FLOAT_EQ(m->GetFloat("_Angle"), 1.5f);
    EXPECT_EQ(m->GetInt("_ZWrite"), 0);
    EXPECT_TRUE(m->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(m->RenderQueue(), 2450);
    // Each entry has one fault: an unknown shader name, a colour that is not a list of numbers, a
    // fraction where an int is required, and an unknown key. All must throw rather than fall back
    // to a default.
    for (const char* bad : {R"({"shader": "Glass"})", R"({"color": "red"})", R"({"ints": {"_ZWrite": 0.5}})",
                            R"({"sparkle": true})"})
        EXPECT_THROW(Material::FromJson(vx::AssetJson::View(nlohmann::json::parse(bad)), "test"),
                     vx::ContentError)
            << bad;
}

TEST_F(MaterialTest, TemplateMaterialIsSharedByEveryCopyOfTheTemplate) {
    const auto j = nlohmann::json::parse(R"({"name": "Crate", "components": [
        {"type": "MeshFilter", "shape": "Box"},
        {"type": "MeshRenderer", "material": [1, 0.5, 0]}]})");
    // The template is owned here and has to outlive both Instantiate calls, which read from it.
    std::unique_ptr<vx::SceneObject> tpl =
        vx::AssetStore::Get().BuildTree(vx::AssetJson::View(j), "Crate.json");
    vx::SceneObject* a = vx::Engine::Get().Instantiate(*tpl);
    vx::SceneObject* b = vx::Engine::Get().Instantiate(*tpl);
    auto* ra = a->GetComponent<vx::MeshRenderer>();
    auto* rb = b->GetComponent<vx::MeshRenderer>();
    // Fatal on null, because the colour check below dereferences this pointer.
    ASSERT_NE(ra->SharedMaterial(), nullptr);
    EXPECT_EQ(ra->SharedMaterial(), rb->SharedMaterial());
    EXPECT_EQ(ra->SharedMaterial()->GetColor(), glm::vec4(1, 0.5f, 0, 1));
    ASSERT_NE(ra->DrawnMesh(), nullptr);
    EXPECT_EQ(ra->DrawnMesh(), rb->DrawnMesh()) << "one unit box for every copy";
    // A material path that cannot be found must stop the build with an error, not leave a renderer
    // without a material.
    EXPECT_THROW(
        vx::AssetStore::Get().BuildTree(
            vx::AssetJson::View(nlohmann::json::parse(
                R"({"components": [{"type": "MeshRenderer", "material": "Materials/NoSuchMaterial"}]})")),
            "Bad.json"),
        vx::ContentError);
}

TEST(MaterialPropertyBlock, OverridesWithoutTouchingTheMaterial) {
    vx::MaterialPropertyBlock b;
    EXPECT_TRUE(b.IsEmpty());
    b.SetColor("_TopColor", {1, 0, 0, 1});
    // Setting the same name again replaces the value, so one colour remains and it is the green
    // one.
    b.SetColor("_TopColor", {0, 1, 0, 1});
    b.SetFloat("_Angle", 2.f);
    EXPECT_EQ(b.Colors().size(), 1u);
    EXPECT_EQ(b.GetColor("_TopColor"), glm::vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(b.GetFloat("_Angle"), 2.f);
    vx::MeshRenderer r;
    r.SetPropertyBlock(b);
    vx::MaterialPropertyBlock out;
    r.GetPropertyBlock(out);
    EXPECT_EQ(out.GetColor("_TopColor"), glm::vec4(0, 1, 0, 1));
    // Clearing the caller's block after handing it over must not empty the block the renderer
    // draws with.
    b.Clear();
    EXPECT_NE(r.PropertyBlock(), nullptr) << "the renderer holds its own copy";
}

}  // namespace
