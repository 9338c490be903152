#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "core/cpu.h"
#include "core/frame.h"
#include "support/buffers.h"
#include "support/builds.h"
#include "transform/core/fake_cpu.h"
#include "zari.h"

namespace {

using zari::CpuRegs;
using zari_test::FakeCpu;

// Leaf-1 ECX bits: FMA 12, OSXSAVE 27, AVX 28. XCR0: SSE|AVX state, and the AVX-512 state.
constexpr uint32_t kEcxOsxsaveAvx = (1u << 27) | (1u << 28);
constexpr uint64_t kXcrAvx = 0x7;
constexpr uint64_t kXcrAvx512 = 0xE7;

// A processor with max basic leaf 7 and extended leaf 0x80000001, OSXSAVE and AVX reported and
// all register state saved: its feature word is 0x300 before any bit a test adds.
FakeCpu avx_base(const char* vendor = "GenuineIntel") {
  FakeCpu f(vendor, 7);
  f.leaf(1).ecx = kEcxOsxsaveAvx;
  f.xcr0 = kXcrAvx512;
  return f;
}

uint64_t word_of(FakeCpu& f) {
  FakeCpu::Use use(f);
  return zari::feature_word(FakeCpu::probe());
}

// ---- the feature word -------------------------------------------------------------------------

struct LeafBit {
  uint32_t leaf;
  int reg;  // 0 EAX, 1 EBX, 2 ECX, 3 EDX
  int bit;
  uint64_t feature;
};

uint32_t& reg_of(CpuRegs& r, int reg) {
  return reg == 0 ? r.eax : reg == 1 ? r.ebx : reg == 2 ? r.ecx : r.edx;
}

TEST(FeatureWord, EachLeafBitSetsItsFeatureAlone) {
  const LeafBit rows[] = {
      {1, 3, 23, 0x1},        {1, 3, 25, 0x2},        {1, 3, 26, 0x4},
      {1, 2, 0, 0x8},         {1, 2, 9, 0x10},        {1, 2, 22, 0x20},
      {1, 2, 19, 0x40},       {1, 2, 20, 0x80},       {1, 2, 25, 0x400},
      {1, 2, 1, 0x800},       {1, 2, 30, 0x2000},     {1, 2, 29, 0x4000},
      {7, 1, 19, 0x10000},    {7, 1, 18, 0x20000},    {0x80000001u, 2, 8, 0x40000},
      {7, 1, 29, 0x80000},    {7, 1, 16, 0x100000},   {7, 1, 28, 0x200000},
      {7, 1, 27, 0x400000},   {7, 1, 26, 0x800000},   {7, 1, 30, 0x1000000},
      {7, 1, 17, 0x2000000},  {7, 1, 31, 0x4000000},  {7, 2, 1, 0x8000000},
      // Bits that map to nothing: BMI1 alone, leaf-1 EDX bit 4, leaf-7 ECX bit 2.
      {7, 1, 3, 0},           {1, 3, 4, 0},           {7, 2, 2, 0},
  };
  for (const LeafBit& row : rows) {
    FakeCpu f = avx_base();
    f.leaves[{0x80000000u, 0}].eax = 0x80000001u;
    reg_of(f.leaf(row.leaf), row.reg) |= 1u << row.bit;
    EXPECT_EQ(word_of(f), 0x300 | row.feature)
        << "leaf " << std::hex << row.leaf << " reg " << row.reg << " bit " << std::dec << row.bit;
  }
}

TEST(FeatureWord, Avx2BitNeedsFmaAvx2Bmi1AndBmi2Together) {
  struct Row {
    bool fma, avx2, bmi1, bmi2;
  };
  const Row rows[] = {{true, true, true, true},   {false, true, true, true},
                      {true, false, true, true},  {true, true, false, true},
                      {true, true, true, false}};
  for (const Row& r : rows) {
    FakeCpu f = avx_base();
    f.leaf(1).ecx |= r.fma ? 1u << 12 : 0;
    f.leaf(7).ebx = (r.avx2 ? 1u << 5 : 0) | (r.bmi1 ? 1u << 3 : 0) | (r.bmi2 ? 1u << 8 : 0);
    const bool all = r.fma && r.avx2 && r.bmi1 && r.bmi2;
    EXPECT_EQ((word_of(f) & 0x8000) != 0, all) << r.fma << r.avx2 << r.bmi1 << r.bmi2;
  }
}

TEST(FeatureWord, OsAvxStateBitNeedsOsxsaveAvxAndBothXcr0Bits) {
  struct Row {
    uint32_t ecx;
    uint64_t xcr0;
    bool state;
    bool xgetbv_runs;
  };
  const Row rows[] = {
      {kEcxOsxsaveAvx, 0x7, true, true},
      {kEcxOsxsaveAvx, 0x3, false, true},  // AVX state not saved
      {kEcxOsxsaveAvx, 0x5, false, true},  // SSE state not saved
      {1u << 28, 0x7, false, false},       // no OSXSAVE: XGETBV would fault
      {1u << 27, 0x7, false, false},
  };
  for (const Row& r : rows) {
    FakeCpu f("GenuineIntel", 1);
    f.leaf(1).ecx = r.ecx;
    f.xcr0 = r.xcr0;
    EXPECT_EQ((word_of(f) & 0x200) != 0, r.state) << std::hex << r.ecx << " " << r.xcr0;
    EXPECT_EQ(f.xgetbv_calls > 0, r.xgetbv_runs);
    FakeCpu::Use use(f);
    EXPECT_EQ(zari::zar_is_avx_extension(FakeCpu::probe()), r.state ? 1 : 0);
  }
}

// An AVX-512 instruction faults unless the OS saves the opmask and upper ZMM state, so the
// leaves' AVX-512 bits count only with XCR0 bits 5, 6 and 7.
TEST(FeatureWord, Avx512BitsNeedTheOsToSaveOpmaskAndZmmState) {
  const uint64_t avx512_bits = 0xFF00000;  // F, CD, ER, PF, BW, DQ, VL, VBMI
  const uint64_t xcr_rows[] = {kXcrAvx, 0x27, 0x67, 0xC7, 0xA7, kXcrAvx512};
  for (uint64_t xcr0 : xcr_rows) {
    FakeCpu f = avx_base();
    f.xcr0 = xcr0;
    f.leaf(7).ebx = 0xFFFFFFFFu;
    f.leaf(7).ecx = 0x2;
    const uint64_t w = word_of(f);
    EXPECT_EQ(w & avx512_bits, xcr0 == kXcrAvx512 ? avx512_bits : 0) << std::hex << xcr0;
    EXPECT_EQ(w & 0xB0000, 0xB0000u) << "ADX, RDSEED and SHA do not depend on XCR0";
  }
  // Without OSXSAVE nothing says the state is saved.
  FakeCpu f = avx_base();
  f.leaf(1).ecx = 0;
  f.leaf(7).ebx = 0xFFFFFFFFu;
  EXPECT_EQ(word_of(f) & avx512_bits, 0u);
}

TEST(FeatureWord, Leaf7AndTheExtendedLeafAreReadOnlyWhenPresent) {
  for (uint32_t max_basic : {6u, 7u, 0xFFFFFFFFu}) {
    FakeCpu f = avx_base();
    f.leaves[{0, 0}].eax = max_basic;
    f.leaf(7).ebx = 1u << 19;  // ADX
    const uint64_t w = word_of(f);
    const bool read = max_basic >= 7;  // compared unsigned
    EXPECT_EQ(f.was_asked(7), read) << max_basic;
    EXPECT_EQ((w & 0x10000) != 0, read) << max_basic;
  }
  for (uint32_t max_ext : {0x80000000u, 0x80000001u, 0x80000008u}) {
    FakeCpu f("GenuineIntel", 1, max_ext);
    f.leaf(0x80000001u).ecx = 1u << 8;
    const uint64_t w = word_of(f);
    const bool read = max_ext >= 0x80000001u;
    EXPECT_EQ(f.was_asked(0x80000001u), read) << std::hex << max_ext;
    EXPECT_EQ((w & 0x40000) != 0, read) << std::hex << max_ext;
  }
}

TEST(FeatureWord, FamilyElevenBits) {
  struct Row {
    uint32_t eax;
    uint32_t edx_20000001;
    bool asks;
    uint64_t expected;
  };
  const Row rows[] = {
      {0xB10, 0x2, true, 0x80001000},  // family 11 model 1, vector extension
      {0xB00, 0x2, true, 0x1000},      // model 0
      {0xB10, 0x0, true, 0x80000000},
      {0x6B0, 0x2, false, 0},          // family 6: leaf 0x20000001 is not asked
      {0xF10, 0x2, false, 0},
  };
  for (const Row& r : rows) {
    FakeCpu f("GenuineIntel", 1, 0);
    f.leaf(1).eax = r.eax;
    f.leaf(0x20000001u).edx = r.edx_20000001;
    EXPECT_EQ(word_of(f), r.expected) << std::hex << r.eax;
    EXPECT_EQ(f.was_asked(0x20000001u), r.asks) << std::hex << r.eax;
  }
}

// ---- the build choice -------------------------------------------------------------------------

struct Choice {
  uint64_t request, features;
  int32_t index;
  uint64_t mask;
  int status;
};

constexpr uint64_t kAll = 0x8FFFFFFF;  // every feature a processor can report
constexpr uint64_t kNoOsState = kAll & ~uint64_t(0x200);
constexpr uint64_t kAvx512 = 0x73081DF | 0x200;

TEST(ChooseBuild, LevelTableAndStatuses) {
  const Choice rows[] = {
      // Each level of the table, requested exactly.
      {kAvx512, kAll, 4, kAvx512, statusOk},
      {0xF081DF | 0x200, kAll, 3, 0xF083DF, statusOk},
      {0x81DF | 0x200, kAll, 3, 0x83DF, statusOk},
      {0x1DF | 0x200, kAll, 2, 0x3DF, statusOk},
      {0xDF, kAll, 1, 0xDF, statusOk},
      {0x5F, kAll, 0, 0x5F, statusOk},
      {0x3F, kAll, 0, 0x3F, statusOk},
      {0x1F, kAll, 0, 0x1F, statusOk},
      {0xF, kAll, 0, 0xF, statusOk},
      {0x7, kAll, 0, 0x7, statusOk},
      {0x3, kAll, 0, 0x3, statusCpuUnsupported},
      {0x1, kAll, 0, 0x1, statusCpuUnsupported},
      {0x0, kAll, 0, 0x1, statusCpuUnsupported},
      // Part of a level's required set missing.
      {0x4, kAll, 0, 0x7, statusFeatureSetIncomplete},
      {0x2, kAll, 0, 0x3, statusCpuUnsupported},
      {0x7300000, kAll, 4, 0x73081DF, statusFeatureSetIncomplete},
      {0x80, kAll, 1, 0xDF, statusFeatureSetIncomplete},
      // AVX family requested while the OS does not save AVX state: dropped, build sse42.
      {0x1DF, kNoOsState, 1, 0xDF, statusFeatureMissing},
      {kAvx512 & ~uint64_t(0x200), kNoOsState, 1, 0xDF, statusFeatureMissing},
      // Requested bits the processor lacks; unknown bits.
      {kAvx512 | 0x8000000, kAll, 4, kAvx512 | 0x8000000, statusFeatureUnknown},
      {kAvx512 | 0x400000, kAll & ~uint64_t(0x400000), 4, kAvx512 | 0x400000, statusFeatureMissing},
      {0x7 | (uint64_t(1) << 40), kAll, 0, 0x7 | (uint64_t(1) << 40), statusFeatureMissing},
      {0x7 | 0x10000000, kAll | 0x10000000, 0, 0x10000007, statusFeatureUnknown},
      // Bit 63: the request is taken as the truth, without checks.
      {(uint64_t(1) << 63) | 0x1DF, 0, 2, 0x1DF, statusOk},
  };
  for (const Choice& c : rows) {
    uint64_t mask = 0xDEAD;
    int32_t index = -7;
    const int status = zari::choose_build(c.request, c.features, &mask, &index);
    EXPECT_EQ(index, c.index) << std::hex << c.request;
    EXPECT_EQ(mask, c.mask) << std::hex << c.request;
    EXPECT_EQ(status, c.status) << std::hex << c.request;
  }
}

// Tests that run zarInit against a fake processor put the real one back afterwards.
class InitWithFake : public ::testing::Test {
 protected:
  void TearDown() override { zari::init_with_probe(zari::hardware_probe()); }
};

struct InitRow {
  const char* vendor;
  uint32_t leaf1_ecx;
  uint32_t leaf7_ebx, leaf7_ecx;
  uint64_t xcr0;
  int32_t index;
  int status;
};

TEST_F(InitWithFake, StatusIndexAndMaskOfWholeProcessors) {
  const uint32_t sse42 = 0x1 | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 22);
  const uint32_t avx2_ecx = sse42 | kEcxOsxsaveAvx | (1u << 12);
  const uint32_t avx2_ebx = (1u << 3) | (1u << 5) | (1u << 8);
  const uint32_t avx512_ebx = avx2_ebx | (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31);
  const InitRow rows[] = {
      {"GenuineIntel", sse42, 0, 0, 0, 1, statusOk},
      {"GenuineIntel", avx2_ecx, avx2_ebx, 0, kXcrAvx, 3, statusOk},
      {"GenuineIntel", avx2_ecx, avx512_ebx, 0, kXcrAvx512, 4, statusOk},
      {"GenuineIntel", avx2_ecx, avx512_ebx, 0x2, kXcrAvx512, 4, statusFeatureUnknown},  // VBMI
      // AVX-512 reported but its state not saved: build avx2, nothing wrong to report.
      {"GenuineIntel", avx2_ecx, avx512_ebx, 0, kXcrAvx, 3, statusOk},
      // AVX reported, OS saves no AVX state: the leaves' AVX bit is dropped.
      {"GenuineIntel", sse42 | (1u << 28), 0, 0, 0, 1, statusFeatureMissing},
      {"AuthenticAMD", avx2_ecx, avx2_ebx, 0, kXcrAvx, 3, statusForeignCpu},
      {"AuthenticAMD", sse42 | (1u << 28), 0, 0, 0, 1, statusForeignCpu},
  };
  for (const InitRow& r : rows) {
    FakeCpu f(r.vendor, 7);
    f.leaf(1).edx = (1u << 23) | (1u << 25) | (1u << 26);
    f.leaf(1).ecx = r.leaf1_ecx;
    f.leaf(7).ebx = r.leaf7_ebx;
    f.leaf(7).ecx = r.leaf7_ecx;
    f.xcr0 = r.xcr0;
    FakeCpu::Use use(f);
    const int status = zari::init_with_probe(FakeCpu::probe());
    EXPECT_EQ(status, r.status) << r.vendor << " " << std::hex << r.leaf1_ecx;
    EXPECT_EQ(zari::jump_index(), r.index) << r.vendor << " " << std::hex << r.leaf1_ecx;
    uint64_t word = 0;
    ASSERT_EQ(zarGetCpuFeatures(&word, nullptr), statusOk);
    // The mask in force is the word with the chosen level's required set added, minus the AVX
    // family when the OS saves no AVX state.
    EXPECT_EQ(zari::features_mask() & word, (word & 0x200) ? word : word & ~uint64_t(0x7F08100));
    EXPECT_EQ(zari::ownGetFeature(0x20), 1) << "MOVBE reported, so the sse3 family runs";
  }
}

