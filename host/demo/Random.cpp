/*
 * Produces repeatable random numbers from four 64-bit words of state, filled from a single seed.
 * Draws start at Next, which steps the state; Uniform and Below shape its output, and Normal
 * builds on Uniform. An added or reordered draw therefore alters the ones after it in the same
 * stream.
 */
#include "host/demo/Random.h"

#include <cmath>
#include <initializer_list>

namespace qr::demo {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(uint64_t seed) {
    for (auto& s : m_state) {
        s = splitmix64(seed);
    }
}

Random Random::ForKeys(uint64_t seed, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    uint64_t mixed = seed;
    for (uint64_t key : {a, b, c, d}) {
        // Each key is hashed into the result of the previous ones, so its position matters as well
        // as its value.
        uint64_t x = mixed ^ key;
        mixed = splitmix64(x);
    }
    return Random(mixed);
}

uint64_t Random::Next() {
    const uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

double Random::Uniform() {
    // Keeping the top 53 bits fits a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

uint64_t Random::Below(uint64_t bound) {
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t x;
    do {
        x = Next();
    } while (x >= limit);
    return x % bound;
}

double Random::Normal() {
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare;
    }
    double u;
    do {
        // Zero is redrawn because its logarithm is infinite.
        u = Uniform();
    } while (u == 0);
    const double radius = std::sqrt(-2 * std::log(u));
    const double angle = 2 * M_PI * Uniform();
    m_spare = radius * std::sin(angle);
    m_hasSpare = true;
    return radius * std::cos(angle);
}

} // namespace qr::demo
