#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace {

// A capture too large for the handler's inline storage, so that a handler run from memory that moved
// under it would read freed memory (caught by the address sanitizer) or wrong numbers.
struct Payload {
    std::array<int, 32> values{};
    Payload() { std::iota(values.begin(), values.end(), 1); }
    int Sum() const { return std::accumulate(values.begin(), values.end(), 0); }
};

TEST(Event, AHandlerThatAddsManyHandlersKeepsRunningOnItsOwnCapture) {
    vx::Event<int> ev;
    std::vector<int> sums;
    int added = 0;
    Payload payload;
    ev.Add([&, payload](int n) {
        // Enough additions to make the list grow several times while this handler runs.
        for (int i = 0; i < 64; ++i) ev.Add([&](int) { ++added; });
        sums.push_back(payload.Sum() + n);
    });
    ev.Raise(1);
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(sums[0], Payload().Sum() + 1);
    EXPECT_EQ(added, 0) << "handlers added during a raise run from the next raise on";
    EXPECT_EQ(ev.Count(), 65);
    ev.Raise(2);
    EXPECT_EQ(added, 64);
    EXPECT_EQ(sums.back(), Payload().Sum() + 2);
}

// What a handler does to the list during a raise, and which handlers run then and at the next raise.
struct ChangeCase {
    const char* what;
    int change;  // 0 removes itself, 1 removes the next handler, 2 clears the list, 3 removes the previous
    std::vector<int> firstRaise;
    std::vector<int> secondRaise;
};

TEST(Event, HandlersRemovedDuringARaiseAreSkippedAndPrunedAfterIt) {
    const ChangeCase cases[] = {
        {"removes itself", 0, {0, 1, 2}, {0, 2}},
        {"removes the next one", 1, {0, 1}, {0, 1}},
        {"clears the list", 2, {0, 1}, {}},
        {"removes one already run", 3, {0, 1, 2}, {1, 2}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        vx::Event<> ev;
        std::vector<int> ran;
        Payload payload;
        int ids[3] = {};
        ids[0] = ev.Add([&, payload] { ran.push_back(payload.Sum() == Payload().Sum() ? 0 : -1); });
        ids[1] = ev.Add([&, payload] {
            ran.push_back(payload.Sum() == Payload().Sum() ? 1 : -1);
            switch (c.change) {
                case 0:
                    ev.Remove(ids[1]);
                    break;
                case 1:
                    ev.Remove(ids[2]);
                    break;
                case 2:
                    ev.Clear();
                    break;
                default:
                    ev.Remove(ids[0]);
                    break;
            }
            EXPECT_EQ(payload.Sum(), Payload().Sum()) << "the handler still runs on its own capture";
        });
        ids[2] = ev.Add([&] { ran.push_back(2); });
        ev.Raise();
        EXPECT_EQ(ran, c.firstRaise);
        EXPECT_EQ(ev.Slots(), static_cast<size_t>(ev.Count()))
            << "removed entries are pruned after the raise";
        ran.clear();
        ev.Raise();
        EXPECT_EQ(ran, c.secondRaise);
    }
}

TEST(Event, ANestedRaiseThatRemovesTheOuterHandlerLeavesItIntactUntilTheOuterEnds) {
    vx::Event<int> ev;
    std::vector<std::string> log;
    int outer = 0;
    Payload payload;
    outer = ev.Add([&, payload](int depth) {
        log.push_back("outer" + std::to_string(depth));
        if (depth == 0) {
            ev.Raise(1);  // the inner raise removes this very handler
            EXPECT_EQ(ev.Slots(), 2u) << "nothing is freed while the outer raise runs";
        }
        log.push_back(std::to_string(payload.Sum()));
    });
    ev.Add([&](int depth) {
        log.push_back("inner" + std::to_string(depth));
        if (depth == 1) ev.Remove(outer);
    });
    ev.Raise(0);
    const std::string sum = std::to_string(Payload().Sum());
    EXPECT_EQ(log, (std::vector<std::string>{"outer0", "outer1", sum, "inner1", sum, "inner0"}));
    EXPECT_EQ(ev.Slots(), 1u);
    EXPECT_EQ(ev.Count(), 1);
}

}  // namespace