TEST_F(InitWithFake, CpuFeaturesRegisterQuery) {
  FakeCpu f("GenuineIntel", 7);
  f.leaf(1) = {0x11, 0x22, 0x33, 0x44};
  f.leaf(4, 1) = {0xA1, 0xB2, 0xC3, 0xD4};
  FakeCpu::Use use(f);
  zari::init_with_probe(FakeCpu::probe());

  uint64_t word;
  std::memcpy(&word, "kwolpsur", 8);
  uint32_t regs[4] = {4, 0, 1, 0};
  ASSERT_EQ(zarGetCpuFeatures(&word, regs), statusOk);
  EXPECT_EQ(regs[0], 0xA1u);
  EXPECT_EQ(regs[1], 0xB2u);
  EXPECT_EQ(regs[2], 0xC3u);
  EXPECT_EQ(regs[3], 0xD4u);
  uint64_t expected = 0;
  zari::ownGetMaskFeatures(&expected);
  EXPECT_EQ(word, expected);

  // Any other entry value - one letter off, or the letters reversed - asks leaf 1.
  for (const char* key : {"kwolpsuR", "rusplowk", "\0\0\0\0\0\0\0\0"}) {
    std::memcpy(&word, key, 8);
    uint32_t r[4] = {4, 0, 1, 0};
    ASSERT_EQ(zarGetCpuFeatures(&word, r), statusOk);
    EXPECT_EQ(r[0], 0x11u) << key;
    EXPECT_EQ(r[3], 0x44u) << key;
  }
  EXPECT_EQ(zarGetCpuFeatures(nullptr, nullptr), statusNullPointer);
}

