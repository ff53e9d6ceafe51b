#include <gtest/gtest.h>

#include "audio/SoundEntity.h"
#include "services/ADSManager.h"
#include "tests/EngineFixture.h"
#include "ui/UIManager.h"

namespace {

// The window manager, the sound player and the ad pacing each keep their single instance in a checked
// handle; the instance reads as none once its object is gone.
template <class T>
vx::Ref<T>& InstanceOf();
template <>
vx::Ref<UIManager>& InstanceOf<UIManager>() {
    return UIManager::Inst;
}
template <>
vx::Ref<SoundEntity>& InstanceOf<SoundEntity>() {
    return SoundEntity::s_instance;
}
template <>
vx::Ref<ADSManager>& InstanceOf<ADSManager>() {
    return ADSManager::Inst;
}

template <class T>
class SingleInstanceTest : public vxtest::EngineTest {};
using Singletons = ::testing::Types<UIManager, SoundEntity, ADSManager>;
TYPED_TEST_SUITE(SingleInstanceTest, Singletons);

TYPED_TEST(SingleInstanceTest, IsTheCreatedComponentUntilItsObjectIsDestroyed) {
    vx::SceneObject* o = this->Make("Holder");
    auto* c = o->AddComponent<TypeParam>();
    EXPECT_EQ(InstanceOf<TypeParam>().Get(), c);
    vx::Engine::Get().Destroy(o);
    EXPECT_EQ(InstanceOf<TypeParam>().Get(), c);  // destruction waits for the end of the frame
    this->Step();
    EXPECT_FALSE(InstanceOf<TypeParam>());
    EXPECT_EQ(InstanceOf<TypeParam>().Get(), nullptr);
}

TYPED_TEST(SingleInstanceTest, ReadsAsNoneAfterTheSceneIsCleared) {
    vx::SceneObject* o = this->Make("Holder");
    o->AddComponent<TypeParam>();
    vx::Ref<TypeParam> kept = InstanceOf<TypeParam>();
    ASSERT_TRUE(kept);
    vx::Engine::Get().Reset();
    EXPECT_FALSE(InstanceOf<TypeParam>());
    EXPECT_FALSE(kept);
}

using UIManagerTest = vxtest::EngineTest;

TEST_F(UIManagerTest, GetInstOnDestroyGivesNoneOnceTheManagerIsGone) {
    vx::SceneObject* o = Make("UIRoot");
    auto* m = o->AddComponent<UIManager>();
    EXPECT_EQ(UIManager::GetInst(true), m);
    vx::Engine::Get().Destroy(o);
    Step();
    EXPECT_EQ(UIManager::GetInst(true), nullptr);  // and makes no new UI root
    EXPECT_EQ(vx::Engine::Get().Find("UIRoot"), nullptr);
}

}  // namespace
