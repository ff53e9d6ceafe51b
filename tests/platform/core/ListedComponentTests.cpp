/*
 * Checks the per-type lists that components join when enabled and leave when disabled, deactivated
 * or destroyed. A helper builds four numbered members and disables the second, and the tests
 * compare the remaining ids to tell the two removal modes apart. The lists belong to the type and
 * not to a test, so the exact comparisons need each test to start with no members left over.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ListedComponent.h"
#include "platform/core/SceneObject.h"
#include "tests/EngineFixture.h"

namespace {

/// A component listed with removal `R`; `id` tells the instances apart.
template <vx::ListRemoval R>
class Member : public vx::ListedComponent<Member<R>, R> {
public:
    int id = 0;
    // Returns ids in list order, which is what separates the removal modes.
    static std::vector<int> Ids() {
        std::vector<int> ids;
        for (const Member* m : Member::Listed()) ids.push_back(m->id);
        return ids;
    }
};

/// Listed twice: in its own list and, through its base, among the KeepOrder members.
class Twice
    : public vx::ListedComponent<Twice, vx::ListRemoval::SwapLast, Member<vx::ListRemoval::KeepOrder>> {
public:
    // Listed() here is the one from the nearest base, which hides the one inherited through
    // Member, so this counts only the list of Twice itself.
    static size_t Count() { return Listed().size(); }
};

class ListedComponentTest : public vxtest::EngineTest {
protected:
    /// Four members 1..4 enabled in order, then member 2 disabled.
    template <vx::ListRemoval R>
    std::vector<Member<R>*> FourWithoutTheSecond() {
        std::vector<Member<R>*> m;
        for (int i = 1; i <= 4; ++i) {
            m.push_back(Make("M")->AddComponent<Member<R>>());
            m.back()->id = i;
        }
        // Removal from the middle is where the modes differ: 1 2 3 4 becomes 1 3 4 with KeepOrder
        // and 1 4 3 with SwapLast. The disabled member stays in the returned vector so that tests
        // can enable it again.
        m[1]->SetEnabled(false);
        return m;
    }
};

TEST_F(ListedComponentTest, KeepOrderLeavesTheOthersInTheOrderOfEnabling) {
    auto m = FourWithoutTheSecond<vx::ListRemoval::KeepOrder>();
    EXPECT_EQ(Member<vx::ListRemoval::KeepOrder>::Ids(), (std::vector<int>{1, 3, 4}));
    m[1]->SetEnabled(true);
    m[1]->SetEnabled(true);  // already listed: no second entry
    EXPECT_EQ(Member<vx::ListRemoval::KeepOrder>::Ids(), (std::vector<int>{1, 3, 4, 2}));
    m[0]->SetEnabled(false);
    EXPECT_EQ(Member<vx::ListRemoval::KeepOrder>::Ids(), (std::vector<int>{3, 4, 2}));
}

TEST_F(ListedComponentTest, SwapLastMovesTheLastIntoTheFreedPlace) {
    auto m = FourWithoutTheSecond<vx::ListRemoval::SwapLast>();
    EXPECT_EQ(Member<vx::ListRemoval::SwapLast>::Ids(), (std::vector<int>{1, 4, 3}));
    m[2]->SetEnabled(false);  // the last one leaves: nothing moves
    EXPECT_EQ(Member<vx::ListRemoval::SwapLast>::Ids(), (std::vector<int>{1, 4}));
    // The 4 is now last and moves into the first place.
    m[0]->SetEnabled(false);
    EXPECT_EQ(Member<vx::ListRemoval::SwapLast>::Ids(), (std::vector<int>{4}));
}

TEST_F(ListedComponentTest, DestroyedAndDeactivatedComponentsLeaveTheirLists) {
    auto m = FourWithoutTheSecond<vx::ListRemoval::SwapLast>();
    // The list is 1 4 3 at this point. Removing 1 moves the last entry, 3, to the front and leaves
    // 3 4.
    vx::Engine::Get().Destroy(m[0]->Object());
    Step();
    EXPECT_EQ(Member<vx::ListRemoval::SwapLast>::Ids(), (std::vector<int>{3, 4}));
    // Deactivation takes the member off the list at once, without a step in between.
    m[3]->Object()->SetActive(false);
    EXPECT_EQ(Member<vx::ListRemoval::SwapLast>::Ids(), (std::vector<int>{3}));
}

TEST_F(ListedComponentTest, ATypeListedTwiceJoinsAndLeavesBothLists) {
    auto* t = Make("T")->AddComponent<Twice>();
    t->id = 7;
    EXPECT_EQ(Twice::Count(), 1u);
    EXPECT_EQ(Member<vx::ListRemoval::KeepOrder>::Ids(), (std::vector<int>{7}));
    t->SetEnabled(false);
    EXPECT_EQ(Twice::Count(), 0u);
    EXPECT_TRUE(Member<vx::ListRemoval::KeepOrder>::Ids().empty());
    // Listed again first, so the destruction has entries to remove from both lists.
    t->SetEnabled(true);
    vx::Engine::Get().Destroy(t->Object());
    Step();
    EXPECT_EQ(Twice::Count(), 0u);
    EXPECT_TRUE(Member<vx::ListRemoval::KeepOrder>::Ids().empty());
}

}  // namespace