TEST(OwnGetFeature, EveryBitOfTheQuestionMustBeInForce) {
  const uint64_t saved = zari::features_mask();
  struct Row {
    uint64_t in_force, asked;
    int answer;
  } rows[] = {{0x7, 0, 1}, {0x7, 0x20, 0}, {0x3F, 0x20, 1}, {0x3F, 0x60, 0}, {0, 0, 1}};
  for (const Row& r : rows) {
    zarSetCpuFeaturesMask(r.in_force);
    EXPECT_EQ(zari::ownGetFeature(r.asked), r.answer) << std::hex << r.in_force << " " << r.asked;
  }
  zarSetCpuFeaturesMask(saved);
}

// ---- further queries --------------------------------------------------------------------------

TEST(ProcessorQueries, SingleBitsOfLeafOne) {
  using Query = int (*)(const zari::CpuProbe&);
  struct Row {
    Query q;
    int reg;
    int bit;
    const char* name;
  } rows[] = {
      {zari::zar_has_rdtsc, 3, 4, "rdtsc"},           {zari::zar_is_mmx_extension, 3, 23, "mmx"},
      {zari::zar_is_ssx_extension, 3, 25, "sse"},      {zari::zar_is_wni_extension, 3, 26, "sse2"},
      {zari::zar_is_pni_extension, 2, 0, "sse3"},      {zari::zar_is_mni_extension, 2, 9, "ssse3"},
      {zari::zar_is_sse41_extension, 2, 19, "sse41"},  {zari::zar_is_sse42_extension, 2, 20, "sse42"},
      {zari::zar_is_movbe, 2, 22, "movbe"},
  };
  for (const Row& r : rows) {
    FakeCpu f("GenuineIntel", 1);
    reg_of(f.leaf(1), r.reg) = ~(1u << r.bit);
    FakeCpu::Use use(f);
    EXPECT_EQ(r.q(FakeCpu::probe()), 0) << r.name;
    reg_of(f.leaf(1), r.reg) = 1u << r.bit;
    EXPECT_EQ(r.q(FakeCpu::probe()), 1) << r.name;
  }
}

