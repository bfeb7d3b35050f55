#pragma once
// The first draws of a std::mt19937 freshly seeded with one value, worked out only as far as they
// are read. A full seeding makes 624 state words and twists them all before its first draw; draw k
// needs only words k, k+1 and k+397 of the seeded state, so one draw costs about 400 steps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>

namespace Main::Scripts::Gameplay::Utilities {

class FreshDraws {
public:
    explicit FreshDraws(std::uint32_t seed) : seed_(seed) { state_[0] = seed; }

    // The same values, in the same order, as std::mt19937(seed)().
    std::uint32_t operator()() {
        if (next_ >= kTwistedAlone) return Rest();
        const size_t k = next_++;
        while (made_ <= k + kShift) {
            const std::uint32_t prev = state_[made_ - 1];
            state_[made_] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(made_);
            ++made_;
        }
        const std::uint32_t y = (state_[k] & 0x80000000u) | (state_[k + 1] & 0x7fffffffu);
        std::uint32_t z = state_[k + kShift] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908b0dfu : 0u);
        z ^= z >> 11;
        z ^= (z << 7) & 0x9d2c5680u;
        z ^= (z << 15) & 0xefc60000u;
        z ^= z >> 18;
        return z;
    }

private:
    static constexpr size_t kShift = 397;
    // Draws past these depend on words the twist has already changed: a real generator takes over.
    static constexpr size_t kTwistedAlone = 624 - kShift;

    std::uint32_t Rest() {
        if (!rest_) {
            rest_.emplace(seed_);
            rest_->discard(kTwistedAlone);
        }
        return static_cast<std::uint32_t>((*rest_)());
    }

    std::uint32_t seed_;
    std::array<std::uint32_t, kShift + kTwistedAlone> state_;
    size_t made_ = 1;
    size_t next_ = 0;
    std::optional<std::mt19937> rest_;
};

}  // namespace Main::Scripts::Gameplay::Utilities
