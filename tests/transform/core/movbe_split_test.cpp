// The MOVBE split, on a routine pair made for the test: this file plays the sse3 family.
#define ZARI_BUILD_SSE3 1

#include <gtest/gtest.h>

#include <cstdint>

#include "core/cpu.h"
#include "core/movbe_split.h"
#include "zari.h"

namespace zari {
namespace sse3m {
// The twin records what it was handed.
int seen_a;
double seen_b;
const char* seen_c;
int sse3m_split_probe(int a, double b, const char* c) {
  seen_a = a;
  seen_b = b;
  seen_c = c;
  return 2;
}
}  // namespace sse3m

namespace sse3 {
int sse3_split_probe(int a, double b, const char* c) {
  ZARI_MOVBE_SPLIT(split_probe, (a, b, c));
  return a == 0 && b == 0.0 && c == nullptr ? -1 : 1;
}
}  // namespace sse3
}  // namespace zari

namespace {

TEST(MovbeSplit, FollowsTheMaskInForceAndPassesArgumentsUnchanged) {
  const uint64_t saved = zari::features_mask();
  const char* text = "arg";
  struct Row {
    uint64_t mask;
    int family;
  } rows[] = {{0x3F, 1}, {0x1F, 2}, {0x73083FF, 1}, {0x73083DF, 2}, {0x7, 2}};
  for (const Row& r : rows) {
    zarSetCpuFeaturesMask(r.mask);
    zari::sse3m::seen_c = nullptr;
    EXPECT_EQ(zari::sse3::sse3_split_probe(-123456, -0.1, text), r.family) << std::hex << r.mask;
    if (r.family == 2) {
      EXPECT_EQ(zari::sse3m::seen_a, -123456);
      EXPECT_EQ(zari::sse3m::seen_b, -0.1);
      EXPECT_EQ(zari::sse3m::seen_c, text);
    }
  }
  zarSetCpuFeaturesMask(saved);
}

}  // namespace