TEST(ProcessorQueries, HyperThreadingX64CoresAndIdent) {
  FakeCpu f("GenuineIntel", 4, 0x80000001u);
  FakeCpu::Use use(f);
  const zari::CpuProbe& p = FakeCpu::probe();
  f.leaf(1).edx = 1u << 28;
  f.leaf(1).ebx = 1u << 16;
  EXPECT_EQ(zari::zar_is_htt_extension(p), 0) << "one logical processor";
  f.leaf(1).ebx = 2u << 16;
  EXPECT_EQ(zari::zar_is_htt_extension(p), 1);

  f.leaf(0x80000001u).edx = 1u << 29;
  EXPECT_EQ(zari::zar_is_x64_extension(p), 1);
  f.leaves[{0x80000000u, 0}].eax = 0x80000000u;
  EXPECT_EQ(zari::zar_is_x64_extension(p), 0) << "extended leaf absent";

  f.leaf(4).eax = (5u << 26) | 0x121;
  EXPECT_EQ(zari::zar_get_cores_on_die(p), 6);
  f.leaves[{0, 0}].eax = 3;
  EXPECT_EQ(zari::zar_get_cores_on_die(p), 1) << "leaf 4 absent";
  EXPECT_EQ(zari::zar_max_cpuid_input(p), 3u);
  EXPECT_EQ(zari::zar_has_cpuid(p), 1);
  EXPECT_EQ(zari::zar_is_GenuineIntel(p), 1);

  f.leaves[{0, 0}].eax = 4;
  f.leaves[{0x80000000u, 0}].eax = 0x80000001u;
  f.leaf(1) = {0x00A906EA, 2u << 16, (1u << 0) | (1u << 9) | (1u << 20) | (1u << 22) | (1u << 27),
               (1u << 23) | (1u << 26) | (1u << 28)};
  f.leaf(2) = {0x00FEFF01, 0, 0, 0x00C30000};
  zari::ZarCpuIdent id;
  std::memset(&id, 0xAB, sizeof id);
  EXPECT_EQ(zari::zar_get_cpu_ident(&id, p), 0x00FEFF01u);
  const uint32_t expected[] = {
      6, 0xA, 0xE, 0,                   // family, stepping, model, type
      f.leaf(1).edx, 0x00FEFF01, 0x00C30000,
      1, 0xABABABAB, 0, 1, 1, 1, 1, 1,  // mmx, unused, sse, sse2, htt, sse3, x64, ssse3
      6, 0, 1,                          // cores on die, sse41, sse42
      0x0A, 0x9, 1, 0, 1,               // ext family, ext model, movbe, avx, osxsave
  };
  static_assert(sizeof expected == sizeof id, "one expected value per field");
  uint32_t got[sizeof id / 4];
  std::memcpy(got, &id, sizeof id);
  for (std::size_t i = 0; i < sizeof id / 4; ++i) EXPECT_EQ(got[i], expected[i]) << "field " << i;
}

