// A small pseudo-random generator whose output is fixed by its seed on every
// platform and library version (xoshiro256** seeded through splitmix64, with
// our own uniform and normal transforms), so generated datasets are
// byte-identical for the same seed.
#pragma once

#include <cstdint>

namespace qr::demo {

class Random {
public:
    explicit Random(uint64_t seed);
    // A generator for a sub-stream: the same seed and keys give the same
    // stream, whatever else was drawn before.
    static Random ForKeys(uint64_t seed, uint64_t a, uint64_t b = 0, uint64_t c = 0,
                          uint64_t d = 0);

    uint64_t Next();
    // Uniform in [0, 1) with 53 random bits.
    double Uniform();
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // Uniform integer in [0, bound), bound > 0.
    uint64_t Below(uint64_t bound);
    // Standard normal deviate (Box–Muller, both values used).
    double Normal();
    double Normal(double mean, double sd) { return mean + sd * Normal(); }

private:
    uint64_t m_state[4];
    double m_spare = 0;
    bool m_hasSpare = false;
};

} // namespace qr::demo
