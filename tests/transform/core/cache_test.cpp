#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>

#include "core/cache.h"
#include "transform/core/fake_cpu.h"
#include "zari.h"

namespace {

using zari_test::FakeCpu;
constexpr int32_t KiB = 1024, MiB = 1024 * 1024;

TEST(TableCache, FiftyFiveDistinctDescriptorsLargestFirstThenTheEndRow) {
  std::set<uint32_t> seen;
  for (int i = 0; i < zari::kTableCacheRows; ++i) {
    const zari::CacheDescriptor& row = zari::tableCache[i];
    EXPECT_TRUE(seen.insert(row.descriptor & 0xFF).second) << std::hex << row.descriptor;
    EXPECT_GE(row.size, 128 * KiB);
    if (i > 0) EXPECT_LE(row.size, zari::tableCache[i - 1].size) << i;
  }
  EXPECT_EQ(zari::tableCache[zari::kTableCacheRows].descriptor, 0u);
  EXPECT_EQ(zari::tableCache[zari::kTableCacheRows].size, 0);
  // A few descriptors of each end and of the middle, against their published sizes.
  const struct {
    uint32_t d;
    int32_t size;
  } known[] = {{0xEC, 24 * MiB}, {0x4D, 16 * MiB}, {0x48, 3 * MiB}, {0x3D, 384 * KiB},
               {0x3A, 192 * KiB}, {0x41, 128 * KiB}, {0x29, 4 * MiB}, {0x87, 1 * MiB}};
  for (const auto& k : known) {
    int32_t size = -2;
    for (int i = 0; i < zari::kTableCacheRows; ++i)
      if (zari::tableCache[i].descriptor == k.d) size = zari::tableCache[i].size;
    EXPECT_EQ(size, k.size) << std::hex << k.d;
  }
}

struct Leaf2Case {
  const char* what;
  zari::CpuRegs regs;
  int32_t size;
};

TEST(OwnGetCacheSize, LeafTwoLookup) {
  const Leaf2Case rows[] = {
      {"0x43 and 0x2C (not in the table) give 512 KiB", {0x00002C01, 0x43, 0, 0}, 512 * KiB},
      {"0x45 and 0x49 give the larger, 4 MiB", {0x00000001, 0x45000000, 0, 0x4900}, 4 * MiB},
      {"a register with bit 31 set counts as empty", {0x00000001, 0x8000004D, 0x43, 0}, 512 * KiB},
      {"bit 31 of EAX drops EAX's descriptors", {0x80490001, 0x21, 0, 0}, 256 * KiB},
      {"byte 0 of EAX is the count, not a descriptor", {0x00000001, 0, 0, 0}, -1},
      {"a count other than 1", {0x00004902, 0, 0, 0}, -1},
      {"no descriptor of the table", {0x00000001, 0x2C30, 0x0D, 0x0E}, -1},
      {"descriptors in every byte of EDX", {0x00000001, 0, 0, 0x3A3B7941}, 192 * KiB},
      {"the largest of many", {0x00EC4101, 0x4D, 0x48, 0x3D}, 24 * MiB},
  };
  for (const Leaf2Case& c : rows) {
    FakeCpu f("GenuineIntel", 2);
    f.leaf(2) = c.regs;
    FakeCpu::Use use(f);
    EXPECT_EQ(zari::own_get_cache_size(FakeCpu::probe(), zari::tableCache), c.size) << c.what;
  }
}

struct Leaf4Cache {
  uint32_t type, ways, partitions, line, sets;
};
void set_leaf4(FakeCpu& f, std::initializer_list<Leaf4Cache> caches) {
  uint32_t sub = 0;
  for (const Leaf4Cache& c : caches)
    f.leaf(4, sub++) = {c.type, ((c.ways - 1) << 22) | ((c.partitions - 1) << 12) | (c.line - 1),
                        c.sets - 1, 0};
}

struct MaxCase {
  const char* what;
  FakeCpu cpu;
  int32_t size;
  int status;
};

std::vector<MaxCase> max_cases() {
  std::vector<MaxCase> v;
  {
    FakeCpu f("GenuineIntel", 0xD);
    // L1d 48 KiB, L1i 2 MiB (made large so that taking it would show), L2 1.25 MiB, L3 30 MiB.
    set_leaf4(f, {{1, 12, 1, 64, 64}, {2, 8, 1, 64, 4096}, {3, 10, 1, 64, 2048},
                  {3, 12, 1, 64, 40960}});
    v.push_back({"leaf 4: the largest data or unified cache", f, 30 * MiB, statusOk});
  }
  {
    FakeCpu f("GenuineIntel", 0xD);
    set_leaf4(f, {{2, 8, 1, 64, 4096}, {1, 8, 1, 64, 64}});
    v.push_back({"leaf 4: an instruction cache is skipped", f, 32 * KiB, statusOk});
  }
  {
    FakeCpu f("GenuineIntel", 0xD);
    set_leaf4(f, {{1, 8, 1, 64, 64}, {0, 0, 0, 0, 0}, {3, 16, 1, 64, 8192}});
    f.leaf(4, 1) = {0, 0, 0, 0};
    v.push_back({"leaf 4: type 0 ends the walk", f, 32 * KiB, statusOk});
  }
  {
    FakeCpu f("GenuineIntel", 4);
    v.push_back({"leaf 4 names no cache", f, 0, statusCacheUnknown});
  }
  {
    FakeCpu f("GenuineIntel", 3);
    f.leaf(2) = {0x00000001, 0x43, 0, 0};
    set_leaf4(f, {{3, 16, 1, 64, 8192}});
    v.push_back({"highest leaf 3: leaf 2 decides, leaf 4 is not read", f, 512 * KiB, statusOk});
  }
  {
    FakeCpu f("GenuineIntel", 2);
    f.leaf(2) = {0x00000001, 0x2C, 0, 0};
    v.push_back({"leaf 2 without a known descriptor", f, 0, statusCacheUnknown});
  }
  {
    FakeCpu f("GenuineIntel", 1);
    v.push_back({"highest leaf below 2", f, -1, statusCpuUnsupported});
  }
  {
    FakeCpu f("AuthenticAMD", 0xD);
    set_leaf4(f, {{3, 16, 1, 64, 8192}});
    v.push_back({"another vendor", f, -1, statusCpuUnsupported});
  }
  return v;
}

TEST(MaxCacheSize, OutcomesAndTheirRecord) {
  for (MaxCase& c : max_cases()) {
    FakeCpu::Use use(c.cpu);
    std::atomic<uint64_t> record{zari::kCacheUnset};
    int size = 12345;
    EXPECT_EQ(zari::max_cache_size_once(FakeCpu::probe(), record, &size), c.status) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
    if (std::string(c.what).find("leaf 4 is not read") != std::string::npos)
      EXPECT_FALSE(c.cpu.was_asked(4));

    // Later queries give the same pair without asking the processor again.
    c.cpu.asked.clear();
    for (int i = 0; i < 3; ++i) {
      size = 12345;
      EXPECT_EQ(zari::max_cache_size_once(FakeCpu::probe(), record, &size), c.status) << c.what;
      EXPECT_EQ(size, c.size) << c.what;
    }
    EXPECT_TRUE(c.cpu.asked.empty()) << c.what;
  }
}

TEST(MaxCacheSize, NullPointerLeavesTheRecordUntouched) {
  FakeCpu f("GenuineIntel", 2);
  f.leaf(2) = {0x00000001, 0x43, 0, 0};
  FakeCpu::Use use(f);
  std::atomic<uint64_t> record{zari::kCacheUnset};
  EXPECT_EQ(zari::max_cache_size_once(FakeCpu::probe(), record, nullptr), statusNullPointer);
  EXPECT_EQ(record.load(), zari::kCacheUnset);
  EXPECT_TRUE(f.asked.empty());
  EXPECT_EQ(zarGetMaxCacheSizeB(nullptr), statusNullPointer);
}

TEST(MaxCacheSize, ThisProcessorAnswersTheSameEveryTime) {
  int first = -2, again = -2;
  const int status = zarGetMaxCacheSizeB(&first);
  EXPECT_EQ(zarGetMaxCacheSizeB(&again), status);
  EXPECT_EQ(again, first);
  if (status == statusOk) {
    EXPECT_GE(first, 256 * KiB) << "a processor with leaf 4 reports its last-level cache";
  } else {
    EXPECT_TRUE(status == statusCpuUnsupported || status == statusCacheUnknown) << status;
  }
}

}  // namespace
