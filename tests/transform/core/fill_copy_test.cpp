#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "transform/core/fenced.h"
#include "zari.h"

namespace {

using u8 = Zari8u;
using zari_test::BuildFn;

// Random bytes, the same for every test, from which arenas are filled.
const std::vector<u8>& pool() {
  static const std::vector<u8> bytes = [] {
    std::vector<u8> b(std::size_t(20) << 20);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (auto& v : b) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      v = u8(x >> 32);
    }
    return b;
  }();
  return bytes;
}

// Source and destination in one buffer of random bytes, each at a chosen offset from a boundary
// of `align` bytes (64 for alignment, 4096 for page offsets). After a call the whole buffer
// must equal what the test expects: only the destination range may change.
class Arena {
 public:
  Arena(std::size_t len, std::size_t src_off, std::size_t dst_off, std::size_t align = 64, bool with_src = true)
      : mem_((with_src ? 2 : 1) * span_of(len, align) + 2 * align), expected_(mem_.size()) {
    const std::size_t span = span_of(len, align);
    const auto b = reinterpret_cast<std::uintptr_t>(mem_.data());
    u8* base = mem_.data() + ((align - b % align) % align) + align;
    src = base + src_off;
    dst = with_src ? base + span + dst_off : base + dst_off;
    len_ = len;
    const auto& p = pool();
    for (std::size_t i = 0; i < mem_.size(); i += p.size())
      std::memcpy(mem_.data() + i, p.data(), std::min(p.size(), mem_.size() - i));
    std::memcpy(expected_.data(), mem_.data(), mem_.size());
  }
  // The destination should now hold the source's bytes.
  void expect_copy() { std::memcpy(expected_.data() + (dst - mem_.data()), src, len_); }
  void expect_fill(u8 v) { std::memset(expected_.data() + (dst - mem_.data()), v, len_); }
  void expect_pattern(const void* unit, std::size_t size) {
    for (std::size_t i = 0; i < len_; i += size) std::memcpy(expected_.data() + (dst - mem_.data()) + i, unit, size);
  }
  // Empty when the buffer is as expected; otherwise where the first difference is.
  std::string difference() const {
    if (std::memcmp(mem_.data(), expected_.data(), mem_.size()) == 0) return {};
    std::size_t i = 0;
    while (mem_.data()[i] == expected_.data()[i]) ++i;
    const long rel = long(i) - long(dst - mem_.data());
    return "first wrong byte at destination offset " + std::to_string(rel) + " of " + std::to_string(len_);
  }

  u8* src;
  u8* dst;

 private:
  static std::size_t span_of(std::size_t len, std::size_t align) {
    return (len + align - 1) / align * align + 2 * align;
  }

  // From the tests' byte cache: the thresholds run to 9 MiB, and fresh blocks of that size
  // fault in page by page on every check. The contents are all written above.
  zari_test::Bytes mem_, expected_;
  std::size_t len_;
};

// ---- the copy -------------------------------------------------------------------------------

using CopyFn = ZariStatus (*)(const u8*, u8*, int);
class Copy : public ::testing::TestWithParam<BuildFn<CopyFn>> {};

void check_copy(CopyFn fn, std::size_t len, std::size_t so, std::size_t dof, std::size_t align = 64) {
  Arena a(len, so, dof, align);
  a.expect_copy();
  ASSERT_EQ(fn(a.src, a.dst, int(len)), statusOk);
  const std::string diff = a.difference();
  ASSERT_TRUE(diff.empty()) << diff << ", source offset " << so << ", destination offset " << dof;
}

TEST_P(Copy, WritesExactlyTheSourceBytesForShortLengthsAtAnyAlignment) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::size_t offsets[] = {0, 1, 3, 4, 8, 12, 15, 16, 31, 32, 33, 60, 63};
  for (std::size_t so : offsets)
    for (std::size_t dof : offsets)
      for (std::size_t len = 1; len <= 300; ++len) check_copy(GetParam().fn, len, so, dof);
}