TEST(ProcessorQueries, TimeStampCounterAdvances) {
  const uint64_t a = zari::zar_get_tsc_counter();
  uint64_t b = a;
  for (int i = 0; i < 1000000 && b == a; ++i) b = zari::zar_get_tsc_counter();
  EXPECT_GT(b, a);
}

// ---- dispatch ---------------------------------------------------------------------------------

// What zarInit chooses for this processor, computed without touching process state.
int32_t expected_index() {
  uint64_t mask;
  int32_t index;
  zari::choose_build(zari::feature_word(zari::hardware_probe()),
                     zari::feature_word(zari::hardware_probe()), &mask, &index);
  return index;
}

// CTest runs every test in a process of its own, where this one sees the state before any
// library call; run together with others in one process it may come too late, and says so.
TEST(InitialState, NoBuildAndMaskSevenUntilTheFirstEntryCall) {
  if (zari::jump_index() != -1) GTEST_SKIP() << "an earlier test in this process initialised";
  EXPECT_EQ(zari::features_mask(), 0x7u);
  EXPECT_EQ(zari::ownGetFeature(0x20), 0);
  EXPECT_EQ(zari::ownGetFeature(0), 1);
  zariFree(nullptr);
  EXPECT_EQ(zari::jump_index(), expected_index());
  EXPECT_EQ(zari::features_mask() & zari::feature_word(zari::hardware_probe()),
            zari::feature_word(zari::hardware_probe()));
}

