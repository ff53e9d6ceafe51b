#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/ComponentCast.h"

namespace {

struct Shape : vx::Component {};
struct Round : Shape {};
struct Clickable {
    virtual ~Clickable() = default;
    int clicks = 0;
};
struct Knob : Round, Clickable {};
struct Label : vx::Component, Clickable {
    double padding[3] = {};  // moves the Clickable part away from the start
};
template <int N>
struct Many : Shape {};

template <int... N>
void AddMany(std::vector<std::unique_ptr<vx::Component>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Many<N>>()), ...);
}

// Every answer matches dynamic_cast, the first time (worked out) and the next (remembered).
template <class T>
void ExpectSameAsDynamicCast(const std::vector<std::unique_ptr<vx::Component>>& all) {
    for (int round = 0; round < 2; ++round)
        for (const auto& c : all) EXPECT_EQ(vx::ComponentCast<T>(c.get()), dynamic_cast<T*>(c.get()));
}

TEST(ComponentCast, AnswersAsDynamicCastForBasesCrossCastsAndManyKinds) {
    std::vector<std::unique_ptr<vx::Component>> all;
    all.push_back(std::make_unique<Shape>());
    all.push_back(std::make_unique<Round>());
    all.push_back(std::make_unique<Knob>());
    all.push_back(std::make_unique<Label>());
    AddMany(all, std::make_integer_sequence<int, 70>());  // more kinds than the first table holds
    ExpectSameAsDynamicCast<Shape>(all);
    ExpectSameAsDynamicCast<Round>(all);
    ExpectSameAsDynamicCast<Knob>(all);
    ExpectSameAsDynamicCast<Label>(all);
    ExpectSameAsDynamicCast<Clickable>(all);
    ExpectSameAsDynamicCast<const Clickable>(all);
    ExpectSameAsDynamicCast<Many<42>>(all);
    EXPECT_EQ(vx::ComponentCast<Shape>(nullptr), nullptr);
    // A cross-cast lands on the right part of the object: writes through it are the object's own.
    vx::ComponentCast<Clickable>(all[3].get())->clicks = 5;
    EXPECT_EQ(static_cast<Label*>(all[3].get())->clicks, 5);
}

}  // namespace
