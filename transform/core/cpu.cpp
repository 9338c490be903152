#include "core/cpu.h"

#include <atomic>
#include <cpuid.h>
#include <cstring>

#include "core/frame.h"
#include "zari.h"

namespace zari {
namespace {

CpuRegs hw_cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuRegs r{};
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

uint64_t hw_xgetbv(uint32_t xcr) {
  uint32_t lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(xcr));
  return (uint64_t(hi) << 32) | lo;
}

const CpuProbe kHardware{hw_cpuid, hw_xgetbv};

inline bool bit(uint32_t reg, int n) { return (reg >> n) & 1u; }

// XCR0 bits: SSE and AVX state; opmask, upper halves of ZMM0-15 and ZMM16-31.
constexpr uint64_t kXcrAvx = 0x6;
constexpr uint64_t kXcrAvx512 = 0xE0;

struct Level {
  uint64_t test;
  int32_t index;
  uint64_t required;
  int status;
};

// First match wins. A test of 0 stands for "none of the above".
constexpr Level kLevels[] = {
    {0x7300000, 4, 0x73081DF, statusOk},
    {0xF00000, 3, 0xF081DF, statusOk},
    {0x8000, 3, 0x81DF, statusOk},
    {0x100, 2, 0x1DF, statusOk},
    {0x80, 1, 0xDF, statusOk},
    {0x40, 0, 0x5F, statusOk},
    {0x20, 0, 0x3F, statusOk},
    {0x10, 0, 0x1F, statusOk},
    {0x8, 0, 0xF, statusOk},
    {0x4, 0, 0x7, statusOk},
    {0x2, 0, 0x3, statusCpuUnsupported},
    {0, 0, 0x1, statusCpuUnsupported},
};

constexpr uint64_t kAvxFamily = 0x7F08100;
constexpr uint64_t kKnownBits = 0x87FFFFFF;
constexpr uint64_t kAvx512Bits = 0xFF00000;  // F, CD, ER, PF, BW, DQ, VL, VBMI

// Process-wide state. Atomics keep concurrent first calls free of data races; the mask in
// force is published before the index, so whoever sees the final index sees the final mask.
std::atomic<const CpuProbe*> g_probe{&kHardware};
std::atomic<uint64_t> g_mask{7};
std::atomic<uint64_t> g_features{0};
std::atomic<int32_t> g_features_valid{0};

const CpuProbe& probe() { return *g_probe.load(std::memory_order_acquire); }

}  // namespace

std::atomic<int32_t> zarJumpIndexForMergedLibs{-1};

const CpuProbe& hardware_probe() { return kHardware; }
const CpuProbe& current_probe() { return probe(); }

uint64_t feature_word(const CpuProbe& p) {
  const uint32_t max_basic = p.cpuid(0, 0).eax;
  const uint32_t max_ext = p.cpuid(0x80000000u, 0).eax;
  const CpuRegs l1 = p.cpuid(1, 0);

  struct Bit {
    uint64_t feature;
    int word;  // 0 = EDX, 1 = ECX
    int pos;
  };
  static constexpr Bit kLeaf1[] = {
      {featMMX, 0, 23},   {featSSE, 0, 25},    {featSSE2, 0, 26},      {featSSE3, 1, 0},
      {featSSSE3, 1, 9},  {featMOVBE, 1, 22},  {featSSE41, 1, 19},     {featSSE42, 1, 20},
      {featAVX, 1, 28},   {featAES, 1, 25},    {featPCLMULQDQ, 1, 1},  {featRDRAND, 1, 30},
      {featF16C, 1, 29},
  };
  uint64_t w = 0;
  for (const Bit& b : kLeaf1)
    if (bit(b.word == 0 ? l1.edx : l1.ecx, b.pos)) w |= b.feature;

  // XGETBV exists only once the OS has set OSXSAVE.
  uint64_t xcr0 = 0;
  if (bit(l1.ecx, 27) && bit(l1.ecx, 28)) {
    xcr0 = p.xgetbv(0);
    if ((xcr0 & kXcrAvx) == kXcrAvx) w |= featAVXState;
  }

  if (((l1.eax >> 8) & 0xF) == 11 && bit(p.cpuid(0x20000001u, 0).edx, 1)) w |= featF11Vector;

  if (max_basic >= 7) {
    const CpuRegs l7 = p.cpuid(7, 0);
    static constexpr Bit kLeaf7[] = {
        {featADX, 0, 19},       {featRDSEED, 0, 18},    {featSHA, 0, 29},
        {featAVX512F, 0, 16},   {featAVX512CD, 0, 28},  {featAVX512ER, 0, 27},
        {featAVX512PF, 0, 26},  {featAVX512BW, 0, 30},  {featAVX512DQ, 0, 17},
        {featAVX512VL, 0, 31},  {featAVX512VBMI, 1, 1},
    };
    for (const Bit& b : kLeaf7)
      if (bit(b.word == 0 ? l7.ebx : l7.ecx, b.pos)) w |= b.feature;
    if (bit(l1.ecx, 12) && bit(l7.ebx, 5) && bit(l7.ebx, 3) && bit(l7.ebx, 8)) w |= featAVX2;
    // An AVX-512 instruction faults unless the OS saves the opmask and ZMM state, which the
    // leaves alone do not tell.
    if ((xcr0 & kXcrAvx512) != kXcrAvx512) w &= ~kAvx512Bits;
  }

  if (max_ext >= 0x80000001u && bit(p.cpuid(0x80000001u, 0).ecx, 8)) w |= featPREFETCHW;
  if (((l1.eax >> 4) & 0xFF) == 0xB1) w |= featF11Model1;
  return w;
}

