#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/builds.h"
#include "zari.h"

namespace {

using MallocFn = Zari8u* (*)(int);
using zari_test::BuildFn;

class AlignedMalloc : public ::testing::TestWithParam<BuildFn<MallocFn>> {};

TEST_P(AlignedMalloc, BlocksAreAlignedAndRecordTheirHeapBlock) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (int len : {1, 7, 63, 64, 65, 4096, 100000}) {
    Zari8u* p = GetParam().fn(len);
    ASSERT_NE(p, nullptr) << len;
    const auto r = reinterpret_cast<std::uintptr_t>(p);
    EXPECT_EQ(r % 64, 0u) << len;
    std::uintptr_t b;
    std::memcpy(&b, p - 8, sizeof b);
    // The heap block starts 8 to 71 bytes below the block handed out.
    EXPECT_GE(r - b, 8u);
    EXPECT_LE(r - b, 71u);
    std::memset(p, 0xAB, std::size_t(len));  // the whole length is usable (ASan checks)
    zariFree(p);
  }
}

TEST_P(AlignedMalloc, NonPositiveLengthsGiveNull) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  EXPECT_EQ(GetParam().fn(0), nullptr);
  EXPECT_EQ(GetParam().fn(-5), nullptr);
}

const BuildFn<MallocFn> kMallocRows[] = {ZARI_ROWS(zariMalloc_8u)};
INSTANTIATE_TEST_SUITE_P(Builds, AlignedMalloc, ::testing::ValuesIn(kMallocRows),
                         zari_test::BuildName());

TEST(ZarMalloc, LengthsThatWouldOverflowTheHeaderAreRefused) {
  EXPECT_EQ(zarMalloc(0x7FFFFFB8), nullptr);
  EXPECT_EQ(zarMalloc(0x7FFFFFFF), nullptr);
  EXPECT_EQ(zarMalloc(0), nullptr);
}

TEST(ZarFree, NullIsIgnored) {
  zarFree(nullptr);
  zariFree(nullptr);
}

}  // namespace