// Around every length at which some build changes its path, with offsets that reach the
// aligned, realigned and unaligned source loops once the destination is aligned.
TEST_P(Copy, WritesExactlyTheSourceBytesAroundEveryThreshold) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::size_t thresholds[] = {16, 64, 128, 256, 16384, 32768, 131072, 524288, 1048576, 2097152, 4194304};
  const std::size_t offsets[][2] = {{0, 0}, {7, 7}, {16, 0}, {4, 0}, {8, 0}, {12, 32}, {13, 7}, {33, 62}};
  for (std::size_t t : thresholds)
    for (std::size_t len : {t - 1, t, t + 1, t + 79})
      for (const auto& o : offsets) check_copy(GetParam().fn, len, o[0], o[1]);
  check_copy(GetParam().fn, (std::size_t(9) << 20) + 5, 3, 0);
}

TEST_P(Copy, NullPointersAreReportedBeforeTheLengthAndNothingIsWritten) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Arena a(16, 0, 0);
  EXPECT_EQ(GetParam().fn(nullptr, a.dst, 0), statusNullPointer);
  EXPECT_EQ(GetParam().fn(a.src, nullptr, 5), statusNullPointer);
  EXPECT_EQ(GetParam().fn(a.src, a.dst, 0), statusBadSize);
  EXPECT_EQ(GetParam().fn(a.src, a.dst, -1), statusBadSize);
  EXPECT_TRUE(a.difference().empty());
}

// The source read by nothing but the bytes it holds: it ends where an inaccessible page
// begins, or (under AddressSanitizer) a few poisoned bytes before it, and the bytes before it
// are poisoned too. The lengths and gaps put the source 4, 8 and 12 bytes past a 16-byte
// boundary: the realigned loop of sse42, whose aligned loads must stay inside the source.
TEST_P(Copy, ReadsNothingOutsideTheSource) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  std::vector<std::size_t> lens;
  for (std::size_t n = 1; n <= 400; ++n) lens.push_back(n);
  for (std::size_t n : {4092, 4100, 16388, 32764, 32780, 131084, 1048588}) lens.push_back(n);
  for (std::size_t len : lens)
    for (std::size_t gap : {0, 4, 8, 12}) {
      const std::size_t dof = gap == 4 ? 5 : 0;
      zari_test::Fenced src(len, gap);
      src.fence_start();
      u8* s = src.as<u8>();
      for (std::size_t i = 0; i < len; ++i) s[i] = u8(i * 7 + 1);
      std::vector<u8> dst(len + 64);
      ASSERT_EQ(GetParam().fn(s, dst.data() + dof, int(len)), statusOk);
      ASSERT_EQ(std::memcmp(dst.data() + dof, s, len), 0) << len;
    }
}

const BuildFn<CopyFn> kCopyRows[] = {ZARI_ROWS(zariCopy_8u)};
INSTANTIATE_TEST_SUITE_P(Builds, Copy, ::testing::ValuesIn(kCopyRows), zari_test::BuildName());

// The large copy of avx2 and avx512 with the cache size given: streaming, backward (the
// destination's page offset 0 to 159 bytes above the source's) and string-move paths.
using CopyCacheFn = void (*)(const u8*, u8*, int, int);
class LargeCopy : public ::testing::TestWithParam<BuildFn<CopyCacheFn>> {};

TEST_P(LargeCopy, EveryPathWritesExactlyTheSourceBytes) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  struct Row {
    std::size_t len, src_page_off, dst_page_off;
    int cache;
  };
  const Row rows[] = {
      // streaming: beyond 4 MiB and half the cache; head, 64-byte blocks and tail
      {(std::size_t(4) << 20) + 777, 5, 17, 1 << 20},
      {std::size_t(8) << 20, 0, 0, 16 << 20},
      {(std::size_t(4) << 20) + 64, 1, 63, 1 << 20},
      // cache known but more than twice the length, or unknown: no streaming
      {(std::size_t(5) << 20) + 3, 0, 100, 64 << 20},
      // backward: destination page offset 0 to 159 above the source's
      {65536 + 13, 100, 100, 0},
      {65536 + 64, 3, 4, 0},
      {40000, 0, 159, 0},
      {(std::size_t(5) << 20) + 9, 4000, 4095, 0},
      {32768, 64, 128, 0},
      // string moves: 8-, 4-, 2- and 1-byte units by the two addresses' common alignment
      {70001, 0, 160, 0},
      {70001, 200, 0, 0},
      {70001, 1, 165, 0},
      {70001, 2, 200, 0},
      {70001, 1, 200, 0},
  };
  for (const Row& r : rows) {
    Arena a(r.len, r.src_page_off, r.dst_page_off, 4096);
    a.expect_copy();
    GetParam().fn(a.src, a.dst, int(r.len), r.cache);
    const std::string diff = a.difference();
    EXPECT_TRUE(diff.empty()) << diff << " (page offsets " << r.src_page_off << ", " << r.dst_page_off
                              << ", cache " << r.cache << ")";
  }
}