class Dispatch : public ::testing::Test {
 protected:
  void TearDown() override { zarInit(); }
};

TEST_F(Dispatch, FirstCallOfAnEntryEqualsALaterCall) {
  const int n = 37;
  std::vector<Zari32fc> src(n);
  for (int i = 0; i < n; ++i) src[i] = {0.3f * float(i) - 5.0f, 1.0f / float(i + 1)};
  // Same alignment for both: the avx2 kernel's head and blocks round differently.
  zari_test::Guarded<float> first_buf(n), later_buf(n);
  float* first = first_buf.data();
  float* later = later_buf.data();

  zari::zarJumpIndexForMergedLibs.store(-1);
  EXPECT_EQ(zariMagnitude_32fc(src.data(), first, n), statusOk);
  EXPECT_EQ(zari::jump_index(), expected_index());
  EXPECT_EQ(zariMagnitude_32fc(src.data(), later, n), statusOk);
  EXPECT_TRUE(zari_test::same_bits(first, later, n));

  zari::zarJumpIndexForMergedLibs.store(-1);
  EXPECT_EQ(zariMagnitude_32fc(nullptr, first, n), statusNullPointer);
  zari::zarJumpIndexForMergedLibs.store(-1);
  Zari8u* p = zariMalloc_8u(100);
  EXPECT_TRUE(p && reinterpret_cast<uintptr_t>(p) % 64 == 0);
  zari::zarJumpIndexForMergedLibs.store(-1);
  zariFree(p);
  EXPECT_EQ(zari::jump_index(), expected_index());
}

TEST_F(Dispatch, ConcurrentFirstCallsLandInTheSameBuild) {
  const int threads = 8, n = 64;
  std::vector<Zari32fc> src(n);
  for (int i = 0; i < n; ++i) src[i] = {float(i) * 0.7f, 3.0f - float(i)};
  zari_test::Guarded<float> reference(n);
  ASSERT_EQ(zariMagnitude_32fc(src.data(), reference.data(), n), statusOk);
  const uint64_t final_mask = zari::features_mask();

  for (int round = 0; round < 20; ++round) {
    zari::zarJumpIndexForMergedLibs.store(-1);
    std::atomic<int> ready{0};
    std::vector<zari_test::Guarded<float>> out;
    for (int t = 0; t < threads; ++t) out.emplace_back(n);
    std::vector<int32_t> index(threads);
    std::vector<uint64_t> mask(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        ready.fetch_add(1);
        while (ready.load() < threads) {
        }
        zariMagnitude_32fc(src.data(), out[t].data(), n);
        index[t] = zari::jump_index();
        mask[t] = zari::features_mask();
      });
    for (auto& th : pool) th.join();
    for (int t = 0; t < threads; ++t) {
      EXPECT_EQ(index[t], expected_index()) << "round " << round << " thread " << t;
      EXPECT_EQ(mask[t], final_mask) << "round " << round << " thread " << t;
      EXPECT_TRUE(zari_test::same_bits(out[t].data(), reference.data(), n));
    }
  }
}

}  // namespace
