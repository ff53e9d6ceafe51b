#pragma once
#include <cstdint>

namespace vx {

/// The one generator of all game randomness (seeded by --seed), so that a seed and an input script replay
/// a run exactly. Main thread only.
class Random {
public:
    /// Restarts the sequence from `seed`; an unseeded generator starts as if seeded with 0.
    static void Seed(uint64_t seed);
    /// Integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    /// Raw 64 random bits.
    static uint64_t Next();
};

}  // namespace vx