const BuildFn<CopyCacheFn> kLargeCopyRows[] = {{"avx2", &zari::avx2::avx2_ownsCopy_8u_cache},
                                               {"avx512", &zari::avx512::avx512_ownsCopy_8u_cache}};
INSTANTIATE_TEST_SUITE_P(Builds, LargeCopy, ::testing::ValuesIn(kLargeCopyRows), zari_test::BuildName());

// The string-move copy on its own, for lengths shorter than the aligning moves it starts with.
using InnerCopyFn = void (*)(const u8*, u8*, int);
class StringCopy : public ::testing::TestWithParam<BuildFn<InnerCopyFn>> {};

TEST_P(StringCopy, AnyLengthAndAddressPair) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (std::size_t so : {0, 1, 2, 3, 4, 5, 7})
    for (std::size_t dof : {0, 1, 2, 3, 6, 8})
      for (std::size_t len = 1; len <= 40; ++len) {
        Arena a(len, so, dof);
        a.expect_copy();
        GetParam().fn(a.src, a.dst, int(len));
        ASSERT_TRUE(a.difference().empty()) << len << " " << so << " " << dof;
      }
}

const BuildFn<InnerCopyFn> kStringRows[] = {{"avx", &zari::avx::avx_ownsCopy_8u_repE9},
                                            {"avx2", &zari::avx2::avx2_ownsCopy_8u_repE9},
                                            {"avx512", &zari::avx512::avx512_ownsCopy_8u_repE9}};
INSTANTIATE_TEST_SUITE_P(Builds, StringCopy, ::testing::ValuesIn(kStringRows), zari_test::BuildName());

// ---- the fills ------------------------------------------------------------------------------

// Every fill entry of one build as one signature: (destination, length in elements).
struct FillRow {
  const char* build;
  const char* name;
  ZariStatus (*fn)(u8*, int);
  std::size_t element;
  u8 value;
};
void PrintTo(const FillRow& r, std::ostream* os) { *os << r.build << "/" << r.name; }

