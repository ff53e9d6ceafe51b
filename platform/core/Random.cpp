#include "platform/core/Random.h"

#include "platform/core/Contract.h"

namespace vx {
namespace {
// xoshiro256** with a splitmix64 seeding: small, fast and the same on every platform.
uint64_t s_state[4];
bool s_seeded = false;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    VX_ASSERT(OnMainThread());  // one sequence, drawn in the game's order: a replay depends on it
    for (uint64_t& s : s_state) s = SplitMix(seed);
    s_seeded = true;
}

uint64_t Random::Next() {
    VX_ASSERT(OnMainThread());
    if (!s_seeded) Seed(0);
    const uint64_t result = Rotl(s_state[1] * 5, 7) * 9;
    const uint64_t t = s_state[1] << 17;
    s_state[2] ^= s_state[0];
    s_state[3] ^= s_state[1];
    s_state[1] ^= s_state[2];
    s_state[0] ^= s_state[3];
    s_state[2] ^= t;
    s_state[3] = Rotl(s_state[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(Next() >> 40) / 16777215.f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace vx
