#pragma once
// A test fixture with random numbers seeded anew on every run; every failure names the seed,
// and QUILLO_SEED=<seed> replays a run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace quillo::test {

inline std::uint32_t TestSeed() {
  if (const char* text = std::getenv("QUILLO_SEED"))
    return std::uint32_t(std::strtoul(text, nullptr, 10));
  return std::random_device{}();
}

class SeededTest : public ::testing::Test {
 protected:
  const std::uint32_t seed = TestSeed();
  std::mt19937 random{seed};
  ::testing::ScopedTrace trace{__FILE__, __LINE__, "QUILLO_SEED=" + std::to_string(seed)};

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
};

}  // namespace quillo::test