#define ZARI_FILL_ROWS(b)                                                                          \
  FillRow{#b, "Set_8u", [](u8* d, int n) { return zari::b::b##_zariSet_8u(0xA5, d, n); }, 1, 0xA5}, \
  FillRow{#b, "Zero_8u", [](u8* d, int n) { return zari::b::b##_zariZero_8u(d, n); }, 1, 0},        \
  FillRow{#b, "Zero_32f", [](u8* d, int n) { return zari::b::b##_zariZero_32f(reinterpret_cast<Zari32f*>(d), n); }, 4, 0}, \
  FillRow{#b, "Zero_32fc", [](u8* d, int n) { return zari::b::b##_zariZero_32fc(reinterpret_cast<Zari32fc*>(d), n); }, 8, 0}, \
  FillRow{#b, "Zero_64f", [](u8* d, int n) { return zari::b::b##_zariZero_64f(reinterpret_cast<Zari64f*>(d), n); }, 8, 0}

const FillRow kFillRows[] = {ZARI_FILL_ROWS(sse3), ZARI_FILL_ROWS(sse42), ZARI_FILL_ROWS(avx),
                             ZARI_FILL_ROWS(avx2), ZARI_FILL_ROWS(avx512)};

class Fill : public ::testing::TestWithParam<FillRow> {};

void check_fill(const FillRow& r, std::size_t elements, std::size_t off) {
  Arena a(elements * r.element, 0, off, 64, false);
  a.expect_fill(r.value);
  ASSERT_EQ(r.fn(a.dst, int(elements)), statusOk);
  const std::string diff = a.difference();
  ASSERT_TRUE(diff.empty()) << diff << ", destination offset " << off;
}

TEST_P(Fill, WritesExactlyTheDestinationForShortLengthsAtAnyOffset) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  for (std::size_t off = 0; off < 64; ++off)
    for (std::size_t n = 1; n <= 300 / GetParam().element + 1; ++n) check_fill(GetParam(), n, off);
}

TEST_P(Fill, WritesExactlyTheDestinationAroundEveryThreshold) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::size_t e = GetParam().element;
  for (std::size_t t : {64, 256, 32768, 524288, 2097152, 4194304})
    for (std::size_t bytes : {t - 1, t, t + 1, t + 80}) {
      if (bytes / e == 0) continue;
      for (std::size_t off : {0, 1, 8, 33, 63}) {
        if (t >= 524288 && off != 0 && off != 33) continue;
        check_fill(GetParam(), bytes / e, off);
      }
    }
}

TEST_P(Fill, NullAndNonPositiveLengthsWriteNothing) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  Arena a(64, 0, 0);
  EXPECT_EQ(GetParam().fn(nullptr, 0), statusNullPointer);
  EXPECT_EQ(GetParam().fn(a.dst, 0), statusBadSize);
  EXPECT_EQ(GetParam().fn(a.dst, -7), statusBadSize);
  EXPECT_TRUE(a.difference().empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, Fill, ::testing::ValuesIn(kFillRows),
                         [](const ::testing::TestParamInfo<FillRow>& i) {
                           return std::string(i.param.build) + "_" + i.param.name;
                         });

// The avx-family byte fill with the cache size given: streaming stores beyond the cache.
using SetCacheFn = void (*)(u8, u8*, int, int);
class LargeFill : public ::testing::TestWithParam<BuildFn<SetCacheFn>> {};

TEST_P(LargeFill, StreamingAndCachedPathsWriteExactlyTheDestination) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const int mib = 1 << 20;
  struct Row {
    std::size_t len;
    int cache;
  } rows[] = {{std::size_t(mib) + 1, mib}, {std::size_t(mib) + 63, mib}, {std::size_t(mib) + 64 + 17, mib},
              {std::size_t(3) * mib + 31, 2 * mib}, {std::size_t(mib) + 5, 0}, {std::size_t(mib), mib},
              {200, 100}, {100, 64}};
  for (const Row& r : rows)
    for (std::size_t off : {0, 1, 17, 63}) {
      Arena a(r.len, 0, off);
      a.expect_fill(0x3C);
      GetParam().fn(0x3C, a.dst, int(r.len), r.cache);
      EXPECT_TRUE(a.difference().empty()) << a.difference() << " len " << r.len << " cache " << r.cache;
    }
}

const BuildFn<SetCacheFn> kLargeFillRows[] = {{"avx", &zari::avx::avx_ownsSet_8u_cache},
                                              {"avx2", &zari::avx2::avx2_ownsSet_8u_cache},
                                              {"avx512", &zari::avx512::avx512_ownsSet_8u_cache}};
INSTANTIATE_TEST_SUITE_P(Builds, LargeFill, ::testing::ValuesIn(kLargeFillRows), zari_test::BuildName());

// The 16- and 32-bit element fills: the pattern stays in phase on every path, and a destination
// not aligned to its element is filled element by element.
struct PatternRow {
  const char* build;
  void (*set16)(uint16_t, uint16_t*, int);
  void (*set32)(int32_t, int32_t*, int);
};
void PrintTo(const PatternRow& r, std::ostream* os) { *os << r.build; }
class PatternFill : public ::testing::TestWithParam<PatternRow> {};

TEST_P(PatternFill, ElementPatternsFillExactlyTheDestination) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const uint16_t v16 = 0xA1B2;
  const int32_t v32 = int32_t(0xA1B2C3D4);
  std::vector<std::size_t> counts;
  for (std::size_t n = 1; n <= 140; ++n) counts.push_back(n);
  for (std::size_t n : {8191, 8192, 8193, 16411, 20000}) counts.push_back(n);
  for (std::size_t off : {0, 1, 2, 3, 4, 30})
    for (std::size_t n : counts) {
      Arena a16(2 * n, 0, off);
      a16.expect_pattern(&v16, 2);
      GetParam().set16(v16, reinterpret_cast<uint16_t*>(a16.dst), int(n));
      ASSERT_TRUE(a16.difference().empty()) << a16.difference() << " 16-bit, offset " << off;
      Arena a32(4 * n, 0, off);
      a32.expect_pattern(&v32, 4);
      GetParam().set32(v32, reinterpret_cast<int32_t*>(a32.dst), int(n));
      ASSERT_TRUE(a32.difference().empty()) << a32.difference() << " 32-bit, offset " << off;
    }
}

const PatternRow kPatternRows[] = {
    {"avx", &zari::avx::avx_ownsSet_16u_E9, &zari::avx::avx_ownsSet_32s_E9},
    {"avx2", &zari::avx2::avx2_ownsSet_16u_E9, &zari::avx2::avx2_ownsSet_32s_E9},
    {"avx512", &zari::avx512::avx512_ownsSet_16u_E9, &zari::avx512::avx512_ownsSet_32s_E9}};
INSTANTIATE_TEST_SUITE_P(Builds, PatternFill, ::testing::ValuesIn(kPatternRows), zari_test::BuildName());

// ---- element counts whose byte count exceeds an int ---------------------------------------
//
// A range of more than 2 GiB in which every 2 MiB block but the last is the same physical
// memory, so the test needs a few MiB. The last block is separate: the bytes up to the end must
// become zero and the byte after it must stay, which a byte count cut to 32 bits cannot do.
class HugeRange {
 public:
  static constexpr std::size_t kBlock = std::size_t(2) << 20;
  explicit HugeRange(std::size_t bytes) : bytes_(bytes) {
    span_ = (bytes / kBlock + 2) * kBlock;
    void* r = mmap(nullptr, span_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (r == MAP_FAILED) return;
    base_ = static_cast<u8*>(r);
    fd_ = memfd_create("zari-huge-range", 0);
    if (fd_ < 0 || ftruncate(fd_, off_t(kBlock)) != 0) return;
    const std::size_t last = bytes / kBlock;  // the block holding the end of the range
    // Mapped with their page tables filled: otherwise each of the half a million pages costs the
    // call a page fault of its own, most of this test's time.
    for (std::size_t b = 0; b < last; ++b)
      if (mmap(base_ + b * kBlock, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd_, 0) == MAP_FAILED)
        return;
    if (mmap(base_ + last * kBlock, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
             0) == MAP_FAILED)
      return;
    std::memset(base_, 0x5A, kBlock);
    std::memset(base_ + last * kBlock, 0x5A, kBlock);
    ok_ = true;
  }
  ~HugeRange() {
    if (base_) munmap(base_, span_);
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return ok_; }
  u8* data() { return base_; }
  // The range's first and last 4 KiB are zero and the byte after it is untouched.
  bool zeroed_exactly() const {
    for (std::size_t i = 0; i < 4096; ++i)
      if (base_[i] != 0 || base_[bytes_ - 1 - i] != 0) return false;
    return base_[bytes_] == 0x5A;
  }

 private:
  std::size_t bytes_, span_ = 0;
  u8* base_ = nullptr;
  int fd_ = -1;
  bool ok_ = false;
};

struct HugeRow {
  const char* build;
  const char* name;
  ZariStatus (*fn)(u8*, int);
  std::size_t element;
};
void PrintTo(const HugeRow& r, std::ostream* os) { *os << r.build << "/" << r.name; }

#define ZARI_HUGE_ROWS(b)                                                                                          \
  HugeRow{#b, "Zero_32f", [](u8* d, int n) { return zari::b::b##_zariZero_32f(reinterpret_cast<Zari32f*>(d), n); }, 4}, \
  HugeRow{#b, "Zero_32fc", [](u8* d, int n) { return zari::b::b##_zariZero_32fc(reinterpret_cast<Zari32fc*>(d), n); }, 8}, \
  HugeRow{#b, "Zero_64f", [](u8* d, int n) { return zari::b::b##_zariZero_64f(reinterpret_cast<Zari64f*>(d), n); }, 8}, \
  HugeRow{#b, "MulC_32f_I_by_0", [](u8* d, int n) { return zari::b::b##_zariMulC_32f_I(0.0f, reinterpret_cast<Zari32f*>(d), n); }, 4}, \
  HugeRow{#b, "MulC_64f_I_by_0", [](u8* d, int n) { return zari::b::b##_zariMulC_64f_I(-0.0, reinterpret_cast<Zari64f*>(d), n); }, 8}

// Each range costs half a million page faults, so every operation runs in one build and the
// element-size arithmetic, shared by all builds, once more in each family's zero routine.
const HugeRow kHugeRows[] = {
    ZARI_HUGE_ROWS(avx512),
    HugeRow{"sse3", "Zero_32fc", [](u8* d, int n) { return zari::sse3::sse3_zariZero_32fc(reinterpret_cast<Zari32fc*>(d), n); }, 8},
    HugeRow{"avx", "Zero_32f", [](u8* d, int n) { return zari::avx::avx_zariZero_32f(reinterpret_cast<Zari32f*>(d), n); }, 4}};
class HugeZero : public ::testing::TestWithParam<HugeRow> {};

TEST_P(HugeZero, ByteCountsBeyondAnIntAreZeroedToTheEnd) {
  ZARI_REQUIRE_BUILD(GetParam().build);
  const std::size_t e = GetParam().element;
  // 2^31 + 12 KiB of bytes: an int byte count would be negative.
  const std::size_t elements = ((std::size_t(1) << 31) + 12288) / e;
  HugeRange range(elements * e);
  if (!range.ok()) GTEST_SKIP() << "cannot map the aliased range";
  ASSERT_EQ(GetParam().fn(range.data(), int(elements)), statusOk);
  EXPECT_TRUE(range.zeroed_exactly());
}

INSTANTIATE_TEST_SUITE_P(Builds, HugeZero, ::testing::ValuesIn(kHugeRows),
                         [](const ::testing::TestParamInfo<HugeRow>& i) {
                           return std::string(i.param.build) + "_" + i.param.name;
                         });

// ---- the leaf-2 estimate of sse3 and sse42 ------------------------------------------------

// Answers leaves 0 and 2 as a test sets them and counts the leaf-2 queries; every other
// question goes to the processor.
struct FakeLeaves {
  static inline bool intel = true;
  static inline uint32_t leaf2[4] = {};
  static inline std::atomic<int> leaf2_queries{0};
  static zari::CpuRegs cpuid(uint32_t leaf, uint32_t sub) {
    zari::CpuRegs r = zari::hardware_probe().cpuid(leaf, sub);
    if (leaf == 0) {
      std::memcpy(&r.ebx, intel ? "Genu" : "Auth", 4);
      std::memcpy(&r.edx, intel ? "ineI" : "enti", 4);
      std::memcpy(&r.ecx, intel ? "ntel" : "cAMD", 4);
    } else if (leaf == 2) {
      ++leaf2_queries;
      r = {leaf2[0], leaf2[1], leaf2[2], leaf2[3]};
    }
    return r;
  }
  static uint64_t xgetbv(uint32_t xcr) { return zari::hardware_probe().xgetbv(xcr); }
};
const zari::CpuProbe kFakeProbe{FakeLeaves::cpuid, FakeLeaves::xgetbv};

class SseCache : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { zari::init_with_probe(kFakeProbe); }
  void TearDown() override {
    FakeLeaves::intel = true;
    zari::init_with_probe(zari::hardware_probe());
  }
  static void set_leaf2(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    FakeLeaves::leaf2[0] = a;
    FakeLeaves::leaf2[1] = b;
    FakeLeaves::leaf2[2] = c;
    FakeLeaves::leaf2[3] = d;
  }
  bool sse3() const { return std::string(GetParam()) == "sse3"; }
  int estimate() const {
    return sse3() ? zari::sse3::sse3_ownsCacheEstimate() : zari::sse42::sse42_ownsCacheEstimate();
  }
};

TEST_P(SseCache, EstimateIsTheLargestCacheTheDescriptorsName) {
  ZARI_REQUIRE_BUILD(GetParam());
  struct Row {
    const char* what;
    bool intel;
    uint32_t eax, ebx, ecx, edx;
    int expected;
  } rows[] = {
      {"24 MiB in EBX", true, 0x01, 0x000000EC, 0, 0, 24 << 20},
      {"descriptor in EAX above the count byte", true, 0x00490001, 0, 0, 0, 4 << 20},
      {"count other than 1", true, 0x00EC0002, 0, 0, 0, 0},
      {"largest of several, by table order", true, 0x01, 0x00430000, 0, 0x4D000000, 16 << 20},
      {"3 MiB", true, 0x01, 0, 0x48, 0, 3 << 20},
      {"18 MiB", true, 0x01, 0, 0, 0x00EB0000, 18 << 20},
      {"512 KiB, the smallest row", true, 0x01, 0x7F, 0, 0, 512 << 10},
      {"register with bit 31 set holds nothing", true, 0x01, 0x800000EC, 0x00000043, 0, 512 << 10},
      {"caches below 512 KiB are not in the table", true, 0x01, 0x3D2C7A, 0, 0, 0},
      {"no descriptors", true, 0x01, 0, 0, 0, 0},
      {"another vendor", false, 0x01, 0xEC, 0, 0, 0},
  };
  for (const Row& r : rows) {
    FakeLeaves::intel = r.intel;
    set_leaf2(r.eax, r.ebx, r.ecx, r.edx);
    EXPECT_EQ(estimate(), r.expected) << r.what;
  }
}

// The estimate is asked for only past each path's floor, and both answers give the same bytes.
TEST_P(SseCache, LargePathsAskAboveTheirFloorsAndWriteTheSameBytes) {
  ZARI_REQUIRE_BUILD(GetParam());
  struct Row {
    bool copy;
    const char* build;
    std::size_t len, src_off;
    bool asks;
  } rows[] = {
      {true, "sse3", 131072, 0, false},  {true, "sse3", 131073, 0, true},
      {true, "sse3", 131072 + 20, 0, true},
      {true, "sse42", 1048575, 4, false}, {true, "sse42", 1048576, 4, true},
      {true, "sse42", 1048576 + 300007, 0, true}, {true, "sse42", 1048576 + 5, 8, true},
      {true, "sse42", 3 << 20, 13, true},
      {false, "sse3", 524288, 0, false}, {false, "sse3", 524289, 0, true},
      {false, "sse42", 524289, 0, true}, {false, "sse42", (std::size_t(3) << 20) + 7, 0, true},
  };
  for (const Row& r : rows) {
    if (r.build != std::string(GetParam())) continue;
    for (uint32_t descriptor : {0x11u /* none */, 0x7Fu /* 512 KiB */}) {
      set_leaf2(0x01, descriptor, 0, 0);
      Arena a(r.len, r.src_off, 0);
      FakeLeaves::leaf2_queries = 0;
      if (r.copy) {
        a.expect_copy();
        (sse3() ? zari::sse3::sse3_ownsCopy_8u : zari::sse42::sse42_ownsCopy_8u)(a.src, a.dst, int(r.len));
      } else {
        a.expect_fill(0x77);
        (sse3() ? zari::sse3::sse3_ownsSet_8u : zari::sse42::sse42_ownsSet_8u)(0x77, a.dst, int(r.len));
      }
      EXPECT_EQ(FakeLeaves::leaf2_queries > 0, r.asks) << (r.copy ? "copy " : "fill ") << r.len;
      EXPECT_TRUE(a.difference().empty()) << a.difference() << (r.copy ? " copy " : " fill ") << r.len;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, SseCache, ::testing::Values("sse3", "sse42"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