int is_genuine_intel(const CpuProbe& p) {
  const CpuRegs r = p.cpuid(0, 0);
  return std::memcmp(&r.ebx, "Genu", 4) == 0 && std::memcmp(&r.edx, "ineI", 4) == 0 &&
         std::memcmp(&r.ecx, "ntel", 4) == 0;
}

int choose_build(uint64_t request, uint64_t features, uint64_t* mask, int32_t* index) {
  *index = 0;
  int noted = statusOk;
  if (!(request >> 63)) {
    if (request & ~kKnownBits) noted = statusFeatureUnknown;
    if ((request & kAvxFamily) && !(features & featAVXState)) {
      request &= ~kAvxFamily;
      noted = statusFeatureMissing;
    }
    if (request & ~features) noted = statusFeatureMissing;
  } else {
    request &= ~(uint64_t(1) << 63);
  }

  const Level* level = kLevels;
  while (level->test != 0 && (request & level->test) != level->test) ++level;
  int status = level->status;
  if ((request & level->required) != level->required && status == statusOk)
    status = statusFeatureSetIncomplete;

  *mask = request | level->required;
  *index = level->index;
  return noted != statusOk ? noted : status;
}

// ---- process state ------------------------------------------------------------------------

int32_t jump_index() { return zarJumpIndexForMergedLibs.load(std::memory_order_acquire); }
uint64_t features_mask() { return g_mask.load(std::memory_order_acquire); }

int ownGetMaskFeatures(uint64_t* word) {
  if (!g_features_valid.load(std::memory_order_acquire)) {
    g_features.store(feature_word(probe()), std::memory_order_relaxed);
    g_features_valid.store(1, std::memory_order_release);
  }
  *word = g_features.load(std::memory_order_relaxed);
  return 1;
}

int ownGetFeature(uint64_t mask) { return (features_mask() & mask) == mask ? 1 : 0; }

int ownSetFeatureMask(uint64_t mask) {
  g_mask.store(mask, std::memory_order_release);
  return 1;
}

void ownMaskIsFeatures() {
  g_features.store(features_mask(), std::memory_order_relaxed);
  g_features_valid.store(1, std::memory_order_release);
}

void ownGetReg(uint32_t regs[4], int32_t leaf, int32_t subleaf) {
  const CpuRegs r = probe().cpuid(uint32_t(leaf), uint32_t(subleaf));
  regs[0] = r.eax;
  regs[1] = r.ebx;
  regs[2] = r.ecx;
  regs[3] = r.edx;
}

int ownSetCpuFeaturesAndIdx(uint64_t request, int32_t* index) {
  if (request >> 63) {
    // The caller asks for its request to be taken as the truth about the processor.
    ownMaskIsFeatures();
  }
  uint64_t features = 0;
  ownGetMaskFeatures(&features);
  uint64_t mask = 0;
  const int status = choose_build(request, features, &mask, index);
  zarSetCpuFeaturesMask(mask);
  return status;
}

int init_with_probe(const CpuProbe& p) {
  g_probe.store(&p, std::memory_order_release);
  g_features_valid.store(0, std::memory_order_release);
  return zarInit();
}

}  // namespace zari

using namespace zari;

extern "C" {

ZariStatus zarGetCpuFeatures(uint64_t* featureWord, uint32_t regs[4]) {
  uint64_t word = 0;
  ownGetMaskFeatures(&word);
  if (!featureWord) return statusNullPointer;
  uint64_t entry;
  std::memcpy(&entry, featureWord, sizeof entry);
  *featureWord = word;
  if (regs) {
    uint64_t magic;
    std::memcpy(&magic, "kwolpsur", sizeof magic);
    if (entry == magic)
      ownGetReg(regs, int32_t(regs[0]), int32_t(regs[2]));
    else
      ownGetReg(regs, 1, 0);
  }
  return statusOk;
}

ZariStatus zarSetCpuFeaturesMask(uint64_t mask) {
  ownSetFeatureMask(mask);
  return statusOk;
}

ZariStatus zarInit(void) {
  uint64_t features = 0;
  zarGetCpuFeatures(&features, nullptr);
  int32_t index = 0;
  const int status = ownSetCpuFeaturesAndIdx(features, &index);
  zarJumpIndexForMergedLibs.store(index, std::memory_order_release);  // after the mask, see above
  return is_genuine_intel(probe()) ? status : statusForeignCpu;
}

void zarSafeInit(void) { (void)zarInit(); }

}  // extern "C"
